#pragma once
#include <cstdint>

#include "gfx/ZGBitmap.h"

// Pictures whose width plus height is above this are refused by the decoders.
constexpr int64_t kMaxBitmapWidthPlusHeight = 5000;

void FlipBitmapRows(ZGBitmap& bitmap);      // upside down
void MirrorBitmapRows(ZGBitmap& bitmap);    // left to right
void HalveBitmapPalette(ZGBitmap& bitmap);  // every palette byte, alpha included; 8 bits only
// Flip, mirror and half brightness, in that order, as the flags ask.
void ApplyLoadFlags(ZGBitmap& bitmap, uint32_t flags);
