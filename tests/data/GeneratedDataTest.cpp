// Checks the data folder the build wrote, and that the generator writes it the same way
// every time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "BoardText.h"
#include "Generator.h"
#include "Png.h"
#include "support/ScreenshotReader.h"
#include "util/ReadFile.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDataFolder = fs::path(CORVENT_BINARY_DIR) / "data";
// The generator is run as a program of its own, so it has to be built before this test runs.
const fs::path kGenerator = fs::path(CORVENT_BINARY_DIR) / "tools" / "data" / "corvent-data";

// Maps each file's path relative to the root to its bytes, so trees in different places can be
// compared. Folders are skipped, and an empty one goes unnoticed.
std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    ReadWholeFile(e.path(), files[fs::relative(e.path(), root).string()]);
  }
  return files;
}

TEST(GeneratedData, TwoRunsWriteIdenticalBytes) {
  fs::path tmp = fs::temp_directory_path() / ("corvent-data-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  std::string source = std::string(CORVENT_SOURCE_DIR) + "/data";
  // Two separate processes, so nothing held in memory by the first run can make the second one
  // agree.
  for (const char* run : {"a", "b"}) {
    // The quotes keep paths with blanks in one piece for the shell.
    std::string cmd = "\"" + kGenerator.string() + "\" --source \"" + source + "\" --out \"" +
                      (tmp / run).string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  auto a = ReadTree(tmp / "a"), b = ReadTree(tmp / "b");
  // Two empty folders would be identical too; this rules them out.
  EXPECT_GE(a.size(), 4u);
  // With equal counts, finding each path of a in b proves that both hold the same files.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [path, bytes] : a) EXPECT_TRUE(b.count(path) && b[path] == bytes) << path;
  // And the build's own data folder is the same output.
  auto built = ReadTree(kDataFolder);
  // Runs one way only: a further file in the built folder does not fail the test.
  for (const auto& [path, bytes] : a)
    EXPECT_TRUE(built.count(path) && built[path] == bytes) << path;
  fs::remove_all(tmp);
}

TEST(GeneratedData, RefusesToEmptyAForeignFolder) {
  fs::path tmp = fs::temp_directory_path() / ("corvent-foreign-" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  // A file the generator did not write marks the folder as someone else's.
  std::ofstream(tmp / "precious.txt") << "keep me";
  std::string error;
  // Both halves matter: the call must report failure, and the file must still be there afterwards.
  EXPECT_FALSE(WriteDataFolder({{"", "x.txt", {'x'}}}, tmp.string(), error));
  EXPECT_TRUE(fs::exists(tmp / "precious.txt"));
  fs::remove_all(tmp);
}

TEST(GeneratedData, ShippedBoardSetsAreValid) {
  std::vector<std::string> errors;
  GameContent content = BuildContent(std::string(CORVENT_SOURCE_DIR) + "/data", errors);
  // ADD_FAILURE does not stop the test, so one run lists every error.
  for (const std::string& e : errors) ADD_FAILURE() << e;
  size_t boards = 0, versus = 0, big = 0;
  bool version4 = false, scrambled = false;
  for (const BoardSetDesign& set : content.boardSets) {
    boards += set.boards.size();
    // A bool adds 0 or 1, so this counts the versus sets.
    versus += set.versus;
    big += set.boards.size() >= 10;
    // One set that fits is enough; |= keeps the flag once it is set.
    version4 |= set.version == 4 && set.columns == 20;
    scrambled |= set.scrambled;
  }
  EXPECT_GE(big, 8u);
  EXPECT_GT(boards, 100u);
  EXPECT_GE(versus, 2u);
  EXPECT_TRUE(version4);
  EXPECT_TRUE(scrambled);
}

TEST(GeneratedData, ContactSheetShowsEverything) {
  std::vector<std::string> errors;
  GameContent content = BuildContent(std::string(CORVENT_SOURCE_DIR) + "/data", errors);
  Canvas sheet = MakeContactSheet(content);
  EXPECT_EQ(sheet.Width(), 1400);
  EXPECT_GT(sheet.Height(), 1200);  // fonts, both brick lists, capsules, paddles, backgrounds
  // The sheet is a compressed PNG holding every pixel of the canvas.
  std::vector<uint8_t> png = EncodePng(sheet);
  // Makes sure that bytes 1 to 3 exist before they are read; byte 0 of the PNG signature is not a
  // letter.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  // Three bytes a pixel is the uncompressed size: 1400 by 1200 would be 5,040,000 bytes.
  EXPECT_LT(png.size(), static_cast<size_t>(sheet.Width()) * sheet.Height() * 3);
  RgbPicture back;
  std::string error;
  ASSERT_TRUE(DecodePngRgb(png, back, error)) << error;
  ASSERT_EQ(back.width, sheet.Width());
  ASSERT_EQ(back.height, sheet.Height());
  for (int y = 0; y < sheet.Height(); ++y) {
    for (int x = 0; x < sheet.Width(); ++x) {
      const Rgba p = sheet.At(x, y);
      // Rows follow each other without padding: x 2, y 1 at width 1400 starts at byte (1400 + 2) *
      // 3 = 4206.
      const uint8_t* q = &back.rgb[(static_cast<size_t>(y) * sheet.Width() + x) * 3];
      // ASSERT stops at the first wrong pixel; EXPECT could print over a million messages.
      ASSERT_TRUE(q[0] == p.r && q[1] == p.g && q[2] == p.b) << x << ", " << y;
    }
  }
}

}  // namespace
