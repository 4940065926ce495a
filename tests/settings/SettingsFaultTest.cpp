// What a player meets when the settings file is damaged, replaced by something odd, or
// written while the game is killed: what they are told and what is on disk afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "files/TempFolder.h"
#include "settings/CVSettings.h"
#include "settings/ZGFileSettingsManager.h"
#include "settings/ZGRegistryTree.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "support/WithoutFileOverride.h"

namespace fs = std::filesystem;

namespace {

// The level 2 and the name Ada both differ from the defaults 3 and Player1, so a test can tell a
// value read from this file from one that was not read at all.
const std::string kStoredFile =
    "CORVENT SETTINGS STORE 1\n"
    "[Software\\Orvane\\Corvent]\n"
    "\"Sound Level\"=dword:00000002\n"
    "\"Player 1 Name\"=\"Ada\"\n";

// Opens the file for real: access() checks root against its permitted capabilities, not
// the effective ones this thread has left.
bool CanRead(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The names are sorted because a directory iterator gives them in no fixed order. With the error
// code, a folder that does not exist gives an empty list instead of an exception.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One odd thing standing where the settings are kept.
struct FaultCase {
  const char* name;
  // Runs before the store exists and before the test gives up its file override.
  std::function<void(TempFolder&)> prepare;  // under config/ and etc/
  bool machineFile;                          // the fault is in the machine-wide file
  // Matched as a part of the message, so the words around it are free to change.
  const char* told;                          // in what standard error and the log say
  // Runs after the store is destroyed, so whatever its destructor does to the disk is included.
  std::function<void(TempFolder&)> check;    // what is on disk after a start and a save
};

// GoogleTest finds this by the argument's type and prints the case's name; otherwise it would dump
// the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

std::string UserPath(const TempFolder& folder) {
  return folder / "config/settings.reg";
}
std::string MachinePath(const TempFolder& folder) {
  return folder / "etc/machine.reg";
}

// Where the player's own file is at fault, the check wants it unchanged, and a folder list of
// exactly settings.reg shows that no temporary file or damaged copy was left beside it. Where the
// machine file is at fault, the player's file has to be written normally.
const FaultCase kFaults[] = {
    {"UserFileIsAFolder", [](TempFolder& f) { fs::create_directories(UserPath(f)); }, false,
     "it is a folder",
     [](TempFolder& f) {
       EXPECT_TRUE(fs::is_directory(UserPath(f)));
       EXPECT_TRUE(fs::is_empty(UserPath(f)));
       EXPECT_EQ(Names(f / "config"), std::vector<std::string>{"settings.reg"});
     }},
    {"MachineFileIsAFolder", [](TempFolder& f) { fs::create_directories(MachinePath(f)); }, true,
     "it is a folder",
     [](TempFolder& f) {
       EXPECT_TRUE(fs::is_directory(MachinePath(f)));
       // The player's own file is written as on any start.
       EXPECT_TRUE(fs::is_regular_file(UserPath(f)));
     }},
    {"UserFileIsAFifo",
     [](TempFolder& f) {
       fs::create_directories(f / "config");
       // A failed ASSERT leaves only this lambda, so the test body has to ask for a fatal failure
       // after calling it.
       ASSERT_EQ(mkfifo(UserPath(f).c_str(), 0600), 0);
     },
     false, "it is a FIFO",
     [](TempFolder& f) {
       EXPECT_TRUE(fs::is_fifo(UserPath(f)));
       EXPECT_EQ(Names(f / "config"), std::vector<std::string>{"settings.reg"});
     }},
    {"MachineFileIsADevice",
     [](TempFolder& f) {
       fs::create_directories(f / "etc");
       // Reading /dev/zero has no end, so a store that read it like a plain file would hang here.
       // A link is enough, since making a device node needs privileges.
       fs::create_symlink("/dev/zero", MachinePath(f));
     },
     true, "it is a device", [](TempFolder& f) { EXPECT_TRUE(fs::is_regular_file(UserPath(f))); }},
    {"UserFileCannotBeRead",
     [](TempFolder& f) {
       f.Write("config/settings.reg", kStoredFile);
       chmod(UserPath(f).c_str(), 0);
     },
     false, "cannot be read (Permission denied)",
     [](TempFolder& f) {
       // The mode is given back first, because the test itself has to read the file on the next
       // line.
       chmod(UserPath(f).c_str(), 0600);
       EXPECT_EQ(f.Read("config/settings.reg"), kStoredFile) << "kept byte for byte";
       EXPECT_EQ(Names(f / "config"), std::vector<std::string>{"settings.reg"});
     }},
};

class SettingsFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SettingsFault, IsToldAndLeftAlone) {
  const FaultCase& c = GetParam();
  TempFolder folder;
  c.prepare(folder);
  if (::testing::Test::HasFatalFailure()) return;
  // Stays in force to the end of the test, so the store and the check both run under it. It comes
  // after prepare, which may need the full rights.
  WithoutFileOverride unprivileged;
  // Only this case rests on file permissions; the others are odd for root as well.
  if (std::string(c.name) == "UserFileCannotBeRead" && CanRead(UserPath(folder)))
    GTEST_SKIP() << "this user reads files of any mode";
  LogCapture log;
  ::testing::internal::CaptureStderr();
  {
    // The store lives in an inner block so that anything it says while being destroyed is still
    // captured.
    ZGFileSettingsManager store("Orvane", "Corvent", UserPath(folder), MachinePath(folder));
    CVSettings settings;
    settings.Load(store);
    EXPECT_EQ(settings.soundLevel, 3) << "the defaults";
    EXPECT_EQ(settings.player1Name, "Player1");
    // The machine file is read as start-up reads it.
    store.UseLocalMachine();
    // No case has this key. The call only makes the store turn to the machine file, so its result
    // is ignored.
    store.OpenKey("Microsoft", "Windows");
    // Back to the player's root before saving, since the machine root takes no writes.
    store.UseCurrentUser();
    // 4 is a valid level but neither the default 3 nor the stored 2, so the later Load can only
    // have got it from this Save.
    settings.soundLevel = 4;
    settings.Save(store);
    // The second save meets the same fault again and must add no second message.
    settings.Save(store);
    CVSettings again;
    again.Load(store);
    EXPECT_EQ(again.soundLevel, 4) << "the session keeps its changes in memory";
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  const std::string path = c.machineFile ? MachinePath(folder) : UserPath(folder);
  EXPECT_NE(told.find(path), std::string::npos) << told;
  EXPECT_NE(told.find(c.told), std::string::npos) << told;
  // The first line break is also the last character, so there is exactly one line. An empty text
  // would pass this line too, as npos equals 0 - 1, but the two searches above rule that out.
  EXPECT_EQ(told.find('\n'), told.size() - 1) << "told once: " << told;
  EXPECT_NE(log.Text().find(c.told), std::string::npos) << log.Text();
  c.check(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFault, ::testing::ValuesIn(kFaults), CaseName());

TEST(SettingsFaults, ChangesKeptFromAnUnreadableFileAreMergedOnceItCanBeReadAgain) {
  TempFolder folder;
  folder.Write("config/settings.reg", kStoredFile);
  const std::string path = UserPath(folder);
  // The mode is taken away before the store is made, so its first read already fails and the
  // changes below have no file content to join.
  chmod(path.c_str(), 0);
  WithoutFileOverride unprivileged;
  if (CanRead(path)) GTEST_SKIP() << "this user reads files of any mode";
  ::testing::internal::CaptureStderr();
  ZGFileSettingsManager store("Orvane", "Corvent", path, MachinePath(folder));
  store.OpenDefault();
  // A set reports 1 although nothing can reach the disk yet: the change counts as made once it is
  // in memory.
  EXPECT_EQ(store.SetInt("Music Off", 1), 1);
  EXPECT_EQ(store.SetString("Player 1 Name", "Grace"), 1);
  chmod(path.c_str(), 0600);
  // Making the file readable changes nothing by itself; the merge waits for the next write.
  EXPECT_EQ(folder.Read("config/settings.reg"), kStoredFile);
  // The next write finds the file readable: what it held stays, the session's changes win.
  EXPECT_EQ(store.SetInt("Full Screen", 0), 1);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("can be written again"), std::string::npos) << told;
  const ZGRegistryTree tree = ZGRegistryTree::Parse(folder.Read("config/settings.reg"));
  const std::string key = "Software\\Orvane\\Corvent";
  ASSERT_NE(tree.FindValue(key, "Sound Level"), nullptr);
  // An integer is held as four bytes, lowest first, so 2 is 02 00 00 00. The length is passed
  // because the string would otherwise end at the first zero.
  EXPECT_EQ(tree.FindValue(key, "Sound Level")->data, std::string("\2\0\0\0", 4));
  ASSERT_NE(tree.FindValue(key, "Music Off"), nullptr);
  EXPECT_EQ(tree.FindValue(key, "Music Off")->data, std::string("\1\0\0\0", 4));
  ASSERT_NE(tree.FindValue(key, "Player 1 Name"), nullptr);
  // Ada in the file loses to Grace from the session. The data includes the terminator: five
  // letters and a zero make six bytes.
  EXPECT_EQ(tree.FindValue(key, "Player 1 Name")->data, std::string("Grace\0", 6));
  ASSERT_NE(tree.FindValue(key, "Full Screen"), nullptr);
}

TEST(SettingsFaults, ChangesKeptFromAFolderAreWrittenOnceItIsMovedAside) {
  TempFolder folder;
  const std::string path = UserPath(folder);
  fs::create_directories(path);
  ::testing::internal::CaptureStderr();
  ZGFileSettingsManager store("Orvane", "Corvent", path, MachinePath(folder));
  store.OpenDefault();
  EXPECT_EQ(store.SetInt("Music Off", 1), 1);
  // The rename frees the path while the store stays open, so the same store must notice that it
  // can write now.
  fs::rename(path, folder / "config/moved-aside");
  EXPECT_EQ(store.SetInt("Sound Level", 1), 1);
  ::testing::internal::GetCapturedStderr();
  const ZGRegistryTree tree = ZGRegistryTree::Parse(folder.Read("config/settings.reg"));
  // Music Off was set while the folder was in the way, yet it arrives with the write that Sound
  // Level caused.
  EXPECT_NE(tree.FindValue("Software\\Orvane\\Corvent", "Music Off"), nullptr);
  EXPECT_NE(tree.FindValue("Software\\Orvane\\Corvent", "Sound Level"), nullptr);
  EXPECT_TRUE(fs::is_directory(folder / "config/moved-aside"));
}

TEST(SettingsFaults, ASymlinkedFileIsWrittenThrough) {
  TempFolder folder;
  folder.Write("dotfiles/corvent.reg", kStoredFile);
  fs::create_directories(folder / "config");
  // A relative link is resolved from the folder that holds it, here config, hence the step up.
  fs::create_symlink("../dotfiles/corvent.reg", UserPath(folder));
  {
    ZGFileSettingsManager store("Orvane", "Corvent", UserPath(folder), MachinePath(folder));
    CVSettings settings;
    settings.Load(store);
    EXPECT_EQ(settings.soundLevel, 2);
    settings.soundLevel = 1;
    settings.Save(store);
  }
  // A writer that renames a new file over the link would leave a regular file here and the old
  // values in dotfiles.
  EXPECT_TRUE(fs::is_symlink(UserPath(folder)));
  EXPECT_EQ(fs::read_symlink(UserPath(folder)), "../dotfiles/corvent.reg");
  // A second store has nothing in memory, so what it loads must have come through the link from
  // disk.
  ZGFileSettingsManager restarted("Orvane", "Corvent", UserPath(folder), MachinePath(folder));
  CVSettings settings;
  settings.Load(restarted);
  EXPECT_EQ(settings.soundLevel, 1);
  EXPECT_EQ(settings.player1Name, "Ada");
  EXPECT_EQ(Names(folder / "dotfiles"), std::vector<std::string>{"corvent.reg"});
}

TEST(SettingsFaults, AFileChangedOnDiskIsReadAgain) {
  TempFolder folder;
  folder.Write("config/settings.reg", kStoredFile);
  ZGFileSettingsManager store("Orvane", "Corvent", UserPath(folder), MachinePath(folder));
  store.OpenDefault();
  int32_t level = 0;
  ASSERT_EQ(store.GetInt("Sound Level", level), 1);
  EXPECT_EQ(level, 2);
  // Another program replaces the file (a new file, as an atomic writer leaves it).
  folder.Write("config/new.reg",
               "CORVENT SETTINGS STORE 1\n[Software\\Orvane\\Corvent]\n"
               "\"Sound Level\"=dword:00000004\n");
  // The rename swaps in a different file in one step, without the open store being told or its key
  // opened again.
  fs::rename(folder / "config/new.reg", UserPath(folder));
  ASSERT_EQ(store.GetInt("Sound Level", level), 1);
  EXPECT_EQ(level, 4);
  std::string name;
  // The new file has no name in it, and the Ada read earlier must not linger: the content is
  // replaced, not merged.
  EXPECT_EQ(store.GetString("Player 1 Name", name), 0);
}

// The kill test: a game killed in the middle of saving, again and again, leaves either the
// old or the new whole file, and the next start removes what the killed writer left.
TEST(SettingsFaults, KilledDuringSavesLeavesAWholeFileAndNoTemporaryFiles) {
  TempFolder folder;
  const std::string path = UserPath(folder);
  const std::string key = "Software\\Orvane\\Corvent";
  // Each generation writes a large value that spells its number, so a file mixing two
  // generations or cut short shows.
  auto blobOf = [](int generation) {
    // Neighbouring generations use different letters; they repeat after 26, so 1 and 27 both give
    // b. The added zero is the terminator that the stored data carries.
    return std::string(50000, static_cast<char>('a' + generation % 26)) + '\0';
  };
  // Stays -1 until a round finds a finished save.
  int lastSeen = -1;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block: the loop has no end and only the kill stops it, so it
    // cannot run on into the parent's checks.
    if (child == 0) {
      ZGFileSettingsManager store("Orvane", "Corvent", path, MachinePath(folder));
      store.OpenDefault();
      for (int generation = 1;; ++generation) {
        // The update makes one save of both values. If they were saved singly, a kill in between
        // could leave a new number beside an old blob, and the comparison below would fail.
        store.BeginUpdate();
        store.SetInt("Generation", generation);
        // The terminator is cut off again because SetString adds its own.
        store.SetString("Blob", blobOf(generation).substr(0, 50000));
        store.EndUpdate();
      }
    }
    // The delay runs from 5 ms in round 0 to 86 ms in round 9 and then starts over, so the kills
    // land at different points of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 9 * (round % 10)));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that it cannot write while the next store opens.
    waitpid(child, &status, 0);

    // The next start.
    ZGFileSettingsManager store("Orvane", "Corvent", path, MachinePath(folder));
    store.OpenDefault();
    int32_t generation = -1;
    const bool written = store.GetInt("Generation", generation) == 1;
    for (const std::string& name : Names(folder / "config"))
      EXPECT_EQ(name, "settings.reg") << "round " << round << ": a temporary file survived";
    if (!written) {
      // Having no file is fine only as long as no earlier round saw one.
      EXPECT_EQ(lastSeen, -1) << "round " << round << ": a written file went missing";
      continue;
    }
    const ZGRegistryTree tree = ZGRegistryTree::Parse(folder.Read("config/settings.reg"));
    const ZGRegistryValue* blob = tree.FindValue(key, "Blob");
    ASSERT_NE(blob, nullptr) << "round " << round;
    EXPECT_EQ(blob->data, blobOf(generation)) << "round " << round << ": a mixed or cut file";
    // Each child counts from 1 again, so this may fall from round to round; it only records that
    // something was saved.
    lastSeen = generation;
  }
  // Without this the test would pass even if every child died before its first save.
  EXPECT_GT(lastSeen, 0) << "no save finished in any round";
}

}  // namespace
