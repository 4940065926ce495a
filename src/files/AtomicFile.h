#pragma once
#include <sys/types.h>

#include <string>

// Replaces the file at `path` with `bytes` so that a crash leaves either the old or the
// new file: a temporary file beside it is written, flushed to disk, given `mode` and
// renamed over the old one. False (and the old file untouched) on any failure.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode = 0644);
