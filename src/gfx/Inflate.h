#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Decompresses a zlib stream (RFC 1950 around RFC 1951 deflate: stored, fixed and dynamic
// Huffman blocks), checking its Adler-32. Refuses output beyond maxOutput bytes.
bool ZlibInflate(std::span<const uint8_t> in, size_t maxOutput, std::vector<uint8_t>& out,
                 std::string& error);

uint32_t Adler32(std::span<const uint8_t> data);
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc = 0);
