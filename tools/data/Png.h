#pragma once
#include <cstdint>
#include <vector>

#include "Canvas.h"

// Encodes a canvas as an RGB PNG through the game's PNG encoder (alpha is dropped). Used for
// the contact sheet; empty when the canvas cannot be encoded.
std::vector<uint8_t> EncodePng(const Canvas& c);
