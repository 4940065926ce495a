#pragma once
#include "Assets.h"

// The pictures behind the boards: 640 x 480, 256 colours each, kept dark and calm enough
// for bricks and balls to stand out. Each picture is a field of palette positions over a
// palette ramp of its own, so half brightness (which halves the palette) keeps its look.
ImageList MakeBackgroundList();
constexpr int kBackgroundCount = 10;
