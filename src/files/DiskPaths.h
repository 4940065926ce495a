#pragma once
#include <sys/types.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

// Disk names the way the game's data spells them, found on a case-sensitive file system.

struct ZGDiskEntry {
  std::string name;
  bool isFolder = false;
};

// Folder listings kept between look-ups, so that finding many files of the data folder
// (most of them in archives, looked for on disk first) lists each folder once. A folder is
// listed again as soon as its own stamp (inode, modification and change times) differs:
// an entry added, removed or renamed shows there. A folder changed in the last two seconds
// is listed every time (its stamp could still hide a change).
class ZGFolderListingCache {
 public:
  // The folder's entries ("" is the current folder) in directory order, without "." and
  // ".."; empty when the folder cannot be read.
  const std::vector<ZGDiskEntry>& Entries(const std::string& folder);

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& other) const;
  };
  struct Listing {
    Stamp stamp;
    std::vector<ZGDiskEntry> entries;
    bool reusable = false;
  };
  std::map<std::string, Listing> folders_;
  std::vector<ZGDiskEntry> none_;
};

// The path as it exists on disk: "\\" read as "/", and every part that does not exist as
// written replaced by the first entry of its folder (in listing order) that differs only
// in case. Parts that match nothing are kept as written (a file about to be created).
// `cache`, when given, supplies the folder listings.
std::string ResolveDiskPath(const std::string& path, ZGFolderListingCache* cache = nullptr);

// The entries of a folder matching a wildcard pattern written as "folder/pattern" (either
// separator; no folder part means the current folder), without "." and "..", sorted by
// ListingLess. Empty when the folder does not exist.
std::vector<ZGDiskEntry> ListMatchingEntries(const std::string& folderAndPattern,
                                             ZGFolderListingCache* cache = nullptr);
