#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The hash that names a board-set file exactly: the lowercase hex SHA-256 of its bytes as
// stored on disk. A replay carries it, so a server holding the same file can play it.
std::string BoardSetHash(const std::vector<uint8_t>& bytes);
// Whether `text` has the form of such a hash (64 lowercase hex digits).
bool IsBoardSetHash(const std::string& text);
