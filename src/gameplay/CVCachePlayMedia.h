#pragma once
#include <map>
#include <string>

#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVPlayMedia.h"

class ZGResourceCache;
class ZGFileSystem;
struct ZGImageListEntry;
struct ZGSoundEntry;

// The play media of the game: image lists and sounds shared through the resource cache,
// texts read through the file system, the background mode from the settings record.
class CVCachePlayMedia final : public CVPlayMedia {
 public:
  // Null arguments mean the process-wide resource cache and the thread's file system.
  explicit CVCachePlayMedia(ZGResourceCache* cache = nullptr, ZGFileSystem* fileSystem = nullptr)
      : cache_(cache), fileSystem_(fileSystem) {}
  ~CVCachePlayMedia() override;
  bool LoadImageList(const std::string& path, bool halfBrightness, CVImageList& out) override;
  void ReleaseImageList(const std::string& path, CVImageList& list) override;
  int32_t LoadSound(const std::string& path) override;
  void UnloadSound(int32_t wave) override;
  bool ReadText(const std::string& path, std::string& text) override;
  int BackgroundMode() override;

 private:
  ZGResourceCache* Cache() const;
  ZGFileSystem* Files() const;
  ZGResourceCache* cache_;
  ZGFileSystem* fileSystem_;
  std::map<const CVImageList*, ZGImageListEntry*> lists_;
  std::map<int32_t, ZGSoundEntry*> sounds_;
};

// Board files through a file system (the thread's one when none is given).
class CVFileSystemBoardFiles final : public CVBoardFiles {
 public:
  explicit CVFileSystemBoardFiles(ZGFileSystem* fileSystem = nullptr) : fileSystem_(fileSystem) {}
  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out) override;
  void FindFiles(const std::string& pattern, std::vector<std::string>& out) override;

 private:
  ZGFileSystem* fileSystem_;
};
