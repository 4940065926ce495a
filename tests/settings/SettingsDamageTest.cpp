// A settings file that is damaged (garbage, cut short) keeps what the player had: the
// damaged bytes are kept aside beside it, the player is told, every value that can still
// be read stays, and the file is whole again after the start. A folder that cannot be
// written is told too, and the changes wait in memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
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

const std::string kWhole =
    "CORVENT SETTINGS STORE 1\n"
    "\n[Software]\n"
    "\n[Software\\Orvane]\n"
    "\n[Software\\Orvane\\Corvent]\n"
    "\"Sound Level\"=dword:00000002\n"
    "\"Player 1 Name\"=\"Ada\"\n"
    "\"Music Off\"=dword:00000001\n";

struct DamageCase {
  const char* name;
  std::string bytes;
  int soundLevel;           // what the start reads
  const char* player1Name;  // likewise
  int musicOff;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

const DamageCase kDamages[] = {
    {"GarbageLinesBetweenValues",
     "CORVENT SETTINGS STORE 1\n[Software\\Orvane\\Corvent]\n\"Sound Level\"=dword:00000002\n"
     "\x01\x02garbage \xff\xfe\n\"Player 1 Name\"=\"Ada\"\n\"Music Off\"=dword:zz\n",
     2, "Ada", 0},
    {"CutInHalf", kWhole.substr(0, kWhole.find("\"Player") + 8), 2, "Player1", 0},
    {"CutInTheLastValue", kWhole.substr(0, kWhole.size() - 4), 2, "Ada", 0},
    {"NoHeader", kWhole.substr(25), 2, "Ada", 1},
    {"AllGarbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 3, "Player1", 0},
};

class SettingsDamage : public ::testing::TestWithParam<DamageCase> {};

std::vector<std::string> DamagedCopies(const std::string& folder) {
  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("settings.reg.damaged-", 0) == 0) copies.push_back(entry.path().string());
  }
  return copies;
}

TEST_P(SettingsDamage, IsKeptAsideToldAndItsReadableValuesStay) {
  const DamageCase& c = GetParam();
  TempFolder folder;
  folder.Write("config/settings.reg", c.bytes);
  const std::string path = folder / "config/settings.reg";
  LogCapture log;
  ::testing::internal::CaptureStderr();
  std::vector<std::string> notices;
  {
    ZGFileSettingsManager store("Orvane", "Corvent", path, folder / "etc/machine.reg");
    store.SetNoticeHandler([&](const std::string& text) { notices.push_back(text); });
    CVSettings settings;
    settings.Load(store);
    EXPECT_EQ(settings.soundLevel, c.soundLevel);
    EXPECT_EQ(settings.player1Name, c.player1Name);
    EXPECT_EQ(settings.musicOff, c.musicOff);
    settings.Save(store);
  }
  const std::string told = ::testing::internal::GetCapturedStderr();

  const std::vector<std::string> copies = DamagedCopies(folder / "config");
  ASSERT_EQ(copies.size(), 1u) << told;
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(copies[0], kept));
  EXPECT_EQ(kept, c.bytes) << "kept byte for byte";
  struct stat info;
  ASSERT_EQ(stat(copies[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  for (const std::string& text : {told, log.Text()}) {
    EXPECT_NE(text.find("was damaged"), std::string::npos) << text;
    EXPECT_NE(text.find(copies[0]), std::string::npos) << text;
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(copies[0]), std::string::npos);

  // The file is whole again and holds what was read.
  bool damaged = true;
  const ZGRegistryTree tree = ZGRegistryTree::Parse(folder.Read("config/settings.reg"), &damaged);
  EXPECT_FALSE(damaged) << folder.Read("config/settings.reg");
  const ZGRegistryValue* name = tree.FindValue("Software\\Orvane\\Corvent", "Player 1 Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->data, std::string(c.player1Name) + '\0');

  // The next start finds nothing to tell and keeps no second copy.
  ::testing::internal::CaptureStderr();
  {
    ZGFileSettingsManager store("Orvane", "Corvent", path, folder / "etc/machine.reg");
    CVSettings settings;
    settings.Load(store);
    EXPECT_EQ(settings.player1Name, c.player1Name);
    settings.Save(store);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(DamagedCopies(folder / "config").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsDamage, ::testing::ValuesIn(kDamages), CaseName());

TEST(SettingsDamageFaults, AWholeFileWrittenByTheStoreIsNotDamaged) {
  TempFolder folder;
  {
    ZGFileSettingsManager store("Orvane", "Corvent", folder / "settings.reg", folder / "m.reg");
    CVSettings settings;
    settings.player1Name = "a \"quoted\" [name] 100%";
    settings.Save(store);
  }
  bool damaged = true;
  ZGRegistryTree::Parse(folder.Read("settings.reg"), &damaged);
  EXPECT_FALSE(damaged);
  ZGRegistryTree::Parse("", &damaged);
  EXPECT_FALSE(damaged) << "an empty file holds nothing to lose";
}

// A settings folder the game cannot write: while the fault lasts, every change is kept.
struct WriteFault {
  const char* name;
  void (*begin)(const TempFolder& folder);
  void (*end)(const TempFolder& folder);
};

void PrintTo(const WriteFault& c, std::ostream* os) {
  *os << c.name;
}

// A full disk, for anyone (root too): no file may grow beyond a few bytes.
rlimit g_savedLimit;
void FillDisk(const TempFolder&) {
  signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &g_savedLimit);
  rlimit small = g_savedLimit;
  small.rlim_cur = 2048;
  setrlimit(RLIMIT_FSIZE, &small);
}
void EmptyDisk(const TempFolder&) {
  setrlimit(RLIMIT_FSIZE, &g_savedLimit);
  signal(SIGXFSZ, SIG_DFL);
}

const WriteFault kWriteFaults[] = {
    // Read-only for the player: a folder of another user (the game would make a read-only
    // folder of the player's own writable again).
    {"ReadOnlyFolder", [](const TempFolder& f) { chown((f / "config").c_str(), 65534, 65534); },
     [](const TempFolder& f) { chown((f / "config").c_str(), geteuid(), getegid()); }},
    {"FullDisk", FillDisk, EmptyDisk},
};

class SettingsWriteFault : public ::testing::TestWithParam<WriteFault> {};

// The player is told once, the session keeps the changes, and they are saved once the
// folder can be written again.
TEST_P(SettingsWriteFault, IsToldAndTheChangesWaitInMemory) {
  const WriteFault& c = GetParam();
  TempFolder folder;
  // Bigger than what standard error and the log are told, so that only it meets a full disk.
  folder.Write("config/settings.reg", kWhole + "\"Filler\"=\"" + std::string(4000, 'x') + "\"\n");
  const std::string before = folder.Read("config/settings.reg");
  const std::string path = folder / "config/settings.reg";
  if (std::string(c.name) == "ReadOnlyFolder" && geteuid() != 0)
    GTEST_SKIP() << "only root can give the folder to another user";
  LogCapture log;
  std::vector<std::string> notices;
  ZGFileSettingsManager store("Orvane", "Corvent", path, folder / "etc/machine.reg");
  store.SetNoticeHandler([&](const std::string& text) { notices.push_back(text); });
  store.OpenDefault();
  ::testing::internal::CaptureStderr();
  {
    WithoutFileOverride unprivileged;
    c.begin(folder);
    EXPECT_EQ(store.SetInt("Music Off", 0), 1);
    EXPECT_EQ(store.SetString("Player 1 Name", "Grace"), 1);
    int32_t musicOff = 1;
    EXPECT_EQ(store.GetInt("Music Off", musicOff), 1);
    EXPECT_EQ(musicOff, 0) << "the session goes on with its change";
    c.end(folder);
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(folder.Read("config/settings.reg"), before) << "the file is untouched";
  EXPECT_NE(told.find("could not be saved to " + path), std::string::npos) << told;
  EXPECT_EQ(told.find('\n'), told.size() - 1) << "told once: " << told;
  EXPECT_NE(log.Text().find("could not be saved"), std::string::npos);
  EXPECT_EQ(notices.size(), 1u);

  // Writable again: the next write saves every change.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(store.SetInt("Sound Level", 1), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("can be written again"),
            std::string::npos);
  const ZGRegistryTree tree = ZGRegistryTree::Parse(folder.Read("config/settings.reg"));
  const std::string key = "Software\\Orvane\\Corvent";
  ASSERT_NE(tree.FindValue(key, "Player 1 Name"), nullptr);
  EXPECT_EQ(tree.FindValue(key, "Player 1 Name")->data, std::string("Grace\0", 6));
  ASSERT_NE(tree.FindValue(key, "Music Off"), nullptr);
  EXPECT_EQ(tree.FindValue(key, "Music Off")->data, std::string("\0\0\0\0", 4));
  ASSERT_NE(tree.FindValue(key, "Sound Level"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsWriteFault, ::testing::ValuesIn(kWriteFaults), CaseName());

}  // namespace
