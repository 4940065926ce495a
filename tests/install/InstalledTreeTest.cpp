// Installs the build with `cmake --install` into a temporary prefix and checks the tree as
// a player, a desktop and a host meet it: the programs, the data the game finds from its
// installed place, the desktop entry, icons and metadata (validated by the desktop's own
// tools), the manual pages against each program's --help, and that the game run from the
// installed tree writes only to the per-user folders.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/ArchiveEntries.h"
#include "support/CaseName.h"
#include "support/ScreenshotReader.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status = -1;     // the exit code, -1 when the command did not exit normally
  std::string output;  // standard output and standard error together
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quote(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool HaveTool(const char* tool) {
  return RunCommand(std::string("command -v ") + tool).status == 0;
}

// Every file and folder under `root` with its size, mode and change time: two equal
// snapshots mean nothing under `root` was created, removed, written or changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    entries[fs::relative(entry.path(), root).string()] =
        std::to_string(st.st_size) + " " + std::to_string(st.st_mode) + " " +
        std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
        std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  }
  return entries;
}

// A PNG read with its alpha channel (the screenshot reader drops it).
struct RgbaPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint8_t Alpha(uint32_t x, uint32_t y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

bool ReadRgba(const fs::path& path, RgbaPicture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(CORVENT_BINARY_DIR) / "data" / "common.zga"))
      GTEST_SKIP() << "no data folder";
    dir_ = fs::temp_directory_path() / ("corvent-install-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    prefix_ = dir_ / "prefix";
    home_ = dir_ / "home";
    fs::create_directories(home_);
    const CommandResult install =
        RunCommand(std::string(Quote(CORVENT_CMAKE_COMMAND)) + " --install " +
                   Quote(CORVENT_BINARY_DIR) + " --prefix " + Quote(prefix_));
    ASSERT_EQ(install.status, 0) << install.output;
  }
  void TearDown() override {
    if (dir_.empty()) return;
    // Give write access back (a read-only tree cannot be removed by a normal user).
    RunCommand("chmod -R u+w " + Quote(dir_));
    fs::remove_all(dir_);
  }

  // Runs an installed program from the home folder, with the per-user folders inside it.
  CommandResult RunInstalled(const std::string& program, const std::string& arguments) {
    return RunCommand("cd " + Quote(home_) + " && HOME=" + Quote(home_) + " XDG_CONFIG_HOME=" +
                      Quote(home_ / "config") + " XDG_DATA_HOME=" + Quote(home_ / "data") +
                      " CORVENT_COMMON_DATA_HOME=" + Quote(home_ / "data") + " " +
                      Quote(prefix_ / "bin" / program) + " " + arguments);
  }

  std::string Read(const fs::path& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text)) << path;
    return text;
  }

  static std::string AppId() { return CORVENT_APP_ID; }

  fs::path dir_, prefix_, home_;
};

TEST_F(InstalledTree, HoldsTheProgramsDataAndDesktopFilesWhereLinuxLooksForThem) {
  for (const char* program : {"corvent", "corvent-room", "corvent-master", "corvent-autoplay"}) {
    const fs::path path = prefix_ / "bin" / program;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(::access(path.c_str(), X_OK), 0) << path;
  }
  for (const char* file : {"common.zga", "boards.zga", "help.zga", "config.cfg"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "share" / "corvent" / file)) << file;
  EXPECT_FALSE(fs::exists(prefix_ / "share" / "corvent" / ".corvent-data"))
      << "the generator's marker is not part of the data";
  EXPECT_FALSE(fs::is_empty(prefix_ / "share" / "corvent" / "music"));

  const fs::path share = prefix_ / "share";
  EXPECT_TRUE(fs::is_regular_file(share / "applications" / (AppId() + ".desktop")));
  EXPECT_TRUE(fs::is_regular_file(share / "metainfo" / (AppId() + ".metainfo.xml")));
  for (const char* page : {"man6/corvent.6.gz", "man6/corvent-room.6.gz",
                           "man6/corvent-autoplay.6.gz", "man8/corvent-master.8.gz"})
    EXPECT_TRUE(fs::is_regular_file(share / "man" / page)) << page;
  const fs::path doc = share / "doc" / "corvent";
  for (const char* file :
       {"copyright", "changelog.gz", "examples/corvent-room.service",
        "examples/corvent-master.service", "screenshots/main-menu.png", "screenshots/game-menu.png",
        "screenshots/game-play.png", "screenshots/game-powerups.png", "screenshots/lobby.png"})
    EXPECT_TRUE(fs::is_regular_file(doc / file)) << file;
}

TEST_F(InstalledTree, IconsComeInEveryHicolorSizeWithTransparentCornersAndAsSvg) {
  const fs::path hicolor = prefix_ / "share" / "icons" / "hicolor";
  for (uint32_t size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u}) {
    SCOPED_TRACE(size);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    RgbaPicture icon;
    ASSERT_TRUE(ReadRgba(hicolor / folder / "apps" / (AppId() + ".png"), icon));
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    EXPECT_EQ(icon.Alpha(0, 0), 0);
    EXPECT_EQ(icon.Alpha(size - 1, size - 1), 0);
    EXPECT_EQ(icon.Alpha(size / 2, size / 2), 255);
  }
  const std::string svg = Read(hicolor / "scalable" / "apps" / (AppId() + ".svg"));
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST_F(InstalledTree, TheDesktopEntryIsValidAndStartsTheInstalledGame) {
  ASSERT_TRUE(HaveTool("desktop-file-validate"))
      << "desktop-file-validate is missing (scripts/install-deps.sh installs desktop-file-utils)";
  const fs::path entry = prefix_ / "share" / "applications" / (AppId() + ".desktop");
  const CommandResult check = RunCommand("desktop-file-validate " + Quote(entry));
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output, "");
  const std::string text = Read(entry);
  EXPECT_NE(text.find("\nExec=" + (prefix_ / "bin" / "corvent").string() + "\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nIcon=" + AppId() + "\n"), std::string::npos) << text;
}

TEST_F(InstalledTree, TheMetadataIsValidAndItsScreenshotsAreInstalled) {
  ASSERT_TRUE(HaveTool("appstreamcli"))
      << "appstreamcli is missing (scripts/install-deps.sh installs appstream)";
  const fs::path metainfo = prefix_ / "share" / "metainfo" / (AppId() + ".metainfo.xml");
  const CommandResult check = RunCommand("appstreamcli validate --no-net " + Quote(metainfo));
  EXPECT_EQ(check.status, 0) << check.output;

  // Every screenshot the metadata names is one of the installed real screenshots, which
  // the project's page publishes.
  const std::string text = Read(metainfo);
  const std::regex image("<image[^>]*>[^<]*/screenshots/([a-z-]+\\.png)</image>");
  int count = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), image);
       it != std::sregex_iterator(); ++it, ++count) {
    const fs::path shot = prefix_ / "share" / "doc" / "corvent" / "screenshots" / (*it)[1].str();
    ZGScreenshot picture;
    std::string error;
    ASSERT_TRUE(ReadScreenshot(shot.string(), picture, error)) << shot << ": " << error;
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
  }
  EXPECT_GE(count, 2);
  EXPECT_LE(count, 3);
}

TEST_F(InstalledTree, TheGameRunsFromAReadOnlyTreeAndWritesOnlyToThePerUserFolders) {
  // The main menu, the music turned off with F5 (a saved setting), then a standard game
  // started, played a little and left with Escape and "Yes" (a saved game).
  std::ofstream(home_ / "menu.txt") << "0 move 320 240\n"
                                       "1300 screenshot menu.png\n"
                                       "1400 key f5\n"
                                       "1500 click 320 167\n"
                                       "3000 click 430 322\n"
                                       "4600 click 320 300\n"
                                       "+300 move 200 300\n"
                                       "+300 move 400 300\n"
                                       "+500 key escape\n"
                                       "+300 key y\n"
                                       "+1500 end\n";
  ASSERT_EQ(RunCommand("chmod -R a-w " + Quote(prefix_)).status, 0);
  const auto before = Snapshot(prefix_);

  const CommandResult run = RunInstalled("corvent", "--headless --script menu.txt");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "") << "the installed game found all of its data";

  ZGScreenshot menu;
  std::string error;
  ASSERT_TRUE(ReadScreenshot((home_ / "menu.png").string(), menu, error)) << error;
  int drawn = 0;
  for (int32_t y = 22; y < 364; ++y)
    for (int32_t x = 100; x < 540; ++x) drawn += menu.At(x, y) != 0;
  EXPECT_GT(drawn, 45000) << "the title and the menu buttons are drawn";

  // Nothing beside the program or in the data changed; the settings, the log and the
  // saved game went to the per-user folders.
  EXPECT_EQ(Snapshot(prefix_), before);
  EXPECT_NE(Read(home_ / "config" / "Orvane" / "Corvent" / "settings.reg")
                .find("\"Music Off\"=dword:00000001"),
            std::string::npos);
  const fs::path userData = home_ / "data" / "Orvane" / "Corvent";
  EXPECT_TRUE(fs::is_regular_file(userData / "log.txt"));
  EXPECT_TRUE(fs::is_regular_file(userData / "Corvent.sav"));
}

// A player's own board set, in the per-user board folder, is listed and played although the
// installed tree is read-only: here the tree ships without "Brickworks", which the player
// has put into ~/.local/share/Orvane/Corvent/boards.
TEST_F(InstalledTree, ABoardSetInThePerUserBoardFolderIsListedAndPlayed) {
  const fs::path userBoards = home_ / "data" / "Orvane" / "Corvent" / "boards";
  ASSERT_TRUE(TakeOutOfArchive(
      prefix_ / "share" / "corvent" / "boards.zga",
      [](const std::string& name) { return name.rfind("Boards/Brickworks.", 0) == 0; },
      userBoards));
  ASSERT_TRUE(fs::is_regular_file(userBoards / "Brickworks.bds"));
  // The list's rows take no click: the arrow key moves down to the set, the last of the pack.
  std::ofstream(home_ / "own.txt") << "0 move 320 240\n"
                                      "1300 click 70 78\n"
                                      "1400 key down\n1450 key down\n1500 key down\n"
                                      "1550 key down\n1600 key down\n"
                                      "2500 screenshot own-menu.png\n"
                                      "2600 click 430 322\n"
                                      "4200 screenshot own-game.png\n"
                                      "5300 key escape\n"
                                      "+300 click 262 296\n"
                                      "+1500 end\n";
  ASSERT_EQ(RunCommand("chmod -R a-w " + Quote(prefix_)).status, 0);
  const CommandResult run =
      RunInstalled("corvent", "--headless --scene stdgamemenu --script own.txt");
  ASSERT_EQ(run.status, 0) << run.output;
  // The game played and saved is the player's own set.
  const std::string saved = Read(home_ / "data" / "Orvane" / "Corvent" / "Corvent.sav");
  EXPECT_NE(saved.find("Brickworks"), std::string::npos) << run.output;
}

// The options a text names: long options and the game's own "/net". In a manual page the
// roff escapes are taken out first.
std::set<std::string> NamedOptions(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  std::set<std::string> options;
  const std::regex option(R"((^|[^A-Za-z0-9/-])(--[a-z][a-z0-9-]*|/net)\b)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    options.insert((*it)[2].str());
  return options;
}

std::string Join(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

struct ManPageCase {
  const char* name;
  std::string program;
  std::string page;  // under share/man
};

void PrintTo(const ManPageCase& c, std::ostream* out) {
  *out << c.program << " " << c.page;
}

class InstalledManPage : public InstalledTree, public ::testing::WithParamInterface<ManPageCase> {};

TEST_P(InstalledManPage, NamesExactlyTheOptionsOfTheProgramsHelp) {
  const CommandResult help = RunInstalled(GetParam().program, "--help");
  ASSERT_EQ(help.status, 0) << help.output;
  EXPECT_EQ(help.output.rfind("usage:", 0) == 0 || help.output.rfind("Usage:", 0) == 0, true)
      << help.output;
  const CommandResult page =
      RunCommand("gzip -dc " + Quote(prefix_ / "share" / "man" / GetParam().page));
  ASSERT_EQ(page.status, 0) << page.output;
  EXPECT_NE(page.output.find(".TH "), std::string::npos);

  const std::set<std::string> inHelp = NamedOptions(help.output);
  const std::set<std::string> inPage = NamedOptions(page.output);
  ASSERT_FALSE(inHelp.empty()) << help.output;
  std::set<std::string> missing, extra;
  for (const std::string& o : inHelp)
    if (!inPage.count(o)) missing.insert(o);
  for (const std::string& o : inPage)
    if (!inHelp.count(o)) extra.insert(o);
  EXPECT_TRUE(missing.empty()) << GetParam().page << " lacks " << Join(missing);
  EXPECT_TRUE(extra.empty()) << GetParam().page
                             << " names options --help does not: " << Join(extra);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, InstalledManPage,
    ::testing::Values(ManPageCase{"Game", "corvent", "man6/corvent.6.gz"},
                      ManPageCase{"RoomHost", "corvent-room", "man6/corvent-room.6.gz"},
                      ManPageCase{"MasterServer", "corvent-master", "man8/corvent-master.8.gz"},
                      ManPageCase{"Autoplay", "corvent-autoplay", "man6/corvent-autoplay.6.gz"}),
    CaseName());

}  // namespace
