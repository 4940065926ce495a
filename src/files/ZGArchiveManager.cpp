/*
 * Serves the entries of one archive as streams in memory. The constructor reads the archive's
 * directory once into an index for look-ups and a name list for searches. Opening an entry copies
 * its bytes into a buffer that the manager owns until it is closed or the manager goes.
 */
#include "files/ZGArchiveManager.h"

#include <algorithm>

#include "files/ArchiveFormat.h"
#include "files/ZGFileSystem.h"

ZGArchiveManager::ZGArchiveManager(ZGFileSystem* fileSystem, const std::string& archiveName)
    : fileSystem_(fileSystem) {
  // Each early return leaves loaded_ false, so later calls find nothing; an archive with an
  // unreadable directory still stays in archive_ for the destructor.
  if (!fileSystem_ || archiveName.empty()) return;
  archive_ = fileSystem_->Open(archiveName, kZGOpenRead | kZGOpenBinary);
  if (!archive_) return;
  std::vector<ZGArchiveEntryInfo> entries;
  if (!ReadArchiveDirectory(*archive_, entries)) return;
  names_.reserve(entries.size());
  for (const ZGArchiveEntryInfo& entry : entries) {
    index_.emplace(entry.name, Entry{entry.offset, entry.size});
    names_.push_back(entry.name);
  }
  loaded_ = true;
}

ZGArchiveManager::~ZGArchiveManager() {
  open_.clear();
  index_.clear();
  // The file system that opened the archive closes it, so it must outlive the manager.
  if (archive_) fileSystem_->Close(archive_);
}

ZGFile* ZGArchiveManager::Open(const std::string& name, int /*mode*/) {
  if (!loaded_ || name.empty()) return nullptr;
  const auto found = index_.find(name);
  if (found == index_.end()) return nullptr;
  const Entry& entry = found->second;
  // Owned locally until it is filled, so a failed seek or short read frees it.
  auto stream = std::make_unique<ZGBuffer>();
  if (!stream->Allocate(entry.size, 0)) return nullptr;
  if (entry.size > 0) {
    if (!archive_->Seek(kZGSeekSet, entry.offset)) return nullptr;
    if (archive_->ReadBytes(entry.size, stream->GetData()) != entry.size) return nullptr;
  }
  open_.push_back(std::move(stream));
  return open_.back().get();
}

int ZGArchiveManager::Close(ZGFile* stream) {
  if (!loaded_) return 2;
  const auto it = std::find_if(open_.begin(), open_.end(),
                               [stream](const auto& own) { return own.get() == stream; });
  if (it == open_.end()) return 2;
  open_.erase(it);
  return 1;
}

int ZGArchiveManager::FindFiles(const std::string& pattern, const std::string& /*path*/,
                                bool /*recursive*/, std::vector<std::string>& out) {
  if (!loaded_) return 0;
  const size_t star = pattern.find_last_of('*');
  const std::string suffix = star == std::string::npos ? pattern : pattern.substr(star + 1);
  for (const std::string& name : names_) {
    if (NameEndsWith(name, suffix)) out.push_back(name);
  }
  return 0;
}
