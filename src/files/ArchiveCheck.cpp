/*
 * Examines an archive in stages: stat, open, directory read, then the declared entry count against
 * the entries ReadArchiveDirectory kept. The first stage that fails fills `problem` and ends the
 * check; on success `problem` is left untouched.
 */
#include "files/ArchiveCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/ArchiveFormat.h"
#include "files/ZGFileLE.h"

namespace {

// 4 + 1 + 2 + 4 = 11 bytes.
constexpr long kEntryCountOffset = 11;  // after magic, version, two zero bytes, data offset

}  // namespace

bool CheckArchiveFile(const std::string& path, std::string& problem) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    problem = errno == ENOENT ? "is missing"
                              : "cannot be read (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  // Tested before the open, since fopen on a FIFO would wait for a writer.
  if (!S_ISREG(info.st_mode)) {
    problem = "is not a regular file";
    return false;
  }
  if (info.st_size == 0) {
    problem = "is empty";
    return false;
  }
  std::FILE* handle = std::fopen(path.c_str(), "rbe");
  if (!handle) {
    problem = "cannot be read (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  ZGFileLE file(handle);
  std::vector<ZGArchiveEntryInfo> entries;
  const bool directory = ReadArchiveDirectory(file, entries);
  uint32_t declared = 0;
  // ReadArchiveDirectory drops out-of-range entries silently, so the declared count is read again
  // from the header, while the handle is still open.
  if (directory && file.Seek(kZGSeekSet, kEntryCountOffset)) declared = file.ReadU32();
  std::fclose(handle);
  if (!directory) {
    const bool archive = info.st_size >= static_cast<off_t>(kZGArchiveHeaderSize);
    problem = archive ? "is not an archive or is cut short in its directory" : "is not an archive";
    return false;
  }
  // With 10 entries declared and 7 kept, the message says 3 of 10.
  if (entries.size() < declared) {
    problem = "is cut short (" + std::to_string(declared - entries.size()) + " of " +
              std::to_string(declared) + " entries lie past its end)";
    return false;
  }
  return true;
}
