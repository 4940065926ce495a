// Replays end to end: the real program records a game played by a headless script (quit
// with a save, resumed, quit again), corvent-autoplay plays the replay back to its final
// hash, the game plays it on screen with its overlay, refuses a damaged one with a box
// that says why, and the high-score table offers "Watch" on the entry's row.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gameplay/CVStdHighScore.h"
#include "gameplay/ReplayFormat.h"
#include "gameplay/ReplayStore.h"
#include "gameplay/ZGHighScore.h"
#include "support/ShotCompare.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

class ReplayEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("corvent-e2e-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // CORVENT_SHOTS_DIR keeps the screenshots for a look.
    if (const char* shots = std::getenv("CORVENT_SHOTS_DIR")) {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(dir_, ec))
        if (entry.path().extension() == ".png")
          fs::copy_file(entry.path(), fs::path(shots) / entry.path().filename(),
                        fs::copy_options::overwrite_existing, ec);
    }
    fs::remove_all(dir_);
  }

  int Shell(const std::string& command) {
    const std::string full = "cd '" + dir_.string() + "' && XDG_CONFIG_HOME='" + dir_.string() +
                             "' XDG_DATA_HOME='" + dir_.string() + "' CORVENT_REPAINT_CHECK=1 " +
                             command + " >> out.txt 2>&1";
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Game(const std::string& options, const std::string& script) {
    return Shell("'" CORVENT_BINARY_DIR "/corvent' --headless " + options + " --script '" +
                 CORVENT_SOURCE_DIR "/tests/e2e/" + script + "'");
  }
  int Verify(const fs::path& replay) {
    return Shell("'" CORVENT_BINARY_DIR "/tools/autoplay/corvent-autoplay' --replay '" +
                 replay.string() + "' --verify --data '" CORVENT_BINARY_DIR "/data'");
  }
  std::string Output() {
    std::string text;
    ReadWholeFile(dir_ / "out.txt", text);
    return text;
  }
  ZGScreenshot Shot(const std::string& name) { return ReadShotOrFail((dir_ / name).string()); }
  static int Differing(const ZGScreenshot& a, const ZGScreenshot& b, ZGRect r) {
    return DifferingPixels(a, b, r);
  }
  // Pixels of a rectangle brighter than the table's dark panel (text, borders).
  static int Bright(const ZGScreenshot& shot, ZGRect r) {
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint16_t p = shot.At(x, y);
        n += ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31) > 45;
      }
    return n;
  }
  fs::path UserFolder() const { return dir_ / "Orvane" / "Corvent"; }
  std::vector<fs::path> Replays() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(UserFolder() / "Replays", ec))
      if (e.path().extension() == ".cvr") out.push_back(e.path());
    return out;
  }
  // Plays the standard game's script (quit with a save) and the resume script; the one
  // replay of the game is returned (empty when the scripted paddle lost the game early).
  fs::path RecordQuitAndResume() {
    EXPECT_EQ(Game("--scene stdgamemenu", "standard_game_play.txt"), 0) << Output();
    if (!fs::exists(UserFolder() / "Corvent.sav")) return {};
    // The replay so far is written, and kept beside the saved game.
    EXPECT_EQ(Replays().size(), 1u);
    EXPECT_TRUE(fs::exists(UserFolder() / "Corvent.cvr"));
    EXPECT_EQ(Game("--scene stdgamemenu", "standard_game_resume.txt"), 0) << Output();
    // Saved again: the replay beside the new saved game holds both parts.
    CVReplay kept;
    EXPECT_TRUE(ReadReplayFile((UserFolder() / "Corvent.cvr").string(), kept).ok());
    EXPECT_EQ(kept.segments.size(), 2u);
    const std::vector<fs::path> replays = Replays();
    EXPECT_EQ(replays.size(), 1u) << "the resumed game goes on in the same replay";
    return replays.empty() ? fs::path() : replays[0];
  }

  fs::path dir_;
};

TEST_F(ReplayEndToEnd, AGameSavedAndResumedReplaysToItsFinalHash) {
  const fs::path replay = RecordQuitAndResume();
  if (replay.empty()) GTEST_SKIP() << "the scripted paddle lost the game; nothing was saved";
  CVReplay read;
  const CVReplayCheck check = ReadReplayFile(replay.string(), read);
  ASSERT_TRUE(check.ok()) << check.message;
  ASSERT_EQ(read.segments.size(), 2u);
  EXPECT_EQ(read.segments[0].kind, CVReplaySegment::kNewGame);
  EXPECT_EQ(read.segments[1].kind, CVReplaySegment::kResumed);
  EXPECT_GT(read.FrameCount(), 1000u);
  EXPECT_EQ(Verify(replay), 0) << Output();
  EXPECT_NE(Output().find(": matches"), std::string::npos) << Output();
}

TEST_F(ReplayEndToEnd, AReplayPlaysOnScreenWithItsOverlayAndKeys) {
  const fs::path replay = RecordQuitAndResume();
  if (replay.empty()) GTEST_SKIP() << "the scripted paddle lost the game; nothing was saved";
  ASSERT_EQ(Game("--replay '" + replay.string() + "'", "replay_watch.txt"), 0) << Output();
  // "Get Ready" lies on the dark band with its amber rules, as in the game itself.
  const ZGScreenshot ready = Shot("replay-ready.png");
  const uint16_t amber = (185 >> 3) << 10 | (120 >> 3) << 5 | (30 >> 3);
  int rulePixels = 0;
  for (int32_t x = 150; x < 490; ++x) rulePixels += ready.At(x, 190) == amber;
  EXPECT_EQ(rulePixels, 340);
  const ZGScreenshot playing = Shot("replay-playing.png");
  const ZGScreenshot faster = Shot("replay-x4.png");
  const ZGScreenshot paused = Shot("replay-paused.png");
  // The game moved between the pictures; the overlay's line changed with the speed and the
  // pause; the field stands still while paused.
  const ZGRect field{20, 620, 70, 470};
  const ZGRect overlay{8, 320, 40, 62};
  EXPECT_GT(Differing(playing, faster, field), 50);
  EXPECT_GT(Differing(playing, faster, overlay), 20);
  EXPECT_GT(Differing(faster, paused, overlay), 20);
}

TEST_F(ReplayEndToEnd, ADamagedReplayIsRefusedWithABoxThatSaysWhy) {
  std::vector<uint8_t> bytes = {'C', 'V', 'R', 'P', 1, 0, 5, '0', '.', '1', '.', '0', 0, 0, 0, 0};
  std::ofstream(dir_ / "bad.cvr", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(Game("--replay bad.cvr", "replay_refused.txt"), 0) << Output();
  EXPECT_NE(Output().find("checksum does not match"), std::string::npos) << Output();
  Shot("replay-refused.png");
  // Verifying refuses it the same way, with its own exit code.
  EXPECT_EQ(Verify(dir_ / "bad.cvr"), 3) << Output();
}

TEST_F(ReplayEndToEnd, TheHighScoreTableOffersWatchOnTheEntrysRow) {
  const fs::path replay = RecordQuitAndResume();
  if (replay.empty()) GTEST_SKIP() << "the scripted paddle lost the game; nothing was saved";
  CVReplay read;
  ASSERT_TRUE(ReadReplayFile(replay.string(), read).ok());
  const std::string title = read.segments[0].setTitle;
  // The game's entry, first in its set's table, linked to the replay in the index.
  CVStdHighScore entry;
  entry.boardSetTitle = title;
  entry.name = "Replayer";
  entry.score = 4321;
  entry.boardsReached = 2;
  entry.difficulty = 1;
  ZGHighScoreTable table;
  table.Insert(entry, false);
  ASSERT_TRUE(table.Save((UserFolder() / ScoreFileBaseName(title)).string()));
  CVReplayStore store((UserFolder() / "Replays").string() + "/", UserFolder().string() + "/");
  ASSERT_TRUE(store.Link(replay.filename().string(), entry));
  ASSERT_EQ(Game("--scene stdgamemenu", "replay_highscores.txt"), 0) << Output();
  const ZGScreenshot table1 = Shot("table-watch.png");
  const ZGScreenshot watching = Shot("table-replay.png");
  const ZGScreenshot again = Shot("table-again.png");
  // The Watch button shows on row 1 only; the click played the replay; Escape came back
  // to the same table.
  const ZGRect row1{572, 620, 224, 238};
  const ZGRect row2{572, 620, 239, 253};
  EXPECT_GT(Bright(table1, row1), 60) << "no Watch button on the entry's row";
  EXPECT_LT(Bright(table1, row2), 5) << "a Watch button on a row without a replay";
  EXPECT_GT(Differing(table1, watching, {0, 640, 0, 480}), 10000);
  EXPECT_EQ(Differing(table1, again, {40, 570, 220, 380}), 0);
  EXPECT_GT(Bright(again, row1), 60);
}

}  // namespace
