// corvent-autoplay's data mode: the generated data folder mounted as the game mounts it,
// shipped sets played with their own pictures, and the play field drawn on request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CVAutoplay.h"
#include "CVAutoplayData.h"
#include "base/Systems.h"
#include "files/ZGFileSystem.h"
#include "gameplay/CVBoardSet.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "support/ScreenshotReader.h"

namespace {

// Shared by the tests here and only read; the test that damages an archive works on a copy.
const std::string kDataFolder = std::string(CORVENT_BINARY_DIR) + "/data";

// A path in the temporary folder that no other run of the tests uses at the same time.
std::filesystem::path TempPath(const std::string& stem, const std::string& extension = "") {
  return std::filesystem::temp_directory_path() /
         (stem + "-" + std::to_string(getpid()) + extension);
}

// What one run left behind: the text it wrote, which the tests compare between runs, and its
// result.
struct Played {
  std::string text;
  CVAutoplayResult result;
};

// Mounts the data, prepares the set and plays it once with a CVAutoplayData of its own, so no run
// inherits state from another. EXPECT is used because gtest's ASSERT cannot stand in a function
// that returns a value.
Played Play(const std::string& title, uint32_t seed, float minutes, const std::string& picture = {},
            int64_t pictureFrame = 0) {
  CVAutoplayData data;
  std::string error;
  EXPECT_TRUE(data.Mount(kDataFolder, error)) << error;
  const int32_t index = data.PrepareSet(title, error);
  EXPECT_GE(index, 0) << error;
  CVAutoplayOptions options;
  options.seed = seed;
  options.maxGameMinutes = minutes;
  options.devices = data.Devices();
  // Without a picture no hook is installed at all, so the plain runs are a true baseline for the
  // run with one.
  if (!picture.empty()) {
    // The captures are references to locals of this function, which all outlive the RunAutoplay
    // call below.
    options.afterFrame = [&](int64_t frame, const CVGameplay& game) {
      if (frame == pictureFrame) {
        EXPECT_TRUE(data.WritePicture(game, picture));
      }
    };
  }
  std::ostringstream out;
  Played played;
  played.result = RunAutoplay(data.Sets(), index, options, &out);
  played.text = out.str();
  return played;
}

TEST(AutoplayData, BrickKindsComeFromTheImageNamesOfTheSet) {
  CVAutoplayData data;
  std::string error;
  ASSERT_TRUE(data.Mount(kDataFolder, error)) << error;
  const int32_t index = data.PrepareSet("Endgame", error);
  ASSERT_GE(index, 0) << error;
  const CVBoardSet& set = *data.Sets()[static_cast<size_t>(index)];
  ASSERT_TRUE(set.IsCached());
  ASSERT_FALSE(set.brickImages.empty());
  std::array<int, 7> seen{};
  for (size_t i = 0; i < set.brickImages.size(); ++i) {
    // Cell values count from 1 and the image list from 0: value 1 means brickImages[0].
    const int32_t kind = set.Kind(static_cast<int32_t>(i + 1));
    EXPECT_EQ(kind, BrickKindForName(set.brickImages[i].name)) << set.brickImages[i].name;
    ++seen[static_cast<size_t>(kind)];
  }
  // All seven kinds, 0 to 6, must occur, so the comparison above has covered each of them.
  for (int kind = 0; kind <= 6; ++kind) EXPECT_GT(seen[static_cast<size_t>(kind)], 0) << kind;
}

TEST(AutoplayData, RefusesAMissingFolderAndAnUnknownTitle) {
  {
    CVAutoplayData data;
    std::string error;
    EXPECT_FALSE(data.Mount(kDataFolder + "/no-such-folder", error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
  }
  {
    // A folder without board sets.
    const auto empty = TempPath("corvent-autoplay-empty");
    // The folder exists, so the failure must come from its missing content and not from the path.
    std::filesystem::create_directories(empty);
    CVAutoplayData data;
    std::string error;
    EXPECT_FALSE(data.Mount(empty.string(), error));
    EXPECT_NE(error.find("no board set"), std::string::npos) << error;
    std::filesystem::remove_all(empty);
  }
  {
    // An archive that is not one.
    const auto broken = TempPath("corvent-autoplay-broken");
    std::filesystem::create_directories(broken);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Mount looks at them.
    std::ofstream(broken / "boards.zga") << "not an archive";
    CVAutoplayData data;
    std::string error;
    EXPECT_FALSE(data.Mount(broken.string(), error));
    EXPECT_NE(error.find("boards.zga"), std::string::npos) << error;
    std::filesystem::remove_all(broken);
  }
  CVAutoplayData data;
  std::string error;
  ASSERT_TRUE(data.Mount(kDataFolder, error)) << error;
  // Only the case of the "k" differs. The error must name both the title asked for and the
  // existing one it resembles.
  EXPECT_EQ(data.PrepareSet("Powder keg", error), -1);  // titles match exactly
  EXPECT_NE(error.find("\"Powder keg\""), std::string::npos) << error;
  EXPECT_NE(error.find("\"Powder Keg\""), std::string::npos) << error;
}

TEST(AutoplayData, SaysWhatIsWrongWithAHalfCutArchive) {
  const std::filesystem::path root = TempPath("corvent-autoplay-cut");
  // A folder left by an earlier run with the same process id would make the copy fail on files
  // that already exist.
  std::filesystem::remove_all(root);
  std::filesystem::copy(kDataFolder, root, std::filesystem::copy_options::recursive);
  const std::filesystem::path archive = root / "common.zga";
  // Only the copy is cut; the rest of the folder stays whole, so the error has to single out this
  // archive.
  std::filesystem::resize_file(archive, std::filesystem::file_size(archive) / 2);
  CVAutoplayData data;
  std::string error;
  EXPECT_FALSE(data.Mount(root.string(), error));
  EXPECT_NE(error.find("common.zga"), std::string::npos) << error;
  EXPECT_NE(error.find("is cut short"), std::string::npos) << error;
  std::filesystem::remove_all(root);
}

TEST(AutoplayData, LeavesNoGlobalBehind) {
  // Taken before any data object exists and compared after the inner block has destroyed it.
  ZGFileSystem* files = CurrentFileSystem();
  const auto picture = TempPath("corvent-autoplay-global", ".bmp");
  {
    CVAutoplayData data;
    std::string error;
    ASSERT_TRUE(data.Mount(kDataFolder, error)) << error;
    const int32_t index = data.PrepareSet("First Light", error);
    ASSERT_GE(index, 0) << error;
    CVAutoplayOptions options;
    // 0.01 minutes is 0.6 seconds of game time, which keeps the run to its first frames.
    options.maxGameMinutes = 0.01f;
    options.devices = data.Devices();
    // The game gets its screen through the options, which is why Systems().screen can stay null
    // during the run.
    EXPECT_EQ(options.devices.screen, &data.Screen());
    options.afterFrame = [&](int64_t frame, const CVGameplay& game) {
      if (frame == 2) {
        EXPECT_TRUE(data.WritePicture(game, picture.string()));
      }
      // Checked after every frame, so also straight after the picture of frame 2, when a drawing
      // routine could have left its devices set.
      EXPECT_EQ(Systems().screen, nullptr);
      EXPECT_EQ(Systems().resourceCache, nullptr);
    };
    RunAutoplay(data.Sets(), index, options, nullptr);
  }
  EXPECT_EQ(Systems().screen, nullptr);
  EXPECT_EQ(CurrentFileSystem(), files);
  std::filesystem::remove(picture);
}

TEST(AutoplayData, SameSeedSameGameAndThePictureChangesNothing) {
  const auto picture = TempPath("corvent-autoplay-frame", ".png");
  const Played plain = Play("Powder Keg", 5, 2.0f);
  const Played again = Play("Powder Keg", 5, 2.0f);
  // Same title, seed and length as the two runs before; the picture at frame 700 is the only
  // difference.
  const Played pictured = Play("Powder Keg", 5, 2.0f, picture.string(), 700);
  ASSERT_TRUE(plain.result.started);
  // A game that ended by frame 700 could pass the text comparison without a picture taken well
  // inside it.
  EXPECT_GT(plain.result.frames, 700);
  EXPECT_EQ(plain.text, again.text);
  // Drawing must not advance the game or use up its random numbers, or the two texts would part
  // after frame 700.
  EXPECT_EQ(plain.text, pictured.text);
  EXPECT_TRUE(std::filesystem::exists(picture));
  std::filesystem::remove(picture);
}

// Checks a picture of the first frames of "First Light" while the set's pictures are loaded:
// the grey ramps at the edges, the background picture and the bricks of the board's lower
// half, each at its cell.
void CheckFirstLightPicture(const std::string& path, const CVBoardSet& set,
                            ZGMemoryScreen2D& screen) {
  ZGScreenshot shot;
  std::string error;
  // A failed ASSERT leaves only this helper; the caller goes on, with the failure recorded.
  ASSERT_TRUE(ReadScreenshot(path, shot, error)) << error;
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  // The top row, one in between and the bottom row, so a ramp that stops short is noticed.
  for (int32_t y : {0, 200, 479}) {
    EXPECT_EQ(shot.At(9, y), 0x7FFF);
    // Column 630 mirrors column 9 on a screen 640 wide: 639 - 9.
    EXPECT_EQ(shot.At(630, y), 0x7FFF);
    EXPECT_EQ(shot.At(0, y), 0);
  }
  const CVBoard& board = set.boards[0];
  ZGImage* background = nullptr;
  ASSERT_LT(static_cast<size_t>(board.background), set.backgroundImages.size());
  ASSERT_TRUE(screen.GetImage(set.backgroundImages[static_cast<size_t>(board.background)].handle,
                              background));
  // Below the bricks and above the paddle nothing but the background is drawn.
  for (int32_t x : {40, 320, 600}) EXPECT_EQ(shot.At(x, 380), background->pixels[380 * 640 + x]);

  int bricks = 0;
  for (int32_t c = 0; c < static_cast<int32_t>(board.columns); ++c) {
    for (int32_t r = 10; r < static_cast<int32_t>(board.rows); ++r) {
      const int32_t v = board.At(c, r);
      // Zero or less has no brick image; for such a value v - 1 below would not be a valid index.
      if (v <= 0) continue;
      ZGImage* image = nullptr;
      ASSERT_TRUE(screen.GetImage(set.brickImages[static_cast<size_t>(v - 1)].handle, image));
      // One pixel at the middle of each brick is compared. For an image 30 wide and 15 high that
      // is pixel 15, 7, expected on the screen at the cell's left edge + 15 and top edge + 7.
      const uint32_t x = image->width / 2, y = image->height / 2;
      EXPECT_EQ(shot.At(set.CellLeft(c) + static_cast<int32_t>(x),
                        set.CellTop(r) + static_cast<int32_t>(y)),
                image->pixels[y * image->width + x])
          << c << "," << r;
      ++bricks;
    }
  }
  // Without this count a board with an empty lower half would pass with nothing compared.
  EXPECT_GT(bricks, 50);
}

TEST(AutoplayData, ThePictureShowsBackgroundAndBricksInPlace) {
  const auto picture = TempPath("corvent-autoplay-bricks", ".png");
  CVAutoplayData data;
  std::string error;
  ASSERT_TRUE(data.Mount(kDataFolder, error)) << error;
  const int32_t index = data.PrepareSet("First Light", error);
  ASSERT_GE(index, 0) << error;
  CVAutoplayOptions options;
  options.seed = 7;
  options.maxGameMinutes = 0.01f;
  options.devices = data.Devices();
  // Set inside the hook, so a run that ends before frame 3 fails the test instead of passing
  // unchecked.
  bool checked = false;
  options.afterFrame = [&](int64_t frame, const CVGameplay& game) {
    if (frame != 3) return;
    ASSERT_TRUE(data.WritePicture(game, picture.string()));
    // Called from within the hook because the image handles are looked up on the screen while the
    // game is still running.
    CheckFirstLightPicture(picture.string(), *data.Sets()[static_cast<size_t>(index)],
                           data.Screen());
    checked = true;
  };
  RunAutoplay(data.Sets(), index, options, nullptr);
  std::filesystem::remove(picture);
  EXPECT_TRUE(checked);
}

}  // namespace
