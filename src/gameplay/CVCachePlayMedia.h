#pragma once
#include <map>
#include <string>

#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVPlayMedia.h"

class ZGResourceCache;
class ZGFileSystem;
struct CVSettings;
struct ZGImageListEntry;
struct ZGSoundEntry;

// The play media of the game: image lists and sounds shared through the resource cache,
// texts read through the file system, the background mode from the settings record. None
// is owned; null ones give nothing (no pictures, no texts, the full background).
class CVCachePlayMedia final : public CVPlayMedia {
 public:
  CVCachePlayMedia(ZGResourceCache* cache, ZGFileSystem* fileSystem, const CVSettings* settings)
      : cache_(cache), fileSystem_(fileSystem), settings_(settings) {}
  ~CVCachePlayMedia() override;
  bool LoadImageList(const std::string& path, bool halfBrightness, CVImageList& out) override;
  void ReleaseImageList(const std::string& path, CVImageList& list) override;
  int32_t LoadSound(const std::string& path) override;
  void UnloadSound(int32_t wave) override;
  bool ReadText(const std::string& path, std::string& text) override;
  int BackgroundMode() override;

 private:
  ZGResourceCache* cache_;
  ZGFileSystem* fileSystem_;
  const CVSettings* settings_;
  std::map<const CVImageList*, ZGImageListEntry*> lists_;
  std::map<int32_t, ZGSoundEntry*> sounds_;
};

// Board files through a file system (none found without one).
class CVFileSystemBoardFiles final : public CVBoardFiles {
 public:
  explicit CVFileSystemBoardFiles(ZGFileSystem* fileSystem) : fileSystem_(fileSystem) {}
  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out) override;
  void FindFiles(const std::string& pattern, std::vector<std::string>& out) override;

 private:
  ZGFileSystem* fileSystem_;
};
