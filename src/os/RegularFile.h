#pragma once
#include <cstdio>
#include <string>

// Opens `path` as std::fopen does with `stdioMode` ("r", "rb", "r+b", "w", "wb", "a+", "ab"
// and so on), but only a regular file: the open never blocks, so a FIFO, a device or a
// socket put in the file's place is refused at once (errno EINVAL, or ENXIO for a FIFO
// without a reader), and a folder too (EISDIR). The file is looked at before anything is
// truncated. nullptr on failure, with errno set.
std::FILE* OpenRegularFile(const std::string& path, const char* stdioMode);
