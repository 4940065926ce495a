#pragma once
#include <cstdint>
#include <vector>

class ZGFile;

// Reads everything from the stream's position to its end into bytes. False when the stream
// has nothing to give or a read comes back short.
bool ReadAllBytes(ZGFile& stream, std::vector<uint8_t>& bytes);
