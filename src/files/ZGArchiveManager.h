#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/FileNames.h"
#include "files/ZGBuffer.h"
#include "files/ZGFileManager.h"

class ZGFileSystem;

// The entries of one ".zga" archive, each opened as a memory stream holding its bytes.
// The archive itself stays open, through the file system that opened it, while the
// manager lives. Names are found without regard to case and with either separator; of
// two entries with the same name the first wins.
class ZGArchiveManager : public ZGFileManager {
 public:
  ZGArchiveManager(ZGFileSystem* fileSystem, const std::string& archiveName);
  ~ZGArchiveManager() override;

  // The mode is ignored: whatever is written stays in memory.
  ZGFile* Open(const std::string& name, int mode) override;
  int Close(ZGFile* stream) override;
  // Every entry, in file order, whose name ends with the part of the pattern after its
  // last "*"; the folder part, path and recursion play no role.
  int FindFiles(const std::string& pattern, const std::string& path, bool recursive,
                std::vector<std::string>& out) override;

  bool IsLoaded() const { return loaded_; }
  size_t EntryCount() const { return index_.size(); }

 private:
  struct Entry {
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  ZGFileSystem* fileSystem_;
  ZGFile* archive_ = nullptr;
  bool loaded_ = false;
  std::map<std::string, Entry, ZGArchiveNameLess> index_;
  // Every entry's name in file order, duplicates too: the directory is read once.
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<ZGBuffer>> open_;
};
