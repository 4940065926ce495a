#pragma once
#include "Assets.h"
#include "gfx/ZGBitmap.h"

// The generator's pictures as decoded bitmaps, ready for the game's BMP and IMST writers.

// 15 bits (5-5-5, the screen's own format): transparent pixels become the colour key 0;
// a small ordered dither keeps gradients smooth after the cut to five bits a channel.
ZGBitmap ToBitmap15(const Canvas& c, const std::string& name);
// 24 bits; transparent pixels are black (the colour key).
ZGBitmap ToBitmap24(const Canvas& c, const std::string& name);
// 8 bits with the picture's own palette (opaque entries).
ZGBitmap ToBitmap8(const PalettePicture& p, const std::string& name);
// 8 bits holding a canvas's alpha as the pixel values (grey palette), an alpha mask.
ZGBitmap ToAlphaMask(const Canvas& c, const std::string& name);
