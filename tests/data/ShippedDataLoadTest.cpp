// Loads what the build shipped in its data folder through the game's own loaders, mounted
// the way the game mounts it at start-up.
#include <gtest/gtest.h>
#include <xmp.h>

#include <filesystem>
#include <memory>

#include "BoardText.h"
#include "Generator.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameplay/BoardSetFormat.h"
#include "gameplay/BoardSetTitles.h"

namespace {

// Ends in a slash because it is put directly in front of file names.
const std::string kDataFolder = std::string(CORVENT_BINARY_DIR) + "/data/";

// Reads the whole file from its start, wherever the position was. The result is cut to the bytes
// really read, so a short read gives a shorter vector, not trailing zeros.
std::vector<uint8_t> ReadAll(ZGFile* file) {
  std::vector<uint8_t> bytes(static_cast<size_t>(file->GetSize()));
  file->Seek(0, 0);
  if (!bytes.empty()) bytes.resize(file->ReadBytes(bytes.size(), bytes.data()));
  return bytes;
}

class ShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    // The disk folder comes first: the archives are searched for and opened through this same file
    // system.
    fs_.AddManager(std::make_unique<ZGDiskFileManager>(), kDataFolder);
    std::vector<std::string> archives;
    fs_.FindFiles("*.zga", "", false, archives);
    for (const std::string& name : archives) {
      auto manager = std::make_unique<ZGArchiveManager>(&fs_, name);
      // The plain pointer is taken before the move. The file system owns the manager from then on,
      // and the pointer serves only to ask about it later.
      managers_.push_back(manager.get());
      archiveNames_.push_back(name);
      fs_.AddManager(std::move(manager), "");
    }
  }
  // A file that cannot be opened gives an empty vector, just as an empty file does, so the tests
  // treat "not empty" as found.
  std::vector<uint8_t> Read(const std::string& name) {
    ZGScopedFile file(&fs_, name, kZGOpenRead | kZGOpenBinary);
    return file ? ReadAll(file.get()) : std::vector<uint8_t>{};
  }
  ZGFileSystem fs_;
  std::vector<ZGArchiveManager*> managers_;
  std::vector<std::string> archiveNames_;
};

TEST_F(ShippedData, EveryArchiveLoads) {
  // An exact count: another archive in the data folder needs a new number here.
  ASSERT_EQ(managers_.size(), 3u);
  for (size_t i = 0; i < managers_.size(); ++i) {
    EXPECT_TRUE(managers_[i]->IsLoaded()) << archiveNames_[i];
    EXPECT_GT(managers_[i]->EntryCount(), 0u) << archiveNames_[i];
  }
  // The start-up and help files are found through the file system.
  for (const char* name :
       {"config.cfg", "NotInstalled.txt", "main.help", "common/Sounds/fanfare.wav"})
    EXPECT_FALSE(Read(name).empty()) << name;
}

TEST_F(ShippedData, EveryBoardSetReadsBackAsDesigned) {
  std::vector<std::string> errors;
  GameContent content = BuildContent(std::string(CORVENT_SOURCE_DIR) + "/data", errors);
  ASSERT_TRUE(errors.empty());
  std::vector<std::string> found;
  // Both extensions gather in one list, since a set may be stored under either.
  fs_.FindFiles("*.bdz", "", true, found);
  fs_.FindFiles("*.bds", "", true, found);
  // The loop below only looks for the designed sets; this count is what reveals a surplus file.
  EXPECT_EQ(found.size(), content.boardSets.size());
  for (const BoardSetDesign& design : content.boardSets) {
    SCOPED_TRACE(design.title);
    std::vector<uint8_t> stored = Read("Boards/" + design.output), plain;
    ASSERT_FALSE(stored.empty());
    CVScramble form = UnscrambleBoardSet(stored, plain);
    EXPECT_EQ(form, design.scrambled ? CVScramble::kUnscrambled : CVScramble::kPlain);
    // Only a scrambled file has its readable bytes taken from plain; otherwise the stored bytes
    // are parsed as they are.
    if (form == CVScramble::kPlain) plain = stored;
    CVBoardSetFile file;
    std::string error;
    ASSERT_TRUE(ParseBoardSetFile(plain, file, error)) << error;
    EXPECT_EQ(file.version, design.version);
    EXPECT_EQ(file.title, design.title);
    // 0 is the answer for a title the game does not know.
    EXPECT_NE(BoardSetId(file.title), 0);
    EXPECT_EQ(IsVersusSet(file.title), design.versus);
    ASSERT_EQ(file.boards.size(), design.boards.size());
    for (size_t b = 0; b < file.boards.size(); ++b) {
      EXPECT_EQ(file.boards[b].cells, design.boards[b].cells);
      EXPECT_EQ(file.boards[b].background, design.boards[b].background);
      if (design.version >= 5) {
        EXPECT_EQ(file.boards[b].name, design.boards[b].name);
      }
    }
    if (!design.description.empty()) {
      EXPECT_FALSE(Read("Boards/" + design.description).empty());
    }
  }
}

TEST_F(ShippedData, EverySongLoadsAndSounds) {
  // Songs are read straight from disk by name, as the sound manager does.
  std::vector<std::string> songs;
  for (const char* pattern : {"*.mod", "*.s3m", "*.xm"}) fs_.FindFiles(pattern, "", true, songs);
  EXPECT_GE(songs.size(), 3u);
  for (const std::string& name : songs) {
    SCOPED_TRACE(name);
    std::string path = kDataFolder + name;
    // Names from the search may hold backslashes, but libxmp opens the path itself, without the
    // game's file system.
    for (char& c : path)
      if (c == '\\') c = '/';
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module(ctx, path.c_str()), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    EXPECT_GE(info.mod->len, 4);
    ASSERT_EQ(xmp_start_player(ctx, 22050, 0), 0);
    // 8192 samples are 4096 stereo pairs, about 0.19 seconds at 22050 Hz; the eight buffers below
    // cover about 1.5 seconds.
    std::vector<int16_t> pcm(8192);
    int loud = 0;
    // The size is passed in bytes, two for each sample. A song that ends early stops the loop, and
    // what was heard until then is counted.
    for (int i = 0; i < 8 && xmp_play_buffer(ctx, pcm.data(), int(pcm.size() * 2), 0) == 0; ++i)
      for (int16_t v : pcm) loud += std::abs(v) > 2000;
    // A module can load and still play silence, so over 100 of up to 65,536 samples must be
    // clearly loud.
    EXPECT_GT(loud, 100);
    // Taken down in the reverse order of the set-up: player, module, context.
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
  }
}

}  // namespace
