// Loads every shipped picture, image list, sound, song and board set through the game's
// own loaders (the resource cache over a memory screen, the mixer, the song player, the
// board-set loader), mounted as the game mounts its data folder, and expects a clean log.
#include <gtest/gtest.h>

#include <memory>

#include "Sprites.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVCachePlayMedia.h"
#include "gfx/ZGBitmap.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "settings/CVSettings.h"
#include "sound/ZGAudioOutput.h"
#include "sound/ZGMixerSoundManager.h"
#include "sound/ZGSong.h"
#include "support/LogCapture.h"

namespace {

// The trailing slash matters: EverySongPlays appends file names directly to this string.
const std::string kDataFolder = std::string(CORVENT_BINARY_DIR) + "/data/";

// Board-set file access over the game's file system.
class FileSystemBoardFiles : public CVBoardFiles {
 public:
  explicit FileSystemBoardFiles(ZGFileSystem& fs) : fs_(fs) {}
  // Returns false when the file cannot be opened or gives fewer bytes than its size. An empty file
  // counts as read, and leaves out empty.
  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out) override {
    ZGScopedFile file(&fs_, name, kZGOpenRead | kZGOpenBinary);
    if (!file) return false;
    out.resize(static_cast<size_t>(file->GetSize()));
    file->Seek(0, 0);
    return out.empty() || file->ReadBytes(out.size(), out.data()) == out.size();
  }
  void FindFiles(const std::string& pattern, std::vector<std::string>& out) override {
    fs_.FindFiles(pattern, "", true, out);
  }

 private:
  ZGFileSystem& fs_;
};

class ShippedMedia : public ::testing::Test {
 protected:
  // The disk folder is mounted first because the archives are found, and then opened, through that
  // same file system. Their names are collected before any archive is added, so mounting does not
  // disturb the search.
  ShippedMedia() {
    fs.AddManager(std::make_unique<ZGDiskFileManager>(), kDataFolder);
    std::vector<std::string> archives;
    fs.FindFiles("*.zga", "", false, archives);
    for (const std::string& name : archives)
      fs.AddManager(std::make_unique<ZGArchiveManager>(&fs, name), "");
    ZGScreenDescription description;
    screen.Create(description, "Corvent");
    sound.Init(8);
  }
  std::vector<std::string> Find(const std::string& pattern) {
    std::vector<std::string> out;
    fs.FindFiles(pattern, "", true, out);
    return out;
  }
  // Members are built in this order and destroyed in reverse. The log comes first so that it
  // outlives the rest, and the cache comes last because it holds pointers to the screen, file
  // system and sound manager.
  LogCapture log;
  ZGFileSystem fs;
  ZGMemoryScreen2D screen;
  ZGMixerSoundManager sound{std::make_unique<ZGOfflineAudioOutput>()};
  ZGResourceCache cache{&screen, &fs, &sound};
};

TEST_F(ShippedMedia, EveryImageListLoadsWhole) {
  std::vector<std::string> lists = Find("*.img");
  EXPECT_GE(lists.size(), 7u);
  for (const std::string& name : lists) {
    SCOPED_TRACE(name);
    // Each list is opened at normal and at half brightness, and every picture in it must get a
    // real handle both times.
    for (uint32_t flags : {0u, uint32_t(kLoadHalfBrightness)}) {
      ZGImageListEntry* entry = cache.OpenImageList(name, flags);
      ASSERT_NE(entry, nullptr);
      for (int32_t i = 0; i < entry->count; ++i) EXPECT_NE(entry->handles[i], kNoImage) << i;
    }
  }
  struct Expect {
    const char* name;
    int32_t count;
  };
  // The paddle's 60 pictures are 3 states of 5 sizes with 4 frames each, which the index
  // arithmetic below relies on.
  for (Expect e : {Expect{"common/images/Paddle.img", 60}, Expect{"common/images/PowerUps.img", 22},
                   Expect{"common/images/FireExplosion.img", 47},
                   Expect{"common/images/IceExplosion.img", 47}}) {
    ZGImageListEntry* entry = cache.OpenImageList(e.name, 0);
    ASSERT_NE(entry, nullptr) << e.name;
    EXPECT_EQ(entry->count, e.count) << e.name;
  }
  // Paddle frames: 20 a state, sizes 4 down to 0, the widths the paddle plays with.
  ZGImageListEntry* paddle = cache.OpenImageList("common/images/Paddle.img", 0);
  // Sizes are stored largest index first within a state. State 1, size 3, frame 2 is picture 20 +
  // 16 - 12 + 2 = 26, while size 0 takes the last four places of its state, 16 to 19.
  for (int state = 0; state < 3; ++state)
    for (int size = 0; size < 5; ++size)
      for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(paddle->widths[20 * state + 16 - 4 * size + frame], kPaddleWidths[size]);
  ZGImageListEntry* bg = cache.OpenImageList("common/images/Backgrounds.img", 0);
  for (int32_t i = 0; i < bg->count; ++i) {
    EXPECT_EQ(bg->widths[i], 640);
    EXPECT_EQ(bg->heights[i], 480);
  }
  // Loaders may report a problem in the log and still return an entry, so the log must be empty as
  // well.
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ShippedMedia, EveryBitmapAndSoundLoads) {
  std::vector<std::string> bitmaps = Find("*.bmp");
  EXPECT_GE(bitmaps.size(), 8u);
  for (const std::string& name : bitmaps) EXPECT_NE(cache.OpenImage(name, 0), nullptr) << name;
  std::vector<std::string> waves = Find("*.wav");
  EXPECT_GE(waves.size(), 27u);
  for (const std::string& name : waves) EXPECT_NE(cache.OpenSound(name), nullptr) << name;
  for (const char* name : {"common/Sounds/peow!.wav", "common/Sounds/fanfare.wav",
                           "common/Sounds/HighVoltage8.wav", "common/Sounds/Ticking.wav"})
    EXPECT_NE(cache.OpenSound(name), nullptr) << name;
  EXPECT_EQ(log.Text(), "");
}

TEST_F(ShippedMedia, EverySongPlays) {
  std::vector<std::string> songs;
  // The three searches share one list, so the minimum below counts songs of all formats together.
  for (const char* pattern : {"*.mod", "*.s3m", "*.xm"}) fs.FindFiles(pattern, "", true, songs);
  EXPECT_GE(songs.size(), 3u);
  for (const std::string& name : songs) {
    // LoadFile is given a path on disk instead of going through the mounted file system, so the
    // folder is put in front and backslashes in the found name become slashes.
    std::string path = kDataFolder + name;
    for (char& c : path)
      if (c == '\\') c = '/';
    std::unique_ptr<ZGSong> song = ZGSong::LoadFile(path);
    ASSERT_NE(song, nullptr) << name;
    ASSERT_TRUE(song->Start(22050));
    // Two samples for each of the 4096 frames rendered per call.
    std::vector<int16_t> pcm(2 * 4096);
    int loud = 0;
    for (int i = 0; i < 8; ++i) {
      song->Render(pcm.data(), 4096);
      // Eight calls render 32768 frames, about 1.5 seconds at 22050 Hz. More than 100 samples
      // beyond 2000 in either direction are needed, so a song that loads but stays silent fails.
      for (int16_t v : pcm) loud += std::abs(v) > 2000;
    }
    EXPECT_GT(loud, 100) << name;
  }
}

TEST_F(ShippedMedia, EveryBoardSetLoadsAndCaches) {
  FileSystemBoardFiles files(fs);
  const CVSettings settings;
  CVCachePlayMedia media(&cache, &fs, &settings);
  CVBoardSetList list;
  LoadBoards(files, list);
  std::vector<std::string> found = Find("*.bds"), plainAndScrambled = Find("*.bdz");
  // Each board-set file of either extension must end up as one set in the list; a file that was
  // skipped makes the counts differ.
  EXPECT_EQ(list.size(), found.size() + plainAndScrambled.size());
  size_t boards = 0;
  for (const auto& set : list) {
    SCOPED_TRACE(set->title);
    // The set is cached before its images and kinds are queried, and released at the end of each
    // pass, before the next set is cached.
    ASSERT_TRUE(set->Cache(&media));
    boards += set->BoardCount();
    EXPECT_EQ(set->FirstExplosiveImage(), 17);
    // Both searches start from 21 yet must stop at different images, 23 for zapped and 22 for
    // indestructible, so every shipped set has to keep this brick order.
    EXPECT_EQ(set->NextImageOfKind(kBrickZapped, 21), 23);
    EXPECT_EQ(set->NextImageOfKind(kBrickIndestructible, 21), 22);
    EXPECT_EQ(set->Kind(24), kBrickMulti);
    EXPECT_EQ(set->Kind(27), kBrickHidden);
    for (CVBoard& board : set->boards) EXPECT_GT(set->CountBricks(board), 0u) << board.name;
    set->Release();
  }
  EXPECT_GT(boards, 100u);
  EXPECT_EQ(log.Text(), "");
}

}  // namespace
