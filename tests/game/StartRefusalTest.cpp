// Runs the real program where it cannot do what it was asked: no board set in boards.zga, no
// screens in common.zga, an unknown --scene, a replay that cannot be read, a script that
// runs past one day. Each is told on standard error (and in the log where a log is open) and
// ends with the exit code the README gives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "support/ArchiveEntries.h"
#include "support/CaseName.h"
#include "util/ReadFile.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Refusal {
  const char* name;
  std::function<bool(const fs::path& data)> damage;  // on a copy of the data folder
  const char* arguments;                             // before --script
  const char* script;
  int exitCode;
  const char* told;
  bool logged;  // the game started far enough to open its log
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

const char* const kShortScript = "0 move 320 240\n500 end\n";

const Refusal kRefusals[] = {
    {"BoardsWithoutSets",
     [](const fs::path& d) {
       return TakeOutOfArchive(d / "boards.zga", [](const std::string& name) {
         return EndsWith(name, ".bds") || EndsWith(name, ".bdz");
       });
     },
     "", kShortScript, 1, "no board set was found", true},
    {"CommonWithoutScreens",
     [](const fs::path& d) {
       return TakeOutOfArchive(d / "common.zga",
                               [](const std::string& name) { return EndsWith(name, ".ent"); });
     },
     "", kShortScript, 1, "its screens are missing", true},
    {"UnknownScene", nullptr, "--scene nosuchscreen", kShortScript, 2,
     "--scene nosuchscreen: no scene of that type", true},
    {"MissingReplay", nullptr, "--replay missing.cvr", kShortScript, 2,
     "missing.cvr cannot be read (no such file)", false},
    {"FolderAsReplay", nullptr, "--replay home", kShortScript, 2, "cannot be read", false},
    {"ScriptBeyondADay", nullptr, "", "0 move 1 1\n90000000 end\n", 2, "time beyond one day",
     false},
};

class StartRefusal : public ::testing::TestWithParam<Refusal> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("corvent-refusal-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_P(StartRefusal, TellsThePlayerAndEndsWithItsExitCode) {
  const Refusal& c = GetParam();
  std::string dataOption;
  if (c.damage) {
    fs::copy(fs::path(CORVENT_BINARY_DIR) / "data", root_ / "data", fs::copy_options::recursive);
    ASSERT_TRUE(c.damage(root_ / "data"));
    dataOption = " --data '" + (root_ / "data").string() + "'";
  }
  std::ofstream(root_ / "script.txt") << c.script;
  const std::string home = (root_ / "home").string();
  const std::string command = "cd '" + root_.string() + "' && XDG_CONFIG_HOME='" + home +
                              "' XDG_DATA_HOME='" + home +
                              "' '" CORVENT_BINARY_DIR "/corvent' --headless" + dataOption + " " +
                              c.arguments + " --script script.txt > out.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  std::string told, log;
  ReadWholeFile(root_ / "out.txt", told);
  ReadWholeFile(root_ / "home/Orvane/Corvent/log.txt", log);
  EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << told;
  EXPECT_NE(told.find(c.told), std::string::npos) << told;
  if (c.logged) EXPECT_NE(log.find(c.told), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartRefusal, ::testing::ValuesIn(kRefusals), CaseName());

}  // namespace
