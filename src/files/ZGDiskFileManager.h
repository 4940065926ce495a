#pragma once
#include <memory>
#include <vector>

#include "files/DiskPaths.h"
#include "files/ZGFileLE.h"
#include "files/ZGFileManager.h"

// Files below a folder prefix on disk. The name is appended to the prefix as it stands
// (prefixes end with a separator or are empty); names are found without regard to case
// and with either separator.
class ZGDiskFileManager : public ZGFileManager {
 public:
  ~ZGDiskFileManager() override;

  ZGFile* Open(const std::string& name, int mode) override;
  int Close(ZGFile* stream) override;
  // Recursive searches list the contents of sub-folders before the folder's own entries;
  // every folder in ListingLess order.
  int FindFiles(const std::string& pattern, const std::string& path, bool recursive,
                std::vector<std::string>& out) override;
  // The sub-folders of `folder` (taken as given, without the prefix); returns 1.
  int ListDirectories(const std::string& folder, std::vector<std::string>& out) override;

  size_t OpenCount() const { return open_.size(); }

 private:
  std::vector<std::unique_ptr<ZGFileLE>> open_;
  // Start-up looks for hundreds of files, most of them in archives, on disk first.
  ZGFolderListingCache listings_;
};
