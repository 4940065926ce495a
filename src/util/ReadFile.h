#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The whole of a regular file (links followed), read in binary. False (and the buffer
// empty) when it cannot be opened, is a folder, a FIFO or a device, or a read fails.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
