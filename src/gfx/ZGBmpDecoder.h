#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/ZGBitmap.h"

class ZGFile;

// Decodes a Windows bitmap (BITMAPINFOHEADER or a later header) with 8, 16, 24 or 32 bits
// per pixel, uncompressed or with the standard bit fields, into top-down rows, then applies
// the load flags (flip, mirror, half brightness). An uncompressed 16-bit file is 5-5-5 and
// comes out with 15 bits per pixel; 5-6-5 bit fields come out with 16. Everything the
// header promises is checked against the bytes before anything is allocated; a file that
// breaks a rule, or a picture whose width plus height is above 5000, is refused (1/0).
int LoadBMP(ZGBitmap& bitmap, ZGFile* stream, uint32_t flags);
int LoadBMPBytes(ZGBitmap& bitmap, const uint8_t* data, size_t size, uint32_t flags);
