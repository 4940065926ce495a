#pragma once
#include <ctime>
#include <string>

// A file the game could not read whole is kept, byte for byte, beside the one the game is
// about to rewrite: "<path>.damaged-YYYYMMDD-HHMMSS" (UTC), so that nothing the player had
// is lost and the copy can be looked at or put back by hand. A copy with the same bytes
// already kept beside it is used again rather than written twice. The copy is a new file
// (written atomically, mode `mode`); a symbolic link standing at its name is replaced, never
// followed. True with `copyPath` set when the bytes are kept; false (errno set) otherwise.
// `keptBefore`, when given, says whether the copy was one kept earlier.
bool KeepDamagedCopy(const std::string& path, const std::string& bytes, std::string& copyPath,
                     mode_t mode = 0600, std::time_t now = std::time(nullptr),
                     bool* keptBefore = nullptr);

// A file too big to be read (or copied) is moved aside under the same kind of name instead.
// True with `asidePath` set when it was renamed.
bool MoveDamagedAside(const std::string& path, std::string& asidePath,
                      std::time_t now = std::time(nullptr));

// The mark between a file's name and the date of its damaged copy.
inline constexpr const char* kDamagedCopyMark = ".damaged-";
