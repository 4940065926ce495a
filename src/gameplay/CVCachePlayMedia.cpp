/*
 * Supplies images, sounds, texts and board files to the game from the resource cache and the file
 * system. Every cache entry taken is remembered, image lists by the address of the caller's list
 * and sounds by handle, so that it can be released later or at the latest by the destructor.
 * Without a cache or file system, loads report failure.
 */
#include "gameplay/CVCachePlayMedia.h"

#include <algorithm>

#include "files/ReadAllBytes.h"
#include "files/ZGFile.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGBitmap.h"
#include "gfx/ZGResourceCache.h"
#include "settings/CVSettings.h"

namespace {

constexpr int kOpenRead = 1 | 4;  // read, binary

bool ReadThrough(ZGFileSystem* fs, const std::string& name, std::vector<uint8_t>& out) {
  if (!fs || name.empty()) return false;
  ZGScopedFile file(fs, name, kOpenRead);
  if (!file) return false;
  out.clear();
  // Reading no bytes counts as success, so an empty file yields an empty buffer; an error after
  // some bytes does not.
  return ReadAllBytes(*file.get(), out) || out.empty();
}

}  // namespace

CVCachePlayMedia::~CVCachePlayMedia() {
  ZGResourceCache* cache = cache_;
  if (!cache) return;
  for (auto& [list, entry] : lists_) cache->ReleaseImageList(entry);
  for (auto& [wave, entry] : sounds_) cache->ReleaseSound(entry);
}

bool CVCachePlayMedia::LoadImageList(const std::string& path, bool halfBrightness,
                                     CVImageList& out) {
  ZGResourceCache* cache = cache_;
  if (!cache || path.empty()) return false;
  ZGImageListEntry* entry =
      cache->OpenImageList(path, halfBrightness ? uint32_t(kLoadHalfBrightness) : 0u);
  if (!entry) return false;
  out.clear();
  for (int32_t i = 0; i < entry->count; ++i) {
    const size_t k = static_cast<size_t>(i);
    CVListImage image;
    // Gaps in the entry's arrays are filled with defaults instead of skipped, since an image's
    // position in the list is its number.
    image.handle = k < entry->handles.size() ? entry->handles[k] : kNoImage;
    image.width = k < entry->widths.size() ? entry->widths[k] : 0;
    image.height = k < entry->heights.size() ? entry->heights[k] : 0;
    image.name = k < entry->names.size() ? entry->names[k] : std::string();
    out.push_back(image);
  }
  // The old entry is released only once the new one is open, so a failed reload leaves the list as
  // it was. As the address is the key, the list must not move until it is released.
  auto old = lists_.find(&out);
  if (old != lists_.end()) cache->ReleaseImageList(old->second);
  lists_[&out] = entry;
  return true;
}

void CVCachePlayMedia::ReleaseImageList(const std::string&, CVImageList& list) {
  auto it = lists_.find(&list);
  // A list that never loaded has no entry and is only cleared, which lets CVBoardSet::Cache
  // release both lists after a partial failure.
  if (it != lists_.end()) {
    if (ZGResourceCache* cache = cache_) cache->ReleaseImageList(it->second);
    lists_.erase(it);
  }
  list.clear();
}

int32_t CVCachePlayMedia::LoadSound(const std::string& path) {
  ZGResourceCache* cache = cache_;
  if (!cache) return -1;
  ZGSoundEntry* entry = cache->OpenSound(path);
  if (!entry) return -1;
  if (entry->soundHandle < 0 || sounds_.count(entry->soundHandle)) {
    cache->ReleaseSound(entry);
    return entry->soundHandle < 0 ? -1 : entry->soundHandle;
  }
  sounds_[entry->soundHandle] = entry;
  return entry->soundHandle;
}

// One entry is kept per handle, so a single call gives the sound up however often it was loaded.
// Unknown handles are ignored.
void CVCachePlayMedia::UnloadSound(int32_t wave) {
  auto it = sounds_.find(wave);
  if (it == sounds_.end()) return;
  if (ZGResourceCache* cache = cache_) cache->ReleaseSound(it->second);
  sounds_.erase(it);
}

bool CVCachePlayMedia::ReadText(const std::string& path, std::string& text) {
  std::vector<uint8_t> bytes;
  if (!ReadThrough(fileSystem_, path, bytes)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

int CVCachePlayMedia::BackgroundMode() {
  // Stored values outside 0..2 are pulled to the nearest mode; without settings the full picture
  // is used.
  return settings_ ? std::clamp(settings_->backgroundMode, 0, 2) : 0;
}

bool CVFileSystemBoardFiles::ReadWhole(const std::string& name, std::vector<uint8_t>& out) {
  return ReadThrough(fileSystem_, name, out);
}

void CVFileSystemBoardFiles::FindFiles(const std::string& pattern, std::vector<std::string>& out) {
  // Without a file system nothing is appended, so a scan simply finds no sets.
  if (fileSystem_) fileSystem_->FindFiles(pattern, "", true, out);
}
