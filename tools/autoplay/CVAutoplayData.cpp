/*
 * Builds the chain that runs the engine on a real data folder: files feed the resource cache, the
 * cache feeds the media, and the media loads the pictures of the board sets. Mounting comes first,
 * since it fills the file system, creates the screen and loads the sets; then a set is prepared by
 * title and the devices go to a game. The parts hold raw pointers to one another, so the
 * destructor takes them down from user to used.
 */
#include "CVAutoplayData.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "files/ArchiveCheck.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameplay/CVCachePlayMedia.h"
#include "gfx/Screenshot.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "sound/ZGSoundManager.h"

CVAutoplayData::CVAutoplayData()
    : files_(std::make_unique<ZGFileSystem>()),
      screen_(std::make_unique<ZGMemoryScreen2D>()),
      sound_(std::make_unique<ZGSilentSoundManager>()) {
  cache_ = std::make_unique<ZGResourceCache>(screen_.get(), files_.get(), sound_.get());
  media_ = std::make_unique<CVCachePlayMedia>(cache_.get(), files_.get(), &settings_);
}

CVAutoplayData::~CVAutoplayData() {
  // The sets give their pictures back through the media, so they go before it.
  sets_.clear();
  // Gives back each list KeepPicturesLoaded opened, which has to happen while the cache still
  // exists.
  for (ZGImageListEntry* entry : kept_) cache_->ReleaseImageList(entry);
  media_.reset();
  cache_.reset();
  screen_.reset();
}

bool CVAutoplayData::Mount(const std::string& folder, std::string& error) {
  std::error_code ec;
  // With the error code, a path that cannot be examined gives false here instead of an exception.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    error = "no data folder at " + folder;
    return false;
  }
  if (mounted_) {
    error = "a data folder is already mounted";
    return false;
  }
  std::string prefix = folder;
  // The prefix is joined to file names directly, so "data" has to become "data/" for "data/x.zga"
  // to come out.
  if (prefix.back() != '/') prefix += '/';
  // The disk manager goes in first: the archive search below finds the files through it.
  files_->AddManager(std::make_unique<ZGDiskFileManager>(), prefix);
  std::vector<std::string> archives;
  files_->FindFiles("*.zga", "", false, archives);
  // The names were collected before the loop, so adding managers does not disturb the walk. Each
  // file is checked before an archive manager is made for it.
  for (const std::string& name : archives) {
    std::string problem;
    if (!CheckArchiveFile(prefix + name, problem)) {
      error = "the archive " + name + " in " + folder + " " + problem;
      return false;
    }
    auto archive = std::make_unique<ZGArchiveManager>(files_.get(), name);
    if (!archive->IsLoaded()) {
      error = "the archive " + name + " in " + folder + " cannot be read";
      return false;
    }
    files_->AddManager(std::move(archive), "");
  }
  ZGScreenDescription description;
  if (!screen_->Create(description, "Corvent")) {
    error = "the memory screen cannot be created";
    return false;
  }
  // Set before the boards are loaded, so a folder without a board set still counts as mounted and
  // a second Mount is refused.
  mounted_ = true;
  CVFileSystemBoardFiles boardFiles(files_.get());
  LoadBoards(boardFiles, sets_);
  if (sets_.empty()) {
    error = "no board set in " + folder;
    return false;
  }
  return true;
}

int32_t CVAutoplayData::PrepareSet(const std::string& title, std::string& error) {
  const int index = FindBoardSetByTitle(sets_, title);
  if (index < 0) {
    error = "no board set titled \"" + title + "\"; the data folder has";
    for (const auto& set : sets_) error += " \"" + set->title + "\"";
    return -1;
  }
  CVBoardSet& set = *sets_[static_cast<size_t>(index)];
  if (!set.Cache(media_.get())) {
    error = "the pictures of the board set \"" + title + "\" (" + set.brickListPath + ", " +
            set.backgroundListPath + ") cannot be loaded";
    return -1;
  }
  return index;
}

void CVAutoplayData::KeepPicturesLoaded() {
  // Lists already kept are not opened again, so each entry is released exactly once; before a
  // mount there is nothing to search.
  if (!mounted_ || !kept_.empty()) return;
  std::vector<std::string> lists;
  files_->FindFiles("*.img", "", true, lists);
  for (const std::string& name : lists) {
    if (ZGImageListEntry* entry = cache_->OpenImageList(name, 0)) kept_.push_back(entry);
  }
}

CVPlayDevices CVAutoplayData::Devices() {
  CVPlayDevices devices;
  devices.screen = screen_.get();
  devices.media = media_.get();
  return devices;
}

bool CVAutoplayData::WritePicture(const CVGameplay& game, const std::string& path) {
  // The game draws on the screen it was made with; with another one, the picture written here
  // would not show that game.
  if (game.Devices().screen != screen_.get()) return false;
  game.Draw();
  screen_->BufferUpdate();
  return WriteScreenshot(path, screen_->GetPresented());
}
