#pragma once
#include <string>

// Looks at a ".zga" archive on disk before it is mounted, so that start-up can say what is
// wrong with it instead of running on without its contents. True when every entry of its
// directory lies within the file; otherwise false and `problem` says, in words for the
// player, what is wrong: "is missing", "is empty", "cannot be read (...)", "is not a
// regular file", "is not an archive", "is cut short (N of M entries lie past its end)".
bool CheckArchiveFile(const std::string& path, std::string& problem);
