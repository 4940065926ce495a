#pragma once
#include "Assets.h"

// The menus' fire's burn image: a bed of embers along its bottom edge, as heat (each pixel's
// index is the heat the fire stamps in every frame; 10 and below leave the fire's own heat).
PalettePicture MakeFireEmbers(int width, int height);
