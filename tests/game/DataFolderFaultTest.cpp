// A damaged or missing data folder, met by the real program: what the player is told, in
// the terminal and in the log, and how the run ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "util/ReadFile.h"

namespace fs = std::filesystem;

namespace {

// The data folder of the build tree. The cases damage a copy, so this one stays whole for the next
// case.
const fs::path kShippedData = fs::path(CORVENT_BINARY_DIR) / "data";

// The result of ReadWholeFile is not checked, so a failed read is not reported here and the caller
// sees only the text.
std::string ReadText(const fs::path& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

// The first half stays as it was, so the start of the archive still looks right and only its
// length gives the damage away. An odd size rounds down.
void CutToHalf(const fs::path& path) {
  fs::resize_file(path, fs::file_size(path) / 2);
}

// One way to spoil the data folder and what must follow from it. The name also becomes part of the
// temp folder's path, so it has to be unique and fit for a file name.
struct DataFault {
  const char* name;
  std::function<void(const fs::path& data)> damage;
  int exitCode;
  const char* told;  // empty: nothing is said
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const DataFault& c, std::ostream* os) {
  *os << c.name;
}

// Exit code 1 goes with damage that leaves nothing to play. A missing help archive is reported
// too, but the run goes on and ends with 0.
const DataFault kDataFaults[] = {
    {"Intact", [](const fs::path&) {}, 0, ""},
    {"CommonCutToHalf", [](const fs::path& d) { CutToHalf(d / "common.zga"); }, 1,
     "common.zga is cut short"},
    {"CommonEmpty", [](const fs::path& d) { fs::resize_file(d / "common.zga", 0); }, 1,
     "common.zga is empty"},
    {"CommonNotAnArchive",
     [](const fs::path& d) { std::ofstream(d / "common.zga") << "not an archive at all"; }, 1,
     "common.zga is not an archive"},
    {"BoardsDeleted", [](const fs::path& d) { fs::remove(d / "boards.zga"); }, 1,
     "boards.zga is missing"},
    {"HelpDeletedStillPlays", [](const fs::path& d) { fs::remove(d / "help.zga"); }, 0,
     "help.zga is missing"},
    {"NoConfig", [](const fs::path& d) { fs::remove(d / "config.cfg"); }, 1, "holds no config.cfg"},
};

// Each case works on its own full copy of the data, with an empty home folder beside it.
class DataFolderFault : public ::testing::TestWithParam<DataFault> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("corvent-datafault-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    fs::copy(kShippedData, root_ / "data", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the program headless on `data`; returns its exit status, output in out.txt.
  int Run(const std::string& data) {
    // Both XDG folders point here, so the run starts without the user's settings and its log can
    // be read back from a known place.
    const std::string home = (root_ / "home").string();
    const std::string command =
        "cd '" + root_.string() + "' && XDG_CONFIG_HOME='" + home + "' XDG_DATA_HOME='" + home +
        "' '" CORVENT_BINARY_DIR "/corvent' --headless --quit-after 50 --data '" + data +
        "' > out.txt 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code. An abnormal end becomes -1, which no case
    // expects, so it cannot pass for a normal exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root_;
};

TEST_P(DataFolderFault, IsToldOnStartAndEndsCleanlyWhenNothingIsPlayable) {
  const DataFault& c = GetParam();
  const fs::path data = root_ / "data";
  c.damage(data);
  EXPECT_EQ(Run(data.string()), c.exitCode);
  const std::string told = ReadText(root_ / "out.txt");
  const std::string log = ReadText(root_ / "home/Orvane/Corvent/log.txt");
  // For the intact folder the output must be wholly empty, on standard output and standard error
  // alike. The log is left out of the check.
  if (std::string(c.told).empty()) {
    EXPECT_EQ(told, "");
    return;
  }
  EXPECT_NE(told.find(c.told), std::string::npos) << told;
  EXPECT_NE(told.find(data.string()), std::string::npos) << "names the folder: " << told;
  EXPECT_NE(log.find(c.told), std::string::npos) << log;
  const bool stops = c.exitCode != 0;
  // Compares two truths: the closing message must be there when the run fails and must be absent
  // when it plays on, as with the deleted help archive.
  EXPECT_EQ(told.find("nothing playable is left") != std::string::npos, stops) << told;
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderFault, ::testing::ValuesIn(kDataFaults), CaseName());

// A folder that does not exist gives 2, which sets it apart from the 1 of a folder that exists but
// is damaged.
TEST(DataFolderFaults, AMissingDataFolderGivenOnTheCommandLineStopsWithExitCode2) {
  const std::string missing =
      (fs::temp_directory_path() / ("corvent-no-such-data-" + std::to_string(getpid()))).string();
  // The output goes beside the missing folder, not into it, because creating that folder would
  // undo the case.
  const std::string out = missing + ".out";
  const std::string command = "'" CORVENT_BINARY_DIR
                              "/corvent' --headless --quit-after 50 --data '" +
                              missing + "' > '" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string told = ReadText(out);
  EXPECT_NE(told.find(missing + " given by --data does not exist"), std::string::npos) << told;
  fs::remove(out);
}

}  // namespace
