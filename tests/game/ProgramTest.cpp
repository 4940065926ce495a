// Runs the real program, as a player or a test script would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScreenshotReader.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the process and the test, for the script, the
// output, the settings and the screenshots.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("corvent-program-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs corvent in the temporary folder; returns its exit status.
  int Run(const std::string& arguments, const std::string& script = "") {
    // The command changes into this folder first, so arguments can name the script without a path.
    if (!script.empty()) std::ofstream(dir_ / "script.txt") << script;
    // Settings and the log stay in the temporary folder.
    const std::string command =
        "cd '" + dir_.string() + "' && XDG_CONFIG_HOME='" + dir_.string() + "' XDG_DATA_HOME='" +
        dir_.string() + "' '" CORVENT_BINARY_DIR "/corvent' " + arguments + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    // An abnormal end gives -1, which differs from the exit codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Each Run overwrites out.txt, so the output has to be read before the next run.
  std::string Output() {
    std::string text;
    ReadWholeFile(dir_ / "out.txt", text);
    return text;
  }

  fs::path dir_;
};

TEST_F(ProgramTest, HeadlessScriptWritesScreenshotsThatReadBack) {
  // No end time is given, so the run has to finish by itself after the script's last line, and
  // with exit code 0.
  ASSERT_EQ(Run("--headless --script script.txt",
                "0 move 100 100\n"
                "50 click 320 240\n"
                "100 screenshot first.png\n"
                "1000 key escape\n"
                "2000 screenshot later.bmp\n"),
            0)
      << Output();
  // The file extension picks the format, so both the PNG and the BMP writer are read back here.
  for (const char* name : {"first.png", "later.bmp"}) {
    ZGScreenshot shot;
    std::string error;
    ASSERT_TRUE(ReadScreenshot((dir_ / name).string(), shot, error)) << name << ": " << error;
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
  }
}

TEST_F(ProgramTest, ABadScriptIsRefusedWithItsLine) {
  // The first line is valid, which shows that lines are counted from 1 and that one bad line is
  // enough to refuse the script.
  EXPECT_EQ(Run("--headless --script script.txt", "0 move 1 2\n5 fly\n"), 2);
  EXPECT_NE(Output().find("script.txt: line 2: unknown command \"fly\""), std::string::npos)
      << Output();
}

TEST_F(ProgramTest, HelpAndVersion) {
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Output().find("--headless"), std::string::npos);
  EXPECT_EQ(Run("--version"), 0);
  // rfind with position 0 can match only at the very start, so the version text must begin with
  // the program's name.
  EXPECT_EQ(Output().rfind("corvent ", 0), 0u);
  // An unknown option gives the same exit code as a bad script.
  EXPECT_EQ(Run("--frobnicate"), 2);
}

TEST_F(ProgramTest, UnderXTheWindowedGameRunsItsFramesAndEndsWhenToldTo) {
  // A window needs an X display, so without one the test is skipped and does not fail.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test command runs under Xvfb)";
  ASSERT_EQ(Run("--script script.txt", "200 move 10 10\n400 screenshot window.bmp\n"), 0)
      << Output();
  ZGScreenshot shot;
  std::string error;
  ASSERT_TRUE(ReadScreenshot((dir_ / "window.bmp").string(), shot, error)) << error;
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  // A second windowed run without a script, ended by the time limit alone.
  EXPECT_EQ(Run("--quit-after 300"), 0) << Output();
}

}  // namespace
