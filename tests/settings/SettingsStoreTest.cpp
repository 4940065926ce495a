/*
 * Runs the settings store and CVSettings against real files in a temporary folder and pins down
 * what is written, what comes back and which values are refused. The fixture points the XDG
 * variables there before each test, so a store made from two names alone finds its paths below
 * that folder. Values go from CVSettings through Save into settings.reg and return through Load,
 * often on a second store that stands for a restart and can know only what is on disk. Other tests
 * drive the store directly: they open a key first, and the reads, writes and deletes then act on
 * that key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Systems.h"
#include "files/TempFolder.h"
#include "files/ZGFileLE.h"
#include "settings/CVSettings.h"
#include "settings/ZGFileSettingsManager.h"
#include "util/Random.h"

namespace {

// Points the XDG folders at a temporary folder for the test and puts them back after.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // The old values are noted before the first setenv. They are copied into strings because the
  // pointer from getenv may not survive a later change of the environment.
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS"}) {
      const char* old = std::getenv(name);
      // An unset variable is kept apart from an empty one, so that TearDown can remove it rather
      // than leave it set to nothing.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (folder_ / "etc").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  // Relies on SetUp having set the variables. Two stores made here share nothing but the files,
  // which is why a second one can play the part of a restart.
  std::unique_ptr<ZGFileSettingsManager> NewStore() {
    return std::make_unique<ZGFileSettingsManager>("Orvane", "Corvent");
  }
  std::string StorePath() const { return folder_ / "config/Orvane/Corvent/settings.reg"; }
  // Any failure of stat counts as no store, not just a missing file.
  bool StoreExists() const {
    struct stat st {};
    return stat(StorePath().c_str(), &st) == 0;
  }

  // Made with the fixture, so it exists before SetUp uses it and is removed only after TearDown
  // has put the variables back.
  TempFolder folder_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// In the order in which Save writes them, which the first test checks. A newly stored value
// belongs at its place in this list; one left out would go unnoticed.
const char* const kStoredNames[] = {
    "Full Screen",     "Music Off",       "Sound Level",        "Stereo Reversed",
    "Background Mode", "Random Boards",   "Difficulty",         "Repeat Boards",
    "Time Limit",      "Client Port",     "Client Port Offset", "Lobby Port",
    "Last Pack",       "Score Server",    "Score Port",         "Player 2 Active",
    "Player 3 Active", "Player 4 Active", "Player 1 Name",      "Player 2 Name",
    "Player 3 Name",   "Player 4 Name",   "LastBoardSet",       "Last Lobby ID",
    "Last Lobby Name", "Last Lobby Code", "Last Lobby Addr",    "Last Lobby Port",
    "Web Page",        "Steering",        "Submit Scores",
};

}  // namespace

TEST_F(SettingsStoreTest, FirstStartKeepsDefaultsAndSaveWritesEveryValueInOrder) {
  auto store = NewStore();
  CVSettings settings;
  // Load reports success even with no file, and the fields keep their defaults.
  EXPECT_EQ(settings.Load(*store), 1);
  EXPECT_FALSE(StoreExists()) << "reading never creates the store";

  const CVSettings defaults;
  EXPECT_EQ(settings.fullScreen, 1);
  EXPECT_EQ(settings.soundLevel, 3);
  EXPECT_EQ(settings.backgroundMode, 1);
  EXPECT_EQ(settings.difficulty, 1);
  EXPECT_EQ(settings.clientPort, 26121);
  // The offset is drawn at random, so only its range of 0 to 19 can be checked.
  EXPECT_GE(settings.clientPortOffset, 0);
  EXPECT_LT(settings.clientPortOffset, 20);
  EXPECT_EQ(settings.lobbyPort, 25121);
  EXPECT_EQ(settings.lastPack, 7);
  EXPECT_EQ(settings.scoreServer, kDefaultScoreServer);
  EXPECT_EQ(settings.scorePort, 80);
  EXPECT_EQ(settings.submitScores, 0) << "nothing is sent until the player says so";
  EXPECT_EQ(settings.player1Name, "Player1");
  EXPECT_EQ(settings.player4Name, "Player4");
  EXPECT_EQ(settings.lastLobbyId, kDefaultLobbyId);
  EXPECT_EQ(settings.lastLobbyName, "Orvane");
  EXPECT_EQ(settings.lastLobbyAddr, kDefaultLobbyAddress);
  EXPECT_EQ(settings.lastLobbyPort, 25121);

  EXPECT_EQ(settings.Save(*store), 1);
  ASSERT_TRUE(StoreExists());
  struct stat st {};
  stat(StorePath().c_str(), &st);
  // The mask drops the file type bits and leaves the permissions: the file is for its owner alone,
  // and so is its folder below.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  stat((folder_ / "config/Orvane/Corvent").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string text = folder_.Read("config/Orvane/Corvent/settings.reg");
  // Starting from the heading of the section means that the first name must come after it as well.
  size_t previous = text.find("[Software\\Orvane\\Corvent]");
  ASSERT_NE(previous, std::string::npos) << text;
  for (const char* name : kStoredNames) {
    // The quotes and the equals sign make the match exact; otherwise Client Port would also be
    // found inside Client Port Offset.
    const size_t at = text.find(std::string("\"") + name + "\"=");
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, previous) << name << " out of order";
    previous = at;
  }
  EXPECT_NE(text.find("\"Sound Level\"=dword:00000003"), std::string::npos);
  EXPECT_NE(text.find("\"Player 1 Name\"=\"Player1\""), std::string::npos);
}

// The values are chosen away from the defaults, so a field that Save or Load forgets shows up as
// its default. The zero for the last pack and the empty fourth name matter most: they must come
// back as stored and not be taken for missing.
TEST_F(SettingsStoreTest, RoundTripKeepsEveryValue) {
  CVSettings changed;
  changed.fullScreen = 0;
  changed.musicOff = 1;
  changed.soundLevel = 4;
  changed.stereoReversed = 1;
  changed.backgroundMode = 2;
  changed.randomBoards = 1;
  changed.difficulty = 3;
  changed.repeatBoards = 1;
  changed.timeLimit = 5;
  changed.clientPort = 27000;
  changed.clientPortOffset = 19;
  changed.lobbyPort = 25200;
  changed.lastPack = 0;
  changed.scoreServer = "scores.example.org";
  changed.scorePort = 8080;
  changed.submitScores = 1;
  changed.player2Active = changed.player3Active = changed.player4Active = 1;
  changed.player1Name = "Ann";
  changed.player2Name = "B\xE9la";  // an 8-bit name
  changed.player3Name = "C \"quoted\" 100%";
  changed.player4Name = "";
  // This field is not written, so the loaded settings must have it empty.
  changed.spare1 = "not stored";
  changed.lastBoardSet = "Brick Garden";
  changed.lastLobbyId = "01234567-89AB-CDEF-0123-456789ABCDEF";
  changed.lastLobbyName = "Friday Night";
  changed.lastLobbyCode = "KEY";
  changed.lastLobbyAddr = "192.0.2.7";
  changed.lastLobbyPort = 30000;
  // The temporary store is gone at the end of this statement, before the next one reads the file.
  changed.Save(*NewStore());

  auto store = NewStore();
  CVSettings loaded;
  loaded.Load(*store);
  EXPECT_EQ(loaded.fullScreen, 0);
  EXPECT_EQ(loaded.musicOff, 1);
  EXPECT_EQ(loaded.soundLevel, 4);
  EXPECT_EQ(loaded.stereoReversed, 1);
  EXPECT_EQ(loaded.backgroundMode, 2);
  EXPECT_EQ(loaded.randomBoards, 1);
  EXPECT_EQ(loaded.difficulty, 3);
  EXPECT_EQ(loaded.repeatBoards, 1);
  EXPECT_EQ(loaded.timeLimit, 5);
  EXPECT_EQ(loaded.clientPort, 27000);
  EXPECT_EQ(loaded.clientPortOffset, 19);
  EXPECT_EQ(loaded.lobbyPort, 25200);
  EXPECT_EQ(loaded.lastPack, 0);
  EXPECT_EQ(loaded.scoreServer, "scores.example.org");
  EXPECT_EQ(loaded.scorePort, 8080);
  EXPECT_EQ(loaded.submitScores, 1);
  // A sum of 3 stands for all three flags being 1.
  EXPECT_EQ(loaded.player2Active + loaded.player3Active + loaded.player4Active, 3);
  EXPECT_EQ(loaded.player1Name, "Ann");
  EXPECT_EQ(loaded.player2Name, "B\xE9la");
  EXPECT_EQ(loaded.player3Name, "C \"quoted\" 100%");
  EXPECT_EQ(loaded.player4Name, "");
  EXPECT_EQ(loaded.spare1, "");
  EXPECT_EQ(loaded.lastBoardSet, "Brick Garden");
  EXPECT_EQ(loaded.lastLobbyId, "01234567-89AB-CDEF-0123-456789ABCDEF");
  EXPECT_EQ(loaded.lastLobbyName, "Friday Night");
  EXPECT_EQ(loaded.lastLobbyCode, "KEY");
  EXPECT_EQ(loaded.lastLobbyAddr, "192.0.2.7");
  EXPECT_EQ(loaded.lastLobbyPort, 30000);
}

TEST_F(SettingsStoreTest, DeletedValueReturnsToItsDefault) {
  CVSettings settings;
  settings.musicOff = 1;
  settings.Save(*NewStore());

  auto store = NewStore();
  // Deleting acts on the open key, so the key must be opened first.
  store->OpenDefault();
  EXPECT_EQ(store->DeleteValue("MUSIC OFF"), 1) << "value names ignore case";
  // The same value under its other spelling: 0 shows that the first call already removed it.
  EXPECT_EQ(store->DeleteValue("Music Off"), 0);

  CVSettings restarted;
  // A fresh store shows that the delete reached the file and not just memory.
  restarted.Load(*NewStore());
  EXPECT_EQ(restarted.musicOff, 0);
}

TEST_F(SettingsStoreTest, OutOfRangeValuesFallBackToTheirDefaults) {
  struct Case {
    const char* name;
    int32_t stored;
    // A pointer to member lets one loop set and check a different field for each case.
    int32_t CVSettings::*field;
    int32_t expected;
  };
  // The cases sit on both sides of the limits. A port may be 1 to 65535, so 65535 stays while
  // 65536 and 0 give the default. A bad value is not moved to the nearest limit: level 5 becomes
  // 3, not 4.
  const Case cases[] = {
      {"Sound Level", 5, &CVSettings::soundLevel, 3},
      {"Sound Level", -1, &CVSettings::soundLevel, 3},
      {"Sound Level", 0, &CVSettings::soundLevel, 0},
      {"Sound Level", 4, &CVSettings::soundLevel, 4},
      {"Background Mode", 3, &CVSettings::backgroundMode, 1},
      {"Background Mode", 2, &CVSettings::backgroundMode, 2},
      {"Steering", 3, &CVSettings::steering, 0},
      {"Steering", -1, &CVSettings::steering, 0},
      {"Steering", 2, &CVSettings::steering, 2},
      {"Difficulty", 4, &CVSettings::difficulty, 1},
      {"Difficulty", 0, &CVSettings::difficulty, 0},
      {"Time Limit", 6, &CVSettings::timeLimit, 0},
      {"Time Limit", 5, &CVSettings::timeLimit, 5},
      {"Last Pack", 8, &CVSettings::lastPack, 7},
      {"Last Pack", -3, &CVSettings::lastPack, 7},
      {"Client Port", 0, &CVSettings::clientPort, 26121},
      {"Client Port", 65536, &CVSettings::clientPort, 26121},
      {"Lobby Port", 65535, &CVSettings::lobbyPort, 65535},
      {"Lobby Port", -25121, &CVSettings::lobbyPort, 25121},
      {"Score Port", 1, &CVSettings::scorePort, 1},
      {"Score Port", 0, &CVSettings::scorePort, 80},
      {"Last Lobby Port", 100000, &CVSettings::lastLobbyPort, 25121},
  };
  for (const Case& c : cases) {
    auto store = NewStore();
    store->OpenDefault();
    // The store takes any integer, and the limits are applied only in Load. The file carries over
    // from case to case, which does no harm because only the field of the current case is looked
    // at.
    ASSERT_EQ(store->SetInt(c.name, c.stored), 1);
    CVSettings settings;
    settings.*c.field = 2;  // neither the default nor the stored value
    settings.Load(*store);
    EXPECT_EQ(settings.*c.field, c.expected) << c.name << " stored as " << c.stored;
  }
}

TEST_F(SettingsStoreTest, IntegerReadsTakeAnyValueOfAtMostFourBytes) {
  auto store = NewStore();
  store->OpenDefault();
  // A 4-byte string value: three characters and the terminator.
  store->SetString("Sound Level", std::string("\x02\0\0", 3));
  // Three letters and the terminator are the bytes 61 62 63 00, which read lowest first give
  // 0x00636261.
  store->SetString("Text", "abc");
  store->SetString("Long", "abcd");
  // These are the bytes 41 42 43 44, the letters ABCD. Read as a string, the fourth byte is
  // dropped as if it were the terminator.
  store->SetUnsigned("Bits", 0x44434241);
  store->SetFloat("Scale", 0.75f);

  int32_t value = -7;
  EXPECT_EQ(store->GetInt("Text", value), 1);
  EXPECT_EQ(value, 0x00636261);
  EXPECT_EQ(store->GetInt("Long", value), 0) << "five bytes are too many";
  EXPECT_EQ(value, 0x00636261) << "a failed read leaves the output";
  // A missing value and one that is too long are reported alike, with 0.
  EXPECT_EQ(store->GetInt("Missing", value), 0);
  float scale = 0;
  EXPECT_EQ(store->GetFloat("Scale", scale), 1);
  // 0.75 is exact in binary, so comparing for equality is sound.
  EXPECT_EQ(scale, 0.75f);

  std::string text;
  EXPECT_EQ(store->GetString("Bits", text), 1);
  EXPECT_EQ(text, "ABC") << "the last byte is taken as the terminator";

  CVSettings settings;
  settings.Load(*store);
  // Load goes through the same integer read, so the string of bytes 02 00 00 00 set above counts
  // as level 2.
  EXPECT_EQ(settings.soundLevel, 2);
}

TEST_F(SettingsStoreTest, StringsUpTo1024BytesCanBeRead) {
  auto store = NewStore();
  store->OpenDefault();
  // The limit includes the terminator: 1023 characters take 1024 bytes and can be read, while 1024
  // take 1025 and cannot. Writing the longer one is not refused.
  store->SetString("Fits", std::string(1023, 'x'));
  store->SetString("Too Long", std::string(1024, 'y'));
  store->SetString("Empty", "");
  std::string text = "kept";
  EXPECT_EQ(store->GetString("Too Long", text), 0);
  // The text set beforehand shows that a failed read leaves the output alone.
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(store->GetString("Fits", text), 1);
  EXPECT_EQ(text.size(), 1023u);
  // An empty string is a stored value and returns 1, unlike a missing one.
  EXPECT_EQ(store->GetString("Empty", text), 1);
  EXPECT_EQ(text, "");
}

TEST_F(SettingsStoreTest, SubKeysAreListedInOrderAndDeletedWithEverythingBelow) {
  auto store = NewStore();
  std::vector<std::string> names;
  // Opening succeeds although nothing is stored under this key yet, and it creates no file.
  EXPECT_EQ(store->OpenSub("Logins"), 1);
  EXPECT_EQ(store->EnumSubKeys(names), 0);
  EXPECT_TRUE(names.empty());
  // Fails while Logins itself is not stored. Once it is, deleting an unknown name below it
  // succeeds, as seen further down.
  EXPECT_EQ(store->DeleteSubKey("nothing"), 0);
  EXPECT_FALSE(StoreExists()) << "no read or failed delete creates the store";

  // The second and third paths differ only in case, so both land under one key, which keeps the
  // spelling room-a that came first.
  for (const char* room : {"Room-B\\7", "room-a\\3", "Room-A\\12", "Room-C"}) {
    store->OpenSub(std::string("Logins\\") + room);
    ASSERT_EQ(store->SetString("Player Name", room), 1);
  }
  store->OpenSub("Logins");
  store->EnumSubKeys(names);
  EXPECT_EQ(names, (std::vector<std::string>{"room-a", "Room-B", "Room-C"}))
      << "keys keep their first spelling and sort without regard to case";

  names.clear();
  store->OpenSub("LOGINS\\ROOM-A");
  store->EnumSubKeys(names);
  // The names sort as text, not as numbers, so 12 comes before 3.
  EXPECT_EQ(names, (std::vector<std::string>{"12", "3"}));

  store->OpenSub("Logins");
  // Takes the keys 3 and 12 below it along, whichever spelling is used.
  EXPECT_EQ(store->DeleteSubKey("ROOM-A"), 1);
  EXPECT_EQ(store->DeleteSubKey("Room-Z"), 1) << "deleting a missing sub-key is no failure";
  names.clear();
  auto restarted = NewStore();
  restarted->OpenSub("Logins");
  restarted->EnumSubKeys(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Room-B", "Room-C"}));
  restarted->OpenSub("Logins\\room-b\\7");
  std::string name;
  EXPECT_EQ(restarted->GetString("player name", name), 1);
  // The keys beside the deleted one keep their values, and both the key and the value name are
  // found regardless of case.
  EXPECT_EQ(name, "Room-B\\7");
}

TEST_F(SettingsStoreTest, LocalMachineRootIsReadOnlyAndOptional) {
  auto store = NewStore();
  // Picks the root for the calls that follow, until UseCurrentUser switches back.
  store->UseLocalMachine();
  EXPECT_EQ(store->OpenKey("Microsoft", "Windows\\CurrentVersion\\Uninstall\\Tarnwick 2"), 0)
      << "no machine file";

  // The file appears while the store is already in use, and the next OpenKey must find it. It
  // mixes both kinds of line ending and ends in two unreadable lines, which must not cost the good
  // value above them.
  folder_.Write("etc/Orvane/Corvent/machine.reg",
                "CORVENT SETTINGS STORE 1\n"
                "[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnwick 2]\r\n"
                "\"UninstallString\"=\"/opt/tarnwick2/uninstall\"\r\n"
                "garbage line\n\"Broken\"=dword:xyz\n");
  EXPECT_EQ(store->OpenKey("Microsoft", "Windows\\CurrentVersion\\Uninstall\\Tarnwick 2"), 1);
  std::string text;
  EXPECT_EQ(store->GetString("UninstallString", text), 1);
  EXPECT_EQ(text, "/opt/tarnwick2/uninstall");
  int32_t broken = 5;
  // A number that cannot be parsed counts as not stored.
  EXPECT_EQ(store->GetInt("Broken", broken), 0);
  EXPECT_EQ(store->SetInt("New", 1), 0) << "the machine root is never written";
  EXPECT_EQ(store->OpenKey("Microsoft", "Missing"), 0);
  // The failed open just before left no key open, so there is nothing to close; the last line of
  // the test shows the other case.
  EXPECT_EQ(store->CloseKey(), 0);

  store->UseCurrentUser();
  store->OpenDefault();
  // The two roots are separate: a value of the machine file is not seen from the player's root.
  EXPECT_EQ(store->GetString("UninstallString", text), 0);
  EXPECT_EQ(store->SetInt("New", 1), 1);
  EXPECT_EQ(store->CloseKey(), 1);
}

TEST_F(SettingsStoreTest, UserDataFolderIsCreatedBelowXdgDataHome) {
  auto store = NewStore();
  const std::string saves = store->GetUserDataFolder("Saves");
  // The path ends in a slash, so a caller can append a file name directly, as the log test below
  // does.
  EXPECT_EQ(saves, folder_ / "data/Orvane/Corvent/Saves/");
  struct stat st {};
  // Asking for the folder is enough to create it.
  ASSERT_EQ(stat(saves.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(store->GetUserDataFolder(""), folder_ / "data/Orvane/Corvent/");
  // A slash that is already there is not doubled.
  EXPECT_EQ(store->GetUserDataFolder("GameRooms/"), folder_ / "data/Orvane/Corvent/GameRooms/");
}

TEST_F(SettingsStoreTest, ImpossibleStoredStringLengthIsLogged) {
  auto store = NewStore();
  const std::string before = LogFile();
  // Asking for the folder also creates it, so the log file has a place to go.
  SetLogFile(store->GetUserDataFolder("") + "log.txt");
  // The first four bytes are the length, lowest first, and say 16, but only two characters follow.
  // The size 6 is given because the literal contains zeros.
  folder_.Write("bad.bin", std::string("\x10\0\0\0ab", 6));
  std::FILE* handle = std::fopen((folder_ / "bad.bin").c_str(), "rb");
  ZGFileLE file(handle);
  EXPECT_EQ(file.ReadString(), "");
  std::fclose(handle);
  // Put back before the check, so that later tests log where they did before.
  SetLogFile(before);
  EXPECT_EQ(folder_.Read("data/Orvane/Corvent/log.txt"),
            "Error Loading String. Unable to Allocated Memory. (Len: 16)\r\n");
}

TEST_F(SettingsStoreTest, ClientPortOffsetIsDrawnOnceAndAStoredOneWins) {
  // Each run draws its own offset from the generator it is given, once.
  ZGRandom random;
  random.Seed(11);
  // A second generator with the same seed foretells the first draw without using up a number of
  // the one under test.
  ZGRandom reference;
  reference.Seed(11);
  CVSettings settings;
  settings.DrawClientPortOffset(random);
  EXPECT_EQ(settings.clientPortOffset, static_cast<int32_t>(reference.Int(20)));
  const int32_t drawn = settings.clientPortOffset;
  // Drawing again must change nothing; with 20 possible offsets, 50 fresh draws would almost
  // surely end on another one.
  for (int i = 0; i < 50; ++i) settings.DrawClientPortOffset(random);
  EXPECT_EQ(settings.clientPortOffset, drawn);
  auto store = NewStore();
  settings.Load(*store);
  // Load leaves the field as it was when the store has no value, so the drawn offset survives.
  EXPECT_EQ(settings.clientPortOffset, drawn) << "nothing stored yet";

  // Once stored, the value from the store replaces the drawn one.
  CVSettings saved;
  // Adding 7 modulo 20 stays in range and cannot give the drawn number again: 15 becomes 2.
  saved.clientPortOffset = (drawn + 7) % 20;
  saved.Save(*store);
  CVSettings restarted;
  // The draw comes before Load, so the stored value has something to replace.
  restarted.DrawClientPortOffset(random);
  restarted.Load(*NewStore());
  EXPECT_EQ(restarted.clientPortOffset, (drawn + 7) % 20);
}
