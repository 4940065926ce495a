#include "files/DiskPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/FileNames.h"

namespace fs = std::filesystem;

namespace {

// Whether anything is there under that name, a dangling link included.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return (fs::path(folder) / name).string();
}

// Every entry of a folder ("" is the current folder), in directory order. Whether an entry
// is a folder comes with the listing where the file system tells it; links and file
// systems that do not are looked at one by one.
std::vector<ZGDiskEntry> ListFolder(const std::string& folder) {
  std::vector<ZGDiskEntry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code typeError;
    entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
  }
  return entries;
}

// The listing, from the cache when there is one.
std::vector<ZGDiskEntry> EntriesOf(const std::string& folder, ZGFolderListingCache* cache) {
  return cache ? cache->Entries(folder) : ListFolder(folder);
}

// The first entry of the folder, in listing order, whose name equals `part` without regard
// to case; empty when there is none.
std::string FindOtherCase(const std::string& folder, const std::string& part,
                          ZGFolderListingCache* cache) {
  std::string best;
  for (const ZGDiskEntry& entry : EntriesOf(folder, cache)) {
    const std::string& name = entry.name;
    if (name.size() != part.size() || !NamesEqual(name, part)) continue;
    if (best.empty() || ListingLess(name, best)) best = name;
  }
  return best;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool ZGFolderListingCache::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && SameTime(modified, other.modified) &&
         SameTime(changed, other.changed);
}

const std::vector<ZGDiskEntry>& ZGFolderListingCache::Entries(const std::string& folder) {
  struct stat info {};
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    folders_.erase(folder);
    return none_;
  }
  const Stamp stamp{info.st_dev, info.st_ino, info.st_mtim, info.st_ctim};
  Listing& listing = folders_[folder];
  if (listing.reusable && listing.stamp == stamp) return listing.entries;
  listing.stamp = stamp;
  listing.entries = ListFolder(folder);
  // Time stamps are coarse: a folder changed within the last seconds may change again
  // without its stamp moving, so its listing is taken afresh until it has been quiet.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  listing.reusable = now.tv_sec - std::max(info.st_mtim.tv_sec, info.st_ctim.tv_sec) >= 2;
  return listing.entries;
}

std::string ResolveDiskPath(const std::string& rawPath, ZGFolderListingCache* cache) {
  const std::string path = ToSlashes(rawPath);
  if (path.empty() || Exists(path)) return path;

  std::string resolved = path.front() == '/' ? "/" : "";
  size_t start = 0;
  bool searching = true;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    const bool last = end == path.size();
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = Join(resolved, part);
    if (searching && part != "." && part != ".." && !Exists(candidate)) {
      const std::string match = FindOtherCase(resolved, part, cache);
      searching = !match.empty();
      if (searching) candidate = Join(resolved, match);
    }
    resolved = candidate;
    if (last) break;
  }
  if (path.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

std::vector<ZGDiskEntry> ListMatchingEntries(const std::string& folderAndPattern,
                                             ZGFolderListingCache* cache) {
  const std::string full = ToSlashes(folderAndPattern);
  const size_t split = full.find_last_of('/');
  std::string folder;
  std::string pattern = full;
  if (split != std::string::npos) {
    folder = ResolveDiskPath(full.substr(0, split + 1), cache);
    pattern = full.substr(split + 1);
  }
  std::vector<ZGDiskEntry> entries;
  for (const ZGDiskEntry& entry : EntriesOf(folder, cache)) {
    if (WildcardMatch(pattern, entry.name)) entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const ZGDiskEntry& a, const ZGDiskEntry& b) { return ListingLess(a.name, b.name); });
  return entries;
}
