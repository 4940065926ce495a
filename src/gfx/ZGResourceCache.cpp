/*
 * Keeps decoded images, image lists and sounds in three maps keyed by upper-case file name, so
 * repeated opens share one entry and raise its reference count. The first open reads the file,
 * hands the pixels or wave to the screen or sound manager, and stores the returned handles; an
 * entry joins its map only once that has worked. Each successful open must be paired with one
 * release, and the last release frees the handles and erases the entry. Image and list entries can
 * outlive the screen's copies, so opening one again, or ReloadLostImages, decodes the file into
 * the same entry and pointers already handed out stay valid.
 */
#include "gfx/ZGResourceCache.h"

#include <algorithm>

#include "base/Log.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGBmpDecoder.h"
#include "gfx/ZGImstDecoder.h"
#include "gfx/ZGScreen2D.h"
#include "sound/ZGSoundManager.h"

namespace {

constexpr int kReadBinary = kZGOpenRead | kZGOpenBinary;

// Only ASCII letters change, whatever the locale, so "Tiles.bmp" and "TILES.BMP" share an entry
// while bytes above 127 must match exactly.
std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void LogText(const std::string& text) {
  Log(text.c_str());
}

// Finds the entry by its address, so that a pointer that is no longer in the cache is
// recognised without being read.
template <typename Map, typename Entry>
typename Map::iterator FindEntry(Map& map, const Entry* entry) {
  return std::find_if(map.begin(), map.end(),
                      [entry](const auto& item) { return item.second.get() == entry; });
}

}  // namespace

ZGResourceCache::ZGResourceCache(ZGScreen2D* screen, ZGFileSystem* fileSystem,
                                 ZGSoundManager* soundManager)
    : screen_(screen), fileSystem_(fileSystem), soundManager_(soundManager) {}

// Remaining entries are not released: the screen frees every image when its window closes.
ZGResourceCache::~ZGResourceCache() = default;

// The flags that alter the pixels become suffixes in a fixed order: "a.bmp" with flags 10 (2 + 8)
// gives "A.BMP_H_HB". kLoadDither adds nothing here, so image opens that differ only in it share
// one entry.
std::string ZGResourceCache::ImageKey(const std::string& fileName, uint32_t flags) {
  std::string key = UpperCase(fileName);
  if (flags & kLoadMirror) key += "_H";
  if (flags & kLoadFlip) key += "_V";
  if (flags & kLoadHalfBrightness) key += "_HB";
  return key;
}

// For lists dithering does make a separate entry: "a.ims" with flags 20 (4 + 16) gives
// "A.IMS_V_D".
std::string ZGResourceCache::ImageListKey(const std::string& fileName, uint32_t flags) {
  std::string key = ImageKey(fileName, flags);
  if (flags & kLoadDither) key += "_D";
  return key;
}

// ---- Images

bool ZGResourceCache::DecodeImage(ZGFile* file, const std::string& fileName, uint32_t flags,
                                  ZGImageEntry& entry) {
  try {
    ZGBitmap bitmap;
    ZGImageHandle handle = kNoImage;
    if (!LoadBMP(bitmap, file, flags)) return false;
    bitmap.name = fileName;
    if (!Screen()->LoadImage(bitmap, handle, flags)) return false;
    // The entry is written only after both the decode and the screen's load have succeeded, so a
    // failed reload leaves its old handle and size as they were.
    entry.handle = handle;
    entry.height = bitmap.height;
    entry.width = bitmap.width;
    entry.flags = flags;
    return true;
  } catch (...) {
    LogText("An exception occured attempting to load image: " + fileName + "\n");
    return false;
  }
}

// Returns null without a screen, for an empty name, or when the first load fails; any other return
// has been counted and needs its own ReleaseImage.
ZGImageEntry* ZGResourceCache::OpenImage(const std::string& fileName, uint32_t flags) {
  ZGScreen2D* screen = Screen();
  if (!screen || fileName.empty()) return nullptr;
  const std::string key = ImageKey(fileName, flags);
  auto it = images_.find(key);
  if (it == images_.end()) {
    ZGScopedFile file(Files(), fileName, kReadBinary);
    if (!file) {
      LogText("Unable to open image: " + fileName + "\n");
      return nullptr;
    }
    auto entry = std::make_unique<ZGImageEntry>();
    if (!DecodeImage(file.get(), fileName, flags, *entry)) return nullptr;
    entry->key = key;
    entry->fileName = fileName;
    entry->refCount = 1;
    // The map holds a pointer to the entry, so its address stays the same while other entries come
    // and go.
    return (images_[key] = std::move(entry)).get();
  }
  ZGImageEntry& entry = *it->second;
  if (!screen->IsImage(entry.handle)) {
    // The screen dropped its images (a full-screen switch): load the picture again. The
    // entry is handed out, and counted, whether or not that works.
    ZGScopedFile file(Files(), fileName, kReadBinary);
    if (!file) {
      LogText("Unable to Find Image " + fileName);
    } else {
      // If this fails the entry keeps its lost handle, so a later open or ReloadLostImages can try
      // again.
      DecodeImage(file.get(), fileName, flags, entry);
    }
  }
  ++entry.refCount;
  return &entry;
}

// A null pointer or one already erased matches no entry and is ignored. With a count of 2 the
// first call only lowers it to 1; the second frees the image and erases the entry, after which the
// pointer must not be used.
void ZGResourceCache::ReleaseImage(ZGImageEntry* entry) {
  auto it = FindEntry(images_, entry);
  if (it == images_.end()) return;
  if (--it->second->refCount > 0) return;
  if (ZGScreen2D* screen = Screen()) screen->FreeImage(it->second->handle);
  images_.erase(it);
}

// Returns the number of entries loaded again, a list counting once however many frames it has.
// Reference counts do not change, since nobody new receives a pointer.
int ZGResourceCache::ReloadLostImages() {
  ZGScreen2D* screen = Screen();
  if (!screen) return 0;
  int reloaded = 0;
  for (auto& [key, entry] : images_) {
    if (screen->IsImage(entry->handle)) continue;
    ZGScopedFile file(Files(), entry->fileName, kReadBinary);
    if (file && DecodeImage(file.get(), entry->fileName, entry->flags, *entry)) ++reloaded;
  }
  for (auto& [key, entry] : imageLists_) {
    if (ImageListIsLoaded(*entry)) continue;
    ZGScopedFile file(Files(), entry->fileName, kReadBinary);
    if (file && DecodeImageList(file.get(), entry->fileName, entry->flags, *entry)) ++reloaded;
  }
  return reloaded;
}

void ZGResourceCache::DumpImages() const {
  Trace("***** Starting Image Map Dump\n");
  for (const auto& [key, entry] : images_) Trace("%d - %s\n", entry->refCount, key.c_str());
}

// ---- Image lists

bool ZGResourceCache::DecodeImageList(ZGFile* file, const std::string& fileName, uint32_t flags,
                                      ZGImageListEntry& entry) {
  try {
    ZGScreen2D* screen = Screen();
    int32_t count = 0;
    std::vector<ZGBitmap> bitmaps;
    // The count test guards the read of bitmaps[0] below.
    if (LoadIMST(file, &count, &bitmaps, flags) != kImstLoaded || count < 1) return false;
    ZGImageHandle first = kNoImage;
    // Frame 0 decides whether the whole list loads. It goes to the screen before the entry is
    // touched, so a failure here leaves the earlier frames and sizes in place.
    if (!screen->LoadImage(bitmaps[0], first, flags)) return false;
    // Frames of an earlier load that the screen still holds go before they are replaced.
    for (ZGImageHandle old : entry.handles) {
      if (old != kNoImage && screen->IsImage(old)) screen->FreeImage(old);
    }
    entry.count = count;
    // All four arrays get count elements, so one frame index is valid in each even where a frame
    // fails. The old handles are lost here, which is why they are freed first.
    entry.handles.assign(count, kNoImage);
    entry.heights.assign(count, 0);
    entry.widths.assign(count, 0);
    entry.names.assign(count, std::string());
    for (int32_t i = 0; i < count; ++i) {
      const ZGBitmap& bitmap = bitmaps[i];
      entry.names[i] = bitmap.name;
      ZGImageHandle handle = first;
      // Frame 0 is already on the screen, so the i > 0 test keeps it from being loaded twice. If
      // frame 1 of 3 fails, the handles are first, -1, third, and the list still counts as loaded.
      if (i > 0 && !screen->LoadImage(bitmap, handle, flags)) continue;  // stays -1, 0 x 0
      entry.handles[i] = handle;
      entry.heights[i] = bitmap.height;
      entry.widths[i] = bitmap.width;
    }
    return true;
  } catch (...) {
    LogText("An exception occured attempting to load image list: " + fileName + "\n");
    return false;
  }
}

// Frames that never loaded (-1) do not count: only frames the screen has lost do.
bool ZGResourceCache::ImageListIsLoaded(const ZGImageListEntry& entry) const {
  // The screen is used without a null check, so callers must test Screen() first, as both do. An
  // entry with no handles counts as loaded.
  ZGScreen2D* screen = Screen();
  return std::all_of(entry.handles.begin(), entry.handles.end(),
                     [screen](ZGImageHandle h) { return h == kNoImage || screen->IsImage(h); });
}

ZGImageListEntry* ZGResourceCache::OpenImageList(const std::string& fileName, uint32_t flags) {
  if (!Screen() || fileName.empty()) return nullptr;
  const std::string key = ImageListKey(fileName, flags);
  auto it = imageLists_.find(key);
  if (it == imageLists_.end()) {
    ZGScopedFile file(Files(), fileName, kReadBinary);
    if (!file) {
      LogText("Unable to open image list: " + fileName + "\n");
      return nullptr;
    }
    auto entry = std::make_unique<ZGImageListEntry>();
    if (!DecodeImageList(file.get(), fileName, flags, *entry)) return nullptr;
    entry->key = key;
    entry->fileName = fileName;
    // DecodeImageList does not store the flags as DecodeImage does, and ReloadLostImages needs
    // them to repeat the same conversion.
    entry->flags = flags;
    entry->refCount = 1;
    return (imageLists_[key] = std::move(entry)).get();
  }
  ZGImageListEntry& entry = *it->second;
  if (!ImageListIsLoaded(entry)) {
    ZGScopedFile file(Files(), fileName, kReadBinary);
    if (!file) {
      LogText("Unable to Find Image " + fileName);
    } else {
      DecodeImageList(file.get(), fileName, flags, entry);
    }
  }
  ++entry.refCount;
  return &entry;
}

void ZGResourceCache::ReleaseImageList(ZGImageListEntry* entry) {
  auto it = FindEntry(imageLists_, entry);
  if (it == imageLists_.end()) return;
  if (--it->second->refCount > 0) return;
  if (ZGScreen2D* screen = Screen()) {
    for (ZGImageHandle handle : it->second->handles) screen->FreeImage(handle);
  }
  imageLists_.erase(it);
}

void ZGResourceCache::DumpImageLists() const {
  Trace("***** Starting List Map Dump\n");
  for (const auto& [key, entry] : imageLists_) Trace("%d - %s\n", entry->refCount, key.c_str());
}

// ---- Sounds

ZGSoundEntry* ZGResourceCache::OpenSound(const std::string& fileName) {
  ZGSoundManager* sound = Sound();
  if (!sound || fileName.empty()) return nullptr;
  const std::string key = UpperCase(fileName);
  auto it = sounds_.find(key);
  // A sound found here is only counted; unlike images, its handle is not checked or loaded again.
  if (it != sounds_.end()) {
    ++it->second->refCount;
    return it->second.get();
  }
  ZGScopedFile file(Files(), fileName, kReadBinary);
  if (!file) {
    LogText("Unable to open sound: " + fileName + "\n");
    return nullptr;
  }
  try {
    int32_t handle = -1;
    if (!sound->LoadWave(file.get(), &handle)) return nullptr;
    auto entry = std::make_unique<ZGSoundEntry>();
    entry->key = key;
    entry->refCount = 1;
    entry->soundHandle = handle;
    return (sounds_[key] = std::move(entry)).get();
  } catch (...) {
    LogText("Exception occured while opening sound: " + fileName + "\n");
    return nullptr;
  }
}

void ZGResourceCache::ReleaseSound(ZGSoundEntry* entry) {
  auto it = FindEntry(sounds_, entry);
  if (it == sounds_.end()) return;
  if (--it->second->refCount > 0) return;
  // Without a sound manager the unload is skipped, but the entry is still erased.
  if (ZGSoundManager* sound = Sound()) sound->UnloadWave(it->second->soundHandle);
  sounds_.erase(it);
}
