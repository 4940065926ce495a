#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVGameplay.h"
#include "settings/CVSettings.h"

class ZGFileSystem;
class ZGMemoryScreen2D;
class ZGScreen2D;
class ZGSoundManager;
class ZGResourceCache;
class CVCachePlayMedia;
struct ZGImageListEntry;

// The game's data folder mounted for a headless game: a disk manager on the folder and an
// archive manager for each of its "*.zga" files, a 640 x 480 memory screen that holds the
// pictures, a resource cache over both and the cache-backed play media (with the default
// settings), handed to the engine as its devices. Sounds go to a silent manager, so
// nothing about a game depends on them. The board sets found in the folder are loaded as
// the game loads them. Nothing process-wide is touched.
class CVAutoplayData {
 public:
  CVAutoplayData();
  ~CVAutoplayData();
  CVAutoplayData(const CVAutoplayData&) = delete;
  CVAutoplayData& operator=(const CVAutoplayData&) = delete;

  // Mounts `folder` and loads its board sets. False, with the reason in `error`, when the
  // folder is missing or holds no board set the game accepts.
  bool Mount(const std::string& folder, std::string& error);

  CVBoardSetList& Sets() { return sets_; }
  // The set with exactly this title, cached (pictures loaded, brick kinds taken from the
  // names of its brick images); -1 with the reason in `error` when there is none or its
  // pictures do not load.
  int32_t PrepareSet(const std::string& title, std::string& error);

  // Loads every image list of the folder once and keeps it until this goes away, so games
  // played one after another find their pictures loaded instead of reading them again.
  void KeepPicturesLoaded();

  // The memory screen to draw into and the media to load with; no sound and no pointer.
  CVPlayDevices Devices();
  // Draws the engine's play field into the memory screen, presents the frame and writes
  // it as a PNG or BMP file. The engine must have been made with Devices().
  bool WritePicture(const CVGameplay& game, const std::string& path);

  ZGMemoryScreen2D& Screen() { return *screen_; }
  ZGFileSystem& Files() { return *files_; }

 private:
  std::unique_ptr<ZGFileSystem> files_;
  std::unique_ptr<ZGMemoryScreen2D> screen_;
  std::unique_ptr<ZGSoundManager> sound_;
  std::unique_ptr<ZGResourceCache> cache_;
  CVSettings settings_;
  std::unique_ptr<CVCachePlayMedia> media_;
  CVBoardSetList sets_;
  std::vector<ZGImageListEntry*> kept_;
  bool mounted_ = false;
};
