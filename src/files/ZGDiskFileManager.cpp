/*
 * Opens, closes and searches files on disk. A name gets the manager's prefix and is resolved to
 * its spelling on disk before the file is opened, and searches list folders through the same
 * listing cache. The manager owns the streams it hands out and closes their C file handles, in
 * Close or at the latest in the destructor.
 */
#include "files/ZGDiskFileManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/ByteOrder.h"
#include "files/DiskPaths.h"
#include "os/RegularFile.h"

namespace {

// The standard I/O mode for the open bits; empty when they ask for nothing.
std::string StdioMode(int mode) {
  std::string text;
  // Append wins over the other bits. "r+" and "r" need an existing file, while "w" empties one.
  if (mode & kZGOpenAppend) {
    text = "a+";
  } else if ((mode & kZGOpenRead) && (mode & kZGOpenWrite)) {
    text = "r+";
  } else if (mode & kZGOpenRead) {
    text = "r";
  } else if (mode & kZGOpenWrite) {
    text = "w";
  } else {
    return text;
  }
  if (mode & kZGOpenBinary) text += "b";
  return text;
}

// Deeper folders are not searched: a link from a folder to one of its parents would
// otherwise be followed for ever.
constexpr long kMaxSearchDepth = 64;

}  // namespace

ZGDiskFileManager::~ZGDiskFileManager() {
  for (const auto& stream : open_) {
    if (stream->Handle()) std::fclose(stream->Handle());
  }
}

ZGFile* ZGDiskFileManager::Open(const std::string& name, int mode) {
  if (name.empty()) return nullptr;
  const std::string stdioMode = StdioMode(mode);
  if (stdioMode.empty()) return nullptr;
  const std::string path = ResolveDiskPath(prefix_ + name, &listings_);
  // Folders would open for reading, and a FIFO would block the game: only regular files.
  std::FILE* handle = OpenRegularFile(path, stdioMode.c_str());
  if (!handle) return nullptr;
  std::unique_ptr<ZGFileLE> stream = HostIsLittleEndian() ? std::make_unique<ZGFileLE>(handle)
                                                          : std::make_unique<ZGFileBE>(handle);
  open_.push_back(std::move(stream));
  return open_.back().get();
}

int ZGDiskFileManager::Close(ZGFile* stream) {
  const auto it = std::find_if(open_.begin(), open_.end(),
                               [stream](const auto& own) { return own.get() == stream; });
  if (it == open_.end()) return 2;
  // Takes the stream out of the list before erasing, so it lives until its handle is flushed and
  // closed.
  std::unique_ptr<ZGFileLE> owned = std::move(*it);
  open_.erase(it);
  if (std::FILE* handle = owned->Handle()) {
    std::fflush(handle);
    std::fclose(handle);
  }
  return 1;
}

int ZGDiskFileManager::FindFiles(const std::string& pattern, const std::string& path,
                                 bool recursive, std::vector<std::string>& out) {
  if (recursive) {
    const size_t split = pattern.find_last_of("/\\:");
    const std::string folderPart = split == std::string::npos ? "" : pattern.substr(0, split + 1);
    const std::string namePart = split == std::string::npos ? pattern : pattern.substr(split + 1);
    // Depth is the count of separators in the folder part, which grows by one per level and
    // includes those the caller wrote.
    const long depth = std::count(folderPart.begin(), folderPart.end(), '/') +
                       std::count(folderPart.begin(), folderPart.end(), '\\');
    for (const ZGDiskEntry& entry : ListMatchingEntries(prefix_ + folderPart + "*.*", &listings_)) {
      if (!entry.isFolder || depth >= kMaxSearchDepth) continue;
      FindFiles(folderPart + entry.name + "/" + namePart, path + entry.name + "/", recursive, out);
    }
  }
  for (const ZGDiskEntry& entry : ListMatchingEntries(prefix_ + pattern, &listings_)) {
    out.push_back(path + entry.name);
  }
  return 0;
}

int ZGDiskFileManager::ListDirectories(const std::string& folder, std::vector<std::string>& out) {
  // The folder is used as given, without prefix_; one that cannot be listed adds nothing and still
  // returns 1.
  for (const ZGDiskEntry& entry : ListMatchingEntries(folder + "/*.*", &listings_)) {
    if (entry.isFolder) out.push_back(entry.name);
  }
  return 1;
}
