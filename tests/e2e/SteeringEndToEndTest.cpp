// Steering without a mouse, end to end: the real program, headless, with a fixed seed,
// driven by a script that picks "Keys" or "Gamepad" in the settings menu, starts a game of
// "Stone Circle" and steers the paddle only with held arrow keys and Space, or only with a
// simulated pad (stick, d-pad, A), until the first board is cleared; it then goes on to the
// next board and quits with a saved game, which shows where the player got to.
// The scripts were written by corvent-steerplan (tools/steerplan; README, "Steering with
// keys or a gamepad").
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CVAutoplayData.h"
#include "gameplay/CVSavedGame.h"
#include "support/ShotCompare.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

struct SteeringRun {
  const char* name;
  const char* script;
  const char* setting;  // what the settings file holds afterwards
  const char* seed;     // the seed the script was written for
};

class SteeringEndToEnd : public ::testing::TestWithParam<SteeringRun> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("corvent-e2e-steer-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& arguments) {
    const std::string command = "cd '" + dir_.string() +
                                "' && CORVENT_REPAINT_CHECK=1 XDG_CONFIG_HOME='" + dir_.string() +
                                "' XDG_DATA_HOME='" + dir_.string() + "' '" +
                                CORVENT_BINARY_DIR "/corvent' " + arguments + " >> out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const fs::path& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
  }
  ZGScreenshot Shot(const std::string& name) { return ReadShotOrFail((dir_ / name).string()); }
  static int Differing(const ZGScreenshot& a, const ZGScreenshot& b, ZGRect r) {
    return DifferingPixels(a, b, r);
  }

  fs::path dir_;
};

TEST_P(SteeringEndToEnd, ClearsTheFirstBoardWithoutTheMouse) {
  const SteeringRun& run = GetParam();
  ASSERT_EQ(Run(std::string("--headless --seed ") + run.seed + " --scene settingsmenu --script '" +
                CORVENT_SOURCE_DIR "/tests/e2e/" + run.script + "'"),
            0)
      << Read(dir_ / "out.txt");

  // The choice made in the settings menu was kept.
  const fs::path user = dir_ / "Orvane" / "Corvent";
  EXPECT_NE(Read(dir_ / "Orvane" / "Corvent" / "settings.reg").find(run.setting),
            std::string::npos);

  // The bonus screen of the cleared board, then the next board.
  const std::string name = run.name;
  const ZGScreenshot cleared = Shot("steer-" + name + "-cleared.png");
  const ZGScreenshot next = Shot("steer-" + name + "-next-board.png");
  EXPECT_GT(Differing(cleared, next, {0, 640, 0, 480}), 20000);

  // The saved game: the player is on the second board of the set with points.
  CVAutoplayData data;
  std::string error;
  ASSERT_TRUE(data.Mount(CORVENT_BINARY_DIR "/data", error)) << error;
  const std::string bytes = Read(user / "Corvent.sav");
  CVSavedGame saved;
  ASSERT_TRUE(ParseSavedGame({bytes.begin(), bytes.end()}, data.Sets(), saved))
      << Read(dir_ / "out.txt");
  EXPECT_EQ(saved.title, "Stone Circle");
  ASSERT_EQ(saved.players.size(), 1u);
  EXPECT_EQ(saved.players[0].position, 1u);
  EXPECT_GE(saved.players[0].boardsPlayed, 1u);
  EXPECT_GT(saved.players[0].score, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steering, SteeringEndToEnd,
    ::testing::Values(SteeringRun{"keys", "steer-keys.txt", "\"Steering\"=dword:00000001", "7"},
                      SteeringRun{"pad", "steer-pad.txt", "\"Steering\"=dword:00000002", "8"}),
    [](const ::testing::TestParamInfo<SteeringRun>& info) { return std::string(info.param.name); });

}  // namespace
