/*
 * Passes file requests to an ordered list of managers and keeps one current file system per
 * thread. Open and Close stop at the first manager that succeeds, while the listing calls ask
 * every manager and gather the results in one vector.
 */
#include "files/ZGFileSystem.h"

namespace {
thread_local ZGFileSystem* t_currentFileSystem = nullptr;
}  // namespace

ZGFileSystem* CurrentFileSystem() {
  return t_currentFileSystem;
}
void SetCurrentFileSystem(ZGFileSystem* fileSystem) {
  t_currentFileSystem = fileSystem;
}

ZGFileSystem::~ZGFileSystem() {
  // Last added first: an archive manager hands its archive stream back to the disk
  // manager that opened it, which must still be in the list then.
  while (!managers_.empty()) {
    // The manager leaves the list before it is destroyed, so a Close call made by its destructor
    // does not reach it again.
    std::unique_ptr<ZGFileManager> last = std::move(managers_.back());
    managers_.pop_back();
    last.reset();
  }
  // This resets the pointer of the destroying thread alone; another thread that installed this
  // file system must reset its own.
  if (t_currentFileSystem == this) t_currentFileSystem = nullptr;
}

ZGFile* ZGFileSystem::Open(const std::string& name, int mode) {
  for (const auto& manager : managers_) {
    if (ZGFile* stream = manager->Open(name, mode)) return stream;
  }
  return nullptr;
}

int ZGFileSystem::Close(ZGFile* stream) {
  if (!stream) return 2;
  for (const auto& manager : managers_) {
    if (manager->Close(stream) == 1) return 1;
  }
  return 2;
}

int ZGFileSystem::FindFiles(const std::string& pattern, const std::string& path, bool recursive,
                            std::vector<std::string>& out) {
  // Results are not merged, so a name that two managers report appears twice.
  for (const auto& manager : managers_) manager->FindFiles(pattern, path, recursive, out);
  return 0;
}

int ZGFileSystem::ListDirectories(const std::string& folder, std::vector<std::string>& out) {
  for (const auto& manager : managers_) manager->ListDirectories(folder, out);
  return 0;
}

int ZGFileSystem::AddManager(std::unique_ptr<ZGFileManager> manager, const std::string& prefix) {
  if (!manager) return 0;
  manager->SetPath(prefix);
  managers_.push_back(std::move(manager));
  return 1;
}
