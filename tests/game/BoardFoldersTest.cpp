/*
 * Checks where board sets are looked for. References to registry values in folder lines are
 * expanded, the earlier game's board folder is worked out from its uninstall entry, and
 * AddBoardFolders adds these folders, with the player's own, to a ZGFileSystem as managers. Where
 * sets are involved, the test writes them under a temporary root and runs LoadBoards over the
 * finished file system, so the titles found show that the added paths really open. Folder order
 * matters: a title found in an earlier folder is not taken again from a later one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "game/BoardFolders.h"
#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVCachePlayMedia.h"
#include "settings/ZGFileSettingsManager.h"
#include "support/LoadableBoardSet.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the registry, with entries filed under "key|name". A missing entry returns false,
// while an empty one returns true with an empty string, so the expansion meets both cases.
bool FromTable(const std::map<std::string, std::string>& table, const std::string& key,
               const std::string& name, std::string& out) {
  auto it = table.find(key + "|" + name);
  if (it == table.end()) return false;
  out = it->second;
  return true;
}

TEST(BoardFoldersTest, ExpandsRegistryReferences) {
  // The explicit length 9 keeps the NUL inside the last value (4 + 1 + 4 bytes); without it the
  // string would already end at "/cut" and the cut at the NUL would go untested.
  const std::map<std::string, std::string> values = {
      {"Software\\Maker\\Game|Path", "/opt/game"},
      {"Software\\Maker\\Game|Nested", "{HKLM:Software\\Maker\\Game\\Path}/more"},
      {"Software\\Maker\\Game|Self", "{HKLM:Software\\Maker\\Game\\Self}"},
      {"Software\\Maker\\Game|Empty", ""},
      {"Software\\Maker\\Game|Cut", std::string("/cut\0tail", 9)},
  };
  const ZGMachineStringLookup lookup = [&](const std::string& key, const std::string& name,
                                           std::string& out) {
    return FromTable(values, key, name, out);
  };
  // The last backslash parts the key from the value name: "Software\Maker\Game\Path" looks up
  // "Path" under "Software\Maker\Game". A reference without a backslash or without its closing
  // brace stays as written. "Nested" needs two rounds, since its value holds another reference:
  // first "{...Path}/more/", then "/opt/game/more/".
  const struct {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"/plain/folder/", "/plain/folder/"},
      {"{HKLM:Software\\Maker\\Game\\Path}/boards/", "/opt/game/boards/"},
      {"a{HKLM:Software\\Maker\\Game\\Path}b{HKLM:Software\\Maker\\Game\\Path}c",
       "a/opt/gameb/opt/gamec"},
      // Unknown and empty values leave the reference; a later one is still expanded.
      {"{HKLM:Software\\Nobody\\Path}/x{HKLM:Software\\Maker\\Game\\Path}",
       "{HKLM:Software\\Nobody\\Path}/x/opt/game"},
      {"{HKLM:Software\\Maker\\Game\\Empty}/", "{HKLM:Software\\Maker\\Game\\Empty}/"},
      {"{HKLM:Software\\Maker\\Game\\Nested}/", "/opt/game/more/"},
      {"{HKLM:Software\\Maker\\Game\\Cut}", "/cut"},
      {"{HKLM:no-backslash}", "{HKLM:no-backslash}"},
      {"{HKLM:Software\\Maker\\Game\\Path", "{HKLM:Software\\Maker\\Game\\Path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ExpandRegistryReferences(c.line, lookup), c.expanded);
  }
  // A value that names itself is expanded a bounded number of times, then left.
  EXPECT_EQ(ExpandRegistryReferences("{HKLM:Software\\Maker\\Game\\Self}", lookup),
            "{HKLM:Software\\Maker\\Game\\Self}");
}

class BoardFoldersDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("corvent-dirs-" + std::to_string(::getpid()));
    // A run that was killed may have left a folder under the same process id, and its old files
    // would change the counts.
    fs::remove_all(root_);
    fs::create_directories(root_ / "extra");
    fs::create_directories(root_ / "old" / "Boards");
    // The first path holds the user's settings and the second the machine's; the tests fill the
    // machine file through a manager of their own.
    store_ = std::make_unique<ZGFileSettingsManager>(
        "Tester", "Corvent", (root_ / "user.reg").string(), (root_ / "machine.reg").string());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  std::unique_ptr<ZGFileSettingsManager> store_;
};

TEST_F(BoardFoldersDiskTest, AddsDirsCfgFoldersAndTheEarlierGamesBoardsOnce) {
  // The earlier game's uninstall entry, in the machine store.
  const std::string oldFolder = (root_ / "old").string();
  {
    // Opens machine.reg in the place where store_ has user.reg, so that the writes go to the file
    // store_ consults as the machine's. The block ends this manager before store_ is asked for the
    // values.
    ZGFileSettingsManager machine("Tester", "Corvent", (root_ / "machine.reg").string(), "");
    ASSERT_EQ(machine.OpenKey("Microsoft", "Windows\\CurrentVersion\\Uninstall\\Tarnwick 2"), 1);
    ASSERT_EQ(machine.SetString("UninstallString", oldFolder + "\\uninstall.exe"), 1);
    ASSERT_EQ(machine.OpenKey("Maker", "Game"), 1);
    ASSERT_EQ(machine.SetString("Extra", (root_ / "extra").string()), 1);
  }
  const std::string earlier = oldFolder + "\\Boards\\";
  EXPECT_EQ(EarlierGameBoardFolder(*store_), earlier);

  WriteLoadableBoardSet(root_ / "extra", "Extra.bds", "First Light");
  WriteLoadableBoardSet(root_ / "old" / "Boards", "Old.bds", "Powder Keg");
  // Covers an empty line, a repeat of the earlier game's folder, and a line ending in CR LF whose
  // value has no trailing slash. "First Light" is found only if the CR is dropped and the slash
  // supplied.
  std::ofstream(root_ / "dirs.cfg") << "\n"
                                    << earlier << "\n"
                                    << "{HKLM:Software\\Maker\\Game\\Extra}\r\n"
                                    << "{HKLM:Software\\Nobody\\Here}/\n";
  ZGFileSystem fileSystem;
  AddBoardFolders(fileSystem, store_.get(), (root_ / "dirs.cfg").string());
  // The earlier folder once, the expanded line, and the unknown reference as it stands.
  EXPECT_EQ(fileSystem.ManagerCount(), 3u);

  CVBoardSetList sets;
  CVFileSystemBoardFiles files(&fileSystem);
  LoadBoards(files, sets);
  ASSERT_EQ(sets.size(), 2u);
  // Sorted because this test is about which sets are found, not their order.
  std::vector<std::string> titles = {sets[0]->title, sets[1]->title};
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"First Light", "Powder Keg"}));
}

// Neither a missing uninstall entry nor a missing cfg file is an error: the folder comes back
// empty and no manager is added.
TEST_F(BoardFoldersDiskTest, NothingToAddWithoutEntryOrFile) {
  EXPECT_EQ(EarlierGameBoardFolder(*store_), "");
  ZGFileSystem fileSystem;
  AddBoardFolders(fileSystem, store_.get(), (root_ / "missing.cfg").string());
  EXPECT_EQ(fileSystem.ManagerCount(), 0u);
}

// The player's own folders come after the data folder's: a set there whose title the data
// folder already holds is not taken, one it lacks is; the player's "dirs.cfg" adds its lines.
TEST_F(BoardFoldersDiskTest, ThePlayersOwnFoldersAreSearchedAfterTheShippedSets) {
  fs::create_directories(root_ / "shipped");
  WriteLoadableBoardSet(root_ / "shipped", "Shipped.bds", "First Light");
  WriteLoadableBoardSet(root_ / "own", "Again.bds", "First Light");
  WriteLoadableBoardSet(root_ / "own", "Own.bds", "Powder Keg");
  WriteLoadableBoardSet(root_ / "listed", "Listed.bds", "Quarry");
  std::ofstream(root_ / "user-dirs.cfg") << (root_ / "listed").string() << "\n";
  ZGFileSystem fileSystem;
  // Added before AddBoardFolders runs, which puts the shipped folder first in the search.
  fileSystem.AddManager(std::make_unique<ZGDiskFileManager>(), (root_ / "shipped").string() + "/");
  const CVUserBoardFolders user{(root_ / "user-dirs.cfg").string(), (root_ / "own").string()};
  AddBoardFolders(fileSystem, store_.get(), (root_ / "missing.cfg").string(), &user);
  // The three are the shipped folder, the player's own and the one listed in user-dirs.cfg; the
  // missing dirs.cfg adds none.
  EXPECT_EQ(fileSystem.ManagerCount(), 3u);
  CVBoardSetList sets;
  CVFileSystemBoardFiles files(&fileSystem);
  LoadBoards(files, sets);
  std::vector<std::string> found;
  // The path is joined to the title because two files hold "First Light", and the title alone
  // would not tell that Shipped.bds won over Again.bds.
  for (const auto& set : sets) found.push_back(set->title + " " + set->filePath);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"First Light Shipped.bds", "Powder Keg Own.bds",
                                             "Quarry Listed.bds"}));
}

}  // namespace
