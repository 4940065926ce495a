#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/ZGImage.h"

class ZGScreen2D;
class ZGFile;
class ZGFileSystem;
class ZGSoundManager;

struct ZGImageEntry {
  std::string key;
  std::string fileName;  // as first asked for, to load it again
  int32_t refCount = 0;
  ZGImageHandle handle = kNoImage;
  int32_t height = 0;
  int32_t width = 0;
  uint32_t flags = 0;
};

struct ZGImageListEntry {
  std::string key;
  std::string fileName;
  uint32_t flags = 0;
  int32_t refCount = 0;
  int32_t count = 0;
  std::vector<ZGImageHandle> handles;  // kNoImage for a frame that could not be stored
  std::vector<int32_t> heights;
  std::vector<int32_t> widths;
  std::vector<std::string> names;
};

struct ZGSoundEntry {
  std::string key;
  int32_t refCount = 0;
  int32_t soundHandle = -1;
};

// Shares loaded pictures, image lists and sounds by file name and load variant: one
// reference-counted entry per cache key (the upper-case name plus "_H", "_V", "_HB" and,
// for image lists, "_D" for the mirror, flip, half-brightness and dither flags). Every
// entry handed out counts one reference, to be given back with the matching Release.
// Pictures whose screen images were dropped (a full-screen switch) are loaded again by the
// next Open.
class ZGResourceCache {
 public:
  // Pictures are stored in `screen`, files read through `fileSystem`, sounds loaded into
  // `soundManager`; none is owned, and each must outlive the cache. Without a screen no
  // picture loads, without a file system nothing loads, without a sound manager no sound.
  ZGResourceCache(ZGScreen2D* screen, ZGFileSystem* fileSystem, ZGSoundManager* soundManager);
  ~ZGResourceCache();
  ZGResourceCache(const ZGResourceCache&) = delete;
  ZGResourceCache& operator=(const ZGResourceCache&) = delete;

  ZGImageEntry* OpenImage(const std::string& fileName, uint32_t flags);
  void ReleaseImage(ZGImageEntry* entry);
  ZGImageListEntry* OpenImageList(const std::string& fileName, uint32_t flags);
  void ReleaseImageList(ZGImageListEntry* entry);
  ZGSoundEntry* OpenSound(const std::string& fileName);
  void ReleaseSound(ZGSoundEntry* entry);

  // Loads again, in place, every picture and image list whose screen images were dropped
  // (the window was made anew): whoever holds an entry draws the right picture at once,
  // instead of failing a draw first. Returns how many entries were loaded again.
  int ReloadLostImages();

  // One line per entry, "count - key", to the trace hook.
  void DumpImages() const;
  void DumpImageLists() const;

  static std::string ImageKey(const std::string& fileName, uint32_t flags);
  static std::string ImageListKey(const std::string& fileName, uint32_t flags);

  size_t ImageCount() const { return images_.size(); }
  size_t ImageListCount() const { return imageLists_.size(); }
  size_t SoundCount() const { return sounds_.size(); }

 private:
  ZGScreen2D* Screen() const { return screen_; }
  ZGFileSystem* Files() const { return fileSystem_; }
  ZGSoundManager* Sound() const { return soundManager_; }
  // Decode the opened file and store its pictures in the screen; false leaves the entry as
  // it was.
  bool DecodeImage(ZGFile* file, const std::string& fileName, uint32_t flags, ZGImageEntry& entry);
  bool DecodeImageList(ZGFile* file, const std::string& fileName, uint32_t flags,
                       ZGImageListEntry& entry);
  bool ImageListIsLoaded(const ZGImageListEntry& entry) const;

  ZGScreen2D* screen_;
  ZGFileSystem* fileSystem_;
  ZGSoundManager* soundManager_;
  std::map<std::string, std::unique_ptr<ZGImageEntry>> images_;
  std::map<std::string, std::unique_ptr<ZGImageListEntry>> imageLists_;
  std::map<std::string, std::unique_ptr<ZGSoundEntry>> sounds_;
};
