#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The whole of a file, read in binary. False (and the buffer empty) when it cannot be opened,
// is a folder, or a read fails.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
