#pragma once
#include <memory>
#include <string>
#include <vector>

#include "files/ZGFileManager.h"

// Opens data files by name through an ordered list of file managers: the first manager
// that can open a name wins, so managers added first override later ones.
class ZGFileSystem {
 public:
  ZGFileSystem() = default;
  virtual ~ZGFileSystem();
  ZGFileSystem(const ZGFileSystem&) = delete;
  ZGFileSystem& operator=(const ZGFileSystem&) = delete;

  virtual ZGFile* Open(const std::string& name, int mode);
  // 1 when a manager closed the stream, 2 when none knew it (the stream is left alone).
  virtual int Close(ZGFile* stream);
  virtual int FindFiles(const std::string& pattern, const std::string& path, bool recursive,
                        std::vector<std::string>& out);
  virtual int ListDirectories(const std::string& folder, std::vector<std::string>& out);

  // Takes the manager, gives it the path prefix and appends it; 0 for no manager.
  int AddManager(std::unique_ptr<ZGFileManager> manager, const std::string& prefix);
  size_t ManagerCount() const { return managers_.size(); }

 private:
  std::vector<std::unique_ptr<ZGFileManager>> managers_;
};

// The file system of the calling thread (null until one is installed).
ZGFileSystem* CurrentFileSystem();
void SetCurrentFileSystem(ZGFileSystem* fileSystem);

// A stream opened through a file system and handed back to it when this goes away.
class ZGScopedFile {
 public:
  ZGScopedFile(ZGFileSystem* fileSystem, const std::string& name, int mode)
      : fileSystem_(fileSystem), file_(fileSystem ? fileSystem->Open(name, mode) : nullptr) {}
  ~ZGScopedFile() { Close(); }
  ZGScopedFile(const ZGScopedFile&) = delete;
  ZGScopedFile& operator=(const ZGScopedFile&) = delete;

  ZGFile* get() const { return file_; }
  ZGFile* operator->() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  void Close() {
    if (file_) fileSystem_->Close(file_);
    file_ = nullptr;
  }

 private:
  ZGFileSystem* fileSystem_;
  ZGFile* file_;
};
