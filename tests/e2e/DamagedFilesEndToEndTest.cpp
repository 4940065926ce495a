// The real program, headless, started over files the player cannot lose: a damaged
// settings file or score table is kept aside with its bytes, the player is told, and what
// could be read is what the screens show; a file that cannot be read is told in the log too.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/CVStdHighScore.h"
#include "settings/ZGRegistryTree.h"
#include "support/ShotCompare.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "CORVENT SETTINGS STORE 1\n[Software\\Orvane\\Corvent]\n";
const std::string kValues =
    "\"Music Off\"=dword:00000001\n\"Full Screen\"=dword:00000000\n\"Player 1 Name\"=\"Ada\"\n";

class DamagedFilesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(CORVENT_BINARY_DIR) / "data" / "common.zga"))
      GTEST_SKIP() << "no data folder";
    dir_ = fs::temp_directory_path() / ("corvent-e2e-damaged-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(Config() / "settings.reg", fs::perms::owner_all, ignored);
    fs::remove_all(dir_);
  }

  fs::path Home(const std::string& run) const { return dir_ / run; }
  fs::path Config(const std::string& run = "damaged") const {
    return Home(run) / "Orvane" / "Corvent";
  }
  static void PutFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void PutSettings(const std::string& run, const std::string& bytes) {
    PutFile(Config(run) / "settings.reg", bytes);
  }
  // The real program in the run's own folders, bounded in time (a blocked game fails the
  // run), with `arguments` after --headless; `prefix` goes before the program.
  int RunGame(const std::string& run, const std::string& arguments,
              const std::string& prefix = "") {
    const std::string home = Home(run).string();
    const std::string command =
        "cd '" + home + "' && XDG_CONFIG_HOME='" + home + "' XDG_DATA_HOME='" + home +
        "' CORVENT_COMMON_DATA_HOME= " + prefix +
        " timeout 120 '" CORVENT_BINARY_DIR "/corvent' --headless " + arguments + " > err.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int RunScene(const std::string& run, const std::string& scene, const std::string& script) {
    PutFile(Home(run) / "script.txt", script);
    return RunGame(run, "--scene " + scene + " --script script.txt");
  }
  std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
  }
  static std::vector<fs::path> CopiesOf(const fs::path& path) {
    std::vector<fs::path> copies;
    const std::string prefix = path.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path());
    return copies;
  }
  // The settings menu, opened by clicking its button on the main menu. `prefix` runs the
  // game without the right to read files of any mode, as a player has.
  int Run(const std::string& run, const std::string& prefix = "") {
    return RunGame(run, "--script '" CORVENT_SOURCE_DIR "/tests/e2e/menus-restart.txt'", prefix);
  }
  std::string Read(const fs::path& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
  }
  std::vector<fs::path> DamagedCopies(const std::string& run) {
    return CopiesOf(Config(run) / "settings.reg");
  }

  fs::path dir_;
};

TEST_F(DamagedFilesEndToEnd, AGarbageSettingsFileIsKeptAsideToldAndItsReadableValuesStay) {
  // The same settings once whole and once with garbage between the values.
  PutSettings("whole", kHeader + kValues);
  const std::string garbage = kHeader + "\x7f\x45LF\x02\x01\x01 garbage\n" + kValues +
                              "\"Sound Level\"=dword:0000000\x01\x03\x1b[\xff\xfe\n\0\0\0";
  PutSettings("damaged", garbage);
  ASSERT_EQ(Run("whole"), 0);
  ASSERT_EQ(Run("damaged"), 0);

  // Kept aside byte for byte, and the player told where.
  const std::vector<fs::path> copies = DamagedCopies("damaged");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Read(copies[0]), garbage);
  const std::string told = Read(Home("damaged") / "err.txt");
  EXPECT_NE(told.find("was damaged; it is kept as " + copies[0].string()), std::string::npos)
      << told;
  const std::string log = Read(Home("damaged") / "Orvane" / "Corvent" / "log.txt");
  EXPECT_NE(log.find("was damaged; it is kept as " + copies[0].string()), std::string::npos) << log;
  EXPECT_EQ(Read(Home("whole") / "err.txt").find("damaged"), std::string::npos);

  // The settings menu shows the music off, as the whole file does.
  const ZGScreenshot whole = ReadShotOrFail((Home("whole") / "settings-restart.png").string());
  const ZGScreenshot damaged = ReadShotOrFail((Home("damaged") / "settings-restart.png").string());
  ASSERT_EQ(whole.width, 640);
  EXPECT_EQ(DifferingPixels(whole, damaged, ZGRect{0, 640, 0, 480}), 0);

  // The file is whole again and keeps every value that could be read.
  bool isDamaged = true;
  const ZGRegistryTree tree =
      ZGRegistryTree::Parse(Read(Config("damaged") / "settings.reg"), &isDamaged);
  EXPECT_FALSE(isDamaged);
  const std::string key = "Software\\Orvane\\Corvent";
  ASSERT_NE(tree.FindValue(key, "Player 1 Name"), nullptr);
  EXPECT_EQ(tree.FindValue(key, "Player 1 Name")->data, std::string("Ada\0", 4));
  ASSERT_NE(tree.FindValue(key, "Music Off"), nullptr);
  EXPECT_EQ(tree.FindValue(key, "Music Off")->data, std::string("\1\0\0\0", 4));
  ASSERT_NE(tree.FindValue(key, "Sound Level"), nullptr);
  EXPECT_EQ(tree.FindValue(key, "Sound Level")->data, std::string("\3\0\0\0", 4))
      << "the unreadable value is back to its default";
}

TEST_F(DamagedFilesEndToEnd, ASettingsFileThatCannotBeReadIsToldOnStandardErrorAndInTheLog) {
  PutSettings("damaged", kHeader + kValues);
  chmod((Config() / "settings.reg").c_str(), 0);
  // Root reads files of any mode: the game runs without that right.
  const std::string prefix =
      geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search,-fowner --" : "";
  ASSERT_EQ(Run("damaged", prefix), 0);
  const std::string told = Read(Home("damaged") / "err.txt");
  const std::string log = Read(Config() / "log.txt");
  for (const std::string& text : {told, log})
    EXPECT_NE(text.find("settings file " + (Config() / "settings.reg").string() +
                        " cannot be read (Permission denied)"),
              std::string::npos)
        << text;
  chmod((Config() / "settings.reg").c_str(), 0600);
  EXPECT_EQ(Read(Config() / "settings.reg"), kHeader + kValues) << "left as it was";
}

// The high scores opened from the start, over a table with one byte changed: the table
// selected first ("Ashfall", pack 6).
TEST_F(DamagedFilesEndToEnd, AScoreTableWithOneChangedByteIsKeptAsideToldAndItsEntriesStay) {
  const fs::path folder = Config();
  fs::create_directories(folder);
  const char* names[] = {"Marta", "Tobias", "Ingrid", "Kai", "Nadia",
                         "Ruben", "Lena",   "Otto",   "Sam", "Vera"};
  ZGHighScoreTable table;
  for (int i = 0; i < 10; ++i) {
    CVStdHighScore e;
    e.name = names[i];
    e.score = 100000u - 9000u * static_cast<uint32_t>(i);
    e.boardsReached = 10 - i;
    table.Insert(e, false);
  }
  std::vector<uint8_t> bytes = table.SaveBytes();
  bytes[bytes.size() / 2] ^= 0x40;
  const std::string damaged(bytes.begin(), bytes.end());
  const fs::path path = folder / ScoreFileBaseName("Ashfall");
  PutFile(path, damaged);

  const std::string script =
      "1300 screenshot told.png\n"
      "+100 click 320 319\n"  // the message's OK
      "+300 screenshot table.png\n";
  ASSERT_EQ(RunScene("damaged", "highscores", script), 0);

  const std::vector<fs::path> copies = CopiesOf(path);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Read(copies[0]), damaged) << "kept byte for byte";
  const std::string told = Read(Home("damaged") / "err.txt");
  EXPECT_NE(told.find("was damaged. It is kept beside it as \"" + copies[0].filename().string() +
                      "\"; 10 entries could still be read"),
            std::string::npos)
      << told;

  // The box stands over the table, and goes with OK; then the ten rows show.
  const ZGScreenshot withBox = ReadShotOrFail((Home("damaged") / "told.png").string());
  const ZGScreenshot rows = ReadShotOrFail((Home("damaged") / "table.png").string());
  EXPECT_GT(DifferingPixels(withBox, rows, ZGRect{170, 470, 140, 340}), 5000);
  int lettered = 0;
  for (int row = 0; row < 10; ++row)
    for (int x = 34; x < 216; ++x)  // the name column
      for (int y = 227 + 15 * row - 1; y < 227 + 15 * row + 13; ++y) {
        const uint16_t p = rows.At(x, y);
        lettered += ((p >> 10) & 31) >= 24 && ((p >> 5) & 31) >= 24;
      }
  EXPECT_GT(lettered, 10 * 20) << "every row shows a name";

  // The file is whole again, with every entry.
  ZGHighScoreTable reread;
  CVStdHighScore prototype;
  ASSERT_TRUE(reread.LoadBytes(ReadBytes(path), prototype));
  ASSERT_EQ(reread.Size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(reread.At(i).name, names[i]);
}

// FIFOs where the log, the remembered logins and an archive of the data folder belong:
// the game starts as it does without them (a bounded run: a blocked game fails it).
TEST_F(DamagedFilesEndToEnd, FifosInPlaceOfItsFilesDoNotStopTheGame) {
  const std::string script = "1300 screenshot main.png\n";
  for (const std::string run : {"plain", "fifos"}) {
    fs::create_directories(Home(run) / "data");
    for (const auto& entry : fs::directory_iterator(fs::path(CORVENT_BINARY_DIR) / "data"))
      fs::create_symlink(entry.path(), Home(run) / "data" / entry.path().filename());
    fs::create_directories(Config(run) / "GameRooms");
  }
  for (const fs::path& fifo : {Home("fifos") / "data" / "extra.zga", Config("fifos") / "log.txt",
                               Config("fifos") / "GameRooms" / "logins"})
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string run : {"plain", "fifos"}) {
    PutFile(Home(run) / "script.txt", script);
    ASSERT_EQ(RunGame(run, "--data '" + (Home(run) / "data").string() + "' --script script.txt"), 0)
        << run << ": " << Read(Home(run) / "err.txt");
  }
  EXPECT_NE(Read(Home("fifos") / "err.txt")
                .find("the log " + (Config("fifos") / "log.txt").string() +
                      " cannot be written (it is not a regular file)"),
            std::string::npos);
  const ZGScreenshot plain = ReadShotOrFail((Home("plain") / "main.png").string());
  const ZGScreenshot fifos = ReadShotOrFail((Home("fifos") / "main.png").string());
  ASSERT_EQ(plain.width, 640);
  EXPECT_EQ(DifferingPixels(plain, fifos, ZGRect{0, 640, 0, 480}), 0) << "the same main menu";
}

// Leftovers of writers killed mid-write, named as the game names its temporary files: one
// whose writer is gone, one older than a minute. Files of other names stay.
std::vector<fs::path> PlantLeftovers(const fs::path& folder, const std::string& target) {
  fs::create_directories(folder);
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::vector<fs::path> leftovers = {
      folder / (target + ".tmp-" + std::to_string(child) + "-Ab3dE9"),
      folder / (target + ".tmp-" + std::to_string(getpid()) + "-zZ09aB")};
  for (const fs::path& path : leftovers) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("half a file", f);
    std::fclose(f);
  }
  const time_t old = time(nullptr) - 3600;
  const timeval times[2] = {{old, 0}, {old, 0}};
  utimes(leftovers[1].c_str(), times);
  std::fclose(std::fopen((folder / (target + ".tmp-notes")).c_str(), "wb"));
  return leftovers;
}

TEST_F(DamagedFilesEndToEnd, AStartRemovesTheTemporaryFilesOfKilledWritersInEveryFolder) {
  const fs::path data = Config();
  std::vector<fs::path> leftovers;
  for (const auto& [folder, target] :
       std::vector<std::pair<fs::path, std::string>>{{data / "Replays", "index.txt"},
                                                     {data / "GameRooms", "logins"},
                                                     {data / "GameRooms", "Room.cvl"},
                                                     {data, "Sandbox.cvs"}}) {
    const std::vector<fs::path> planted = PlantLeftovers(folder, target);
    leftovers.insert(leftovers.end(), planted.begin(), planted.end());
  }
  PutFile(Home("damaged") / "script.txt", "500 screenshot main.png\n");
  ASSERT_EQ(RunGame("damaged", "--script script.txt"), 0) << Read(Home("damaged") / "err.txt");
  for (const fs::path& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(data / "Replays" / "index.txt.tmp-notes")) << "not a name of ours";
  EXPECT_TRUE(fs::exists(data / "GameRooms" / "logins.tmp-notes"));
}

// A loopback UDP port no one uses now, as the kernel picks one.
int UnusedUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

TEST_F(DamagedFilesEndToEnd, TheRoomHostRemovesWhatAKilledRoomSaveLeft) {
  const fs::path rooms = Home("room") / "GameRooms";
  const std::vector<fs::path> leftovers =
      PlantLeftovers(rooms, "5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5.cvl");
  // Hosted for a moment, then stopped as an operator stops it.
  const std::string command =
      "timeout -s INT 1 '" CORVENT_BINARY_DIR "/tools/room/corvent-room' --data '" +
      Home("room").string() + "' --port " + std::to_string(UnusedUdpPort()) +
      " --log-level quiet > '" + Home("room").string() + "/err.txt' 2>&1";
  std::system(command.c_str());
  for (const fs::path& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(rooms / "5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5.cvl.tmp-notes"));
}

}  // namespace
