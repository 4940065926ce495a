#pragma once
#include <cstdint>
#include <vector>

#include "Canvas.h"

// Encodes a canvas as an RGB PNG (stored deflate blocks: no compression library needed,
// and the bytes depend on nothing but the pixels). Used for the contact sheet.
std::vector<uint8_t> EncodePng(const Canvas& c);
