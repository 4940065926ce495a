#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The one PNG encoder of the game and its tools (screenshots, autoplay pictures, the data
// generator's contact sheet), over libpng with real deflate compression.

// Encodes an 8-bit RGB picture: rows top to bottom, 3 bytes a pixel (red, green, blue),
// width * 3 bytes a row. False, with png empty, when the size is out of range or libpng
// refuses.
bool EncodePngRgb(int32_t width, int32_t height, std::span<const uint8_t> rgb,
                  std::vector<uint8_t>& png);

// The same with straight (not premultiplied) alpha: 4 bytes a pixel, red, green, blue, alpha.
bool EncodePngRgba(int32_t width, int32_t height, std::span<const uint8_t> rgba,
                   std::vector<uint8_t>& png);
