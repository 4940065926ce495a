/*
 * Keeps the bytes of a damaged file beside it under a dated name. KeepDamagedCopy first looks for
 * an earlier copy with equal bytes and writes a new one only when it finds none, while
 * MoveDamagedAside renames the file without reading it. Both take their new name from FreeName.
 */
#include "files/DamagedCopy.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "files/AtomicFile.h"
#include "util/ReadFile.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An earlier copy of the same bytes, so that a file read again and again while it stays
// damaged is kept once.
std::string SameCopy(const std::string& folder, const std::string& prefix,
                     const std::string& bytes) {
  // A folder that cannot be listed counts as holding no copy, so the caller goes on to write a new
  // one.
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // Sizes are compared first so that only files of equal length are read.
    if (static_cast<size_t>(info.st_size) != bytes.size()) continue;
    std::string kept;
    if (ReadWholeFile(path, kept) && kept == bytes) {
      found = path;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string Stamp(std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return stamp;
}

// A name beside `path` with the date that nothing stands at yet.
std::string FreeName(const std::string& path, std::time_t now) {
  const std::string base = path + kDamagedCopyMark + Stamp(now);
  std::string candidate = base;
  // Two different damaged files in one second: the second gets a number.
  for (int n = 2; n < 100; ++n) {
    struct stat info;
    // With lstat a dangling link counts as taken; only ENOENT means the name is free.
    if (lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) break;
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

bool MoveDamagedAside(const std::string& path, std::string& asidePath, std::time_t now) {
  const std::string candidate = FreeName(path, now);
  // Old and new name share a folder, so the rename copies no data; asidePath is left alone when it
  // fails.
  if (rename(path.c_str(), candidate.c_str()) != 0) return false;
  asidePath = candidate;
  return true;
}

bool KeepDamagedCopy(const std::string& path, const std::string& bytes, std::string& copyPath,
                     mode_t mode, std::time_t now, bool* keptBefore) {
  const std::string folder = FolderOf(path);
  // For "home/a.cfg" the prefix is "a.cfg.damaged-", which leaves out the copies of "a.cfg2".
  const std::string prefix = NameOf(path) + kDamagedCopyMark;
  // Cleared before the search, so it stays false after a new copy or a failure.
  if (keptBefore) *keptBefore = false;
  if (std::string earlier = SameCopy(folder, prefix, bytes); !earlier.empty()) {
    copyPath = earlier;
    if (keptBefore) *keptBefore = true;
    return true;
  }
  const std::string candidate = FreeName(path, now);
  if (!WriteFileAtomically(candidate, bytes.data(), bytes.size(), mode, ZGLinkPolicy::kNeverFollow))
    return false;
  copyPath = candidate;
  return true;
}
