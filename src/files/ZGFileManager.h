#pragma once
#include <string>
#include <vector>

#include "files/ZGFile.h"

// Open mode bits.
enum : int {
  kZGOpenRead = 1,
  kZGOpenWrite = 2,  // truncates
  kZGOpenBinary = 4,
  kZGOpenAppend = 8,  // appending and reading
};

// One source of files for the file system: a disk folder or an archive.
class ZGFileManager {
 public:
  virtual ~ZGFileManager() = default;

  // A stream the caller hands back through Close, or null.
  virtual ZGFile* Open(const std::string& name, int mode) = 0;
  // 1 when the stream was this manager's and is closed now, 2 otherwise.
  virtual int Close(ZGFile* stream) = 0;
  // Appends path + name for every match.
  virtual int FindFiles(const std::string& pattern, const std::string& path, bool recursive,
                        std::vector<std::string>& out) = 0;
  virtual int ListDirectories(const std::string& /*folder*/, std::vector<std::string>& /*out*/) {
    return 0;
  }
  virtual void SetPath(const std::string& prefix) { prefix_ = prefix; }

  const std::string& Path() const { return prefix_; }

 protected:
  std::string prefix_;
};
