// The standard game end to end: the real program, headless, driven by the scripts beside
// this file as a person would play: pick a pack and a set, start, play, pause, quit with a
// saved game, resume the same game and quit again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FullGameRun.h"
#include "gameplay/CVStdHighScore.h"
#include "support/ArchiveEntries.h"
#include "support/ShotCompare.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

class StandardGameEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("corvent-e2e-stdgame-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `options` go before the script (e.g. "--seed 3"); `folder` is the run's home (default
  // the test's folder).
  int Run(const std::string& script, const std::string& options = "", fs::path folder = {}) {
    if (folder.empty()) folder = dir_;
    const std::string command = "cd '" + folder.string() + "' && XDG_CONFIG_HOME='" +
                                folder.string() + "' XDG_DATA_HOME='" + folder.string() +
                                "' CORVENT_COMMON_DATA_HOME= CORVENT_REPAINT_CHECK=1 '" +
                                CORVENT_BINARY_DIR + "/corvent' --headless --scene stdgamemenu " +
                                options + " --script '" CORVENT_SOURCE_DIR "/tests/e2e/" + script +
                                "' >> '" + (dir_ / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  static std::vector<uint8_t> Bytes(const fs::path& path) {
    std::string text;
    ReadWholeFile(path, text);
    return {text.begin(), text.end()};
  }
  fs::path UserFolder() const { return dir_ / "Orvane" / "Corvent"; }

  fs::path dir_;
};

TEST_F(StandardGameEndToEnd, PlayQuitWithASavedGameAndResumeTheSameGame) {
  ASSERT_EQ(Run("standard_game_play.txt"), 0) << Output();
  const ZGScreenshot menu = Shot("menu.png");
  const ZGScreenshot preview = Shot("menu-preview.png");
  const ZGScreenshot play = Shot("game-play.png");
  const ZGScreenshot pause = Shot("game-pause.png");
  const ZGScreenshot quit = Shot("quit-box.png");
  const ZGScreenshot back = Shot("menu-after-quit.png");
  // Choosing another set turns the preview over to another board.
  EXPECT_GT(Differing(menu, preview, {364, 620, 64, 256}), 1000);
  // The game screen is not the menu; the menu comes back after quitting.
  EXPECT_GT(Differing(preview, play, {0, 640, 0, 480}), 50000);
  EXPECT_LT(Differing(preview, back, {14, 130, 190, 322}), 50);  // the lower pack buttons
  // The pause shows its message; the quit box opens over the field.
  EXPECT_GT(Differing(play, pause, {120, 520, 190, 260}), 100);
  EXPECT_GT(Differing(pause, quit, {170, 470, 160, 320}), 1000);

  const fs::path saved = UserFolder() / "Corvent.sav";
  if (!fs::exists(saved)) {
    // Every life was lost in the ten seconds: the game ended and its result is recorded.
    EXPECT_TRUE(fs::exists(UserFolder() / "Scores.cv2")) << Output();
    GTEST_SKIP() << "the scripted paddle lost the game; no saved game to resume";
  }
  const std::vector<uint8_t> first = Bytes(saved);
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(first[0], 'V');  // "VSVC"

  ASSERT_EQ(Run("standard_game_resume.txt"), 0) << Output();
  const ZGScreenshot resumed = Shot("resumed.png");
  EXPECT_GT(Differing(Shot("menu-resume.png"), resumed, {0, 640, 0, 480}), 50000);
  // The same board, score and paddles: quitting again right away saves the same game.
  ASSERT_TRUE(fs::exists(saved)) << Output();
  EXPECT_EQ(Bytes(saved), first);
  // The board area of the resumed game shows the bricks the first run left.
  EXPECT_LT(Differing(play, resumed, {18, 622, 40, 300}), 30000);
}

TEST_F(StandardGameEndToEnd, TheSameSeedAndScriptPlayTheSameGame) {
  // Two first starts, each in a folder of its own, play ten seconds and quit with a save.
  const fs::path first = dir_ / "first", second = dir_ / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  ASSERT_EQ(Run("standard_game_play.txt", "--seed 3", first), 0) << Output();
  ASSERT_EQ(Run("standard_game_play.txt", "--seed 3", second), 0) << Output();
  const fs::path saved = fs::path("Orvane") / "Corvent" / "Corvent.sav";
  ASSERT_TRUE(fs::exists(first / saved)) << Output();
  // The same board, ball, capsules, score and lives: the same saved game byte for byte,
  // and the same picture of the game at the same moment.
  EXPECT_EQ(Bytes(first / saved), Bytes(second / saved));
  ZGScreenshot a, b;
  std::string error;
  ASSERT_TRUE(ReadScreenshot((first / "game-play.png").string(), a, error)) << error;
  ASSERT_TRUE(ReadScreenshot((second / "game-play.png").string(), b, error)) << error;
  EXPECT_EQ(Differing(a, b, {0, 640, 0, 480}), 0);
}

// From the main menu through a whole game: the mouse of the script follows the ball until
// the first board is cleared, then lets the balls go until the game is over; the end of the
// game leads through the set's text page to the high scores.
TEST_F(StandardGameEndToEnd, FromTheMainMenuThroughAWholeGameToItsEnd) {
  FullGameRun run;
  ASSERT_TRUE(run.Write(dir_)) << run.output;
  EXPECT_GE(run.boardsCleared, 1) << run.output;
  ASSERT_EQ(run.Play(dir_), 0) << run.output;

  const ZGScreenshot main = Shot("full-main.png");
  const ZGScreenshot menu = Shot("full-menu.png");
  const ZGScreenshot saved = Shot("full-saved.png");
  const ZGScreenshot overwrite = Shot("full-overwrite.png");
  const ZGScreenshot textPage = Shot("full-text-page.png");
  const ZGScreenshot table = Shot("full-table.png");
  const ZGScreenshot after = Shot("full-menu-after.png");
  // The main menu is not the game menu; the game menu comes back at the end, on the same
  // pack (its lower pack buttons as they were).
  EXPECT_GT(Differing(main, menu, {0, 640, 0, 480}), 50000);
  EXPECT_LT(Differing(menu, after, {14, 130, 190, 322}), 50);
  // The quick quit left a saved game: "Resume" is enabled; Start then asks before
  // overwriting it.
  const ZGRect resume{504, 608, 310, 336};
  EXPECT_GT(Differing(menu, saved, resume), 100);
  EXPECT_GT(Differing(saved, overwrite, {170, 470, 160, 320}), 1000);
  if (run.boardsCleared >= 1) {
    // The bonus screen of the cleared board, over the play field.
    const ZGScreenshot cleared = Shot("board-cleared.png");
    EXPECT_GT(Differing(menu, cleared, {0, 640, 0, 480}), 50000);
  }
  EXPECT_GT(Differing(textPage, table, {0, 640, 0, 480}), 20000);

  // The saved game went when the new game started, and the finished game left none.
  EXPECT_FALSE(fs::exists(UserFolder() / "Corvent.sav")) << run.output;
  // The same seed and script play the same game: the score recorded is the one the
  // script's writer saw, under the typed name.
  ZGHighScoreTable scores;
  CVStdHighScore prototype;
  scores.Load((UserFolder() / ScoreFileBaseName("Sandbox")).string(), prototype);
  ASSERT_EQ(scores.Size(), 1u) << run.output;
  EXPECT_EQ(scores.At(0).name, "Ada Lovelace");
  EXPECT_EQ(scores.At(0).score, run.score);
  EXPECT_GT(run.score, 0u);
  EXPECT_TRUE(fs::exists(UserFolder() / "Scores.cv2"));
}

// The players of a saved game file and whose turn it is (raw fields, before any check).
struct SavedTurn {
  uint32_t current = 0;
  std::vector<std::string> names;
};

bool ReadSavedTurn(const std::vector<uint8_t>& b, SavedTurn& out) {
  size_t at = 0;
  auto u32 = [&](uint32_t& v) {
    if (at + 4 > b.size()) return false;
    v = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    at += 4;
    return true;
  };
  auto text = [&](std::string* s) {
    uint32_t n = 0;
    if (!u32(n) || at + n > b.size()) return false;
    if (s) s->assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
    at += n;
    return true;
  };
  uint32_t v = 0, order = 0, count = 0;
  at = 7;  // magic and version
  for (int i = 0; i < 4; ++i)
    if (!u32(v)) return false;
  if (!text(nullptr) || !u32(order)) return false;
  at += 4 * static_cast<size_t>(order);
  if (!u32(out.current) || !u32(count) || count > 16) return false;
  out.names.clear();
  for (uint32_t p = 0; p < count; ++p) {
    std::string name;
    uint32_t columns = 0, rows = 0;
    if (!text(&name)) return false;
    for (int i = 0; i < 5; ++i)
      if (!u32(v)) return false;
    if (!u32(v) || !u32(columns) || !u32(rows) || !text(nullptr)) return false;
    at += 12 + 4 * static_cast<size_t>(columns) * rows;
    out.names.push_back(name);
  }
  return at <= b.size();
}

// Four players fill the hot seat: "Add" is disabled with a tool tip saying why, a fifth
// name is refused, and the game of four is saved and resumed at every player's turn.
TEST_F(StandardGameEndToEnd, AHotSeatOfFourIsSavedAndResumedAtEachPlayersTurn) {
  ASSERT_EQ(Run("hotseat_four.txt", "--seed 3"), 0) << Output();
  const ZGRect add{386, 488, 134, 158};
  // The "Add" button looks disabled, and its tool tip is shown beside it.
  EXPECT_GT(Differing(Shot("hotseat-empty.png"), Shot("hotseat-full.png"), add), 300);
  EXPECT_GT(Differing(Shot("hotseat-empty.png"), Shot("hotseat-full.png"), {450, 640, 170, 190}),
            300);
  const fs::path saved = UserFolder() / "Corvent.sav";
  SavedTurn turn;
  ASSERT_TRUE(ReadSavedTurn(Bytes(saved), turn)) << Output();
  EXPECT_EQ(turn.names, (std::vector<std::string>{"Ann", "Bo", "Cy", "Di"}));
  EXPECT_EQ(turn.current, 0u);
  // Each run resumes the saved game (the turn of `player`), loses a life and saves again at
  // the next player's turn.
  for (uint32_t player = 0; player < 4; ++player) {
    SCOPED_TRACE("resumed at the turn of player " + std::to_string(player + 1));
    ASSERT_EQ(Run("hotseat_next_turn.txt", "--seed 3"), 0) << Output();
    EXPECT_GT(
        Differing(Shot("hotseat-resume-tip.png"), Shot("hotseat-resumed.png"), {0, 640, 0, 480}),
        50000);
    ASSERT_TRUE(ReadSavedTurn(Bytes(saved), turn)) << Output();
    EXPECT_EQ(turn.names.size(), 4u);
    EXPECT_EQ(turn.current, (player + 1) % 4);
  }
  // Every life and turn began with the page turn, the normal path: nothing in the log.
  std::string log;
  ReadWholeFile(UserFolder() / "log.txt", log);
  EXPECT_EQ(log.find("Cannot show the scene"), std::string::npos) << log;
}

// A player out of a hot-seat game leaves a result that belongs to that game and its set:
// quitting with a saved game and opening another set's high scores from the menu enters
// nothing anywhere; the result is entered into its own set's table when the game ends.
TEST_F(StandardGameEndToEnd, AResultOfAQuitGameIsEnteredIntoNoTable) {
  fs::create_directories(UserFolder());
  const fs::path played = UserFolder() / ScoreFileBaseName("Brickworks");
  const fs::path other = UserFolder() / ScoreFileBaseName("Ember Halls");
  for (const auto& [path, name] : {std::pair{played, "Grace"}, std::pair{other, "Linus"}}) {
    ZGHighScoreTable table;
    CVStdHighScore entry;
    entry.name = name;
    entry.score = 900;
    entry.boardsReached = 2;
    table.Insert(entry, false);
    ASSERT_TRUE(table.Save(path.string()));
  }
  const std::vector<uint8_t> playedBefore = Bytes(played), otherBefore = Bytes(other);
  ASSERT_EQ(Run("hotseat_one_out.txt", "--seed 3"), 0) << Output();
  // The game was saved at the turn of the player left in it.
  SavedTurn turn;
  ASSERT_TRUE(ReadSavedTurn(Bytes(UserFolder() / "Corvent.sav"), turn)) << Output();
  EXPECT_EQ(turn.current, 1u);
  EXPECT_EQ(Bytes(played), playedBefore);
  EXPECT_EQ(Bytes(other), otherBefore);

  // The result goes with the saved game: when the resumed game ends, the player who was out
  // first, still the best, is entered into the played set's table, and only there.
  ASSERT_EQ(Run("hotseat_resume_end.txt", "--seed 3"), 0) << Output();
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(played.string(), prototype);
  ASSERT_EQ(table.Size(), 2u) << Output();
  EXPECT_EQ(table.At(0).name, "Grace");
  EXPECT_EQ(table.At(1).name, "Ann");
  EXPECT_EQ(Bytes(other), otherBefore);
}

// A pack without installed sets has a button that looks disabled; a click on it still shows
// the pack's view: its not-installed picture and the text on where to put its sets.
TEST_F(StandardGameEndToEnd, APackWithoutSetsShowsItsViewWhenChosen) {
  const fs::path data = dir_ / "data";
  fs::copy(fs::path(CORVENT_BINARY_DIR) / "data", data, fs::copy_options::recursive);
  const std::vector<std::string> pack7 = {"LastStand", "Endgame",    "NoMercy",
                                          "KnifeEdge", "FinalCount", "OuterRim"};
  ASSERT_TRUE(TakeOutOfArchive(data / "boards.zga", [&](const std::string& name) {
    for (const std::string& set : pack7)
      if (name.rfind("Boards/" + set + ".", 0) == 0) return true;
    return false;
  }));
  ASSERT_EQ(Run("empty_pack.txt", "--data '" + data.string() + "'"), 0) << Output();
  const ZGScreenshot extras = Shot("pack-extras.png");
  const ZGScreenshot empty = Shot("pack-empty.png");
  EXPECT_GT(Differing(extras, empty, {364, 620, 64, 256}), 5000) << "the preview's place";
  EXPECT_GT(Differing(extras, empty, {140, 330, 104, 356}), 2000) << "the list";
  EXPECT_GT(Differing(extras, empty, {144, 350, 60, 94}), 500) << "the pack's banner";
}

}  // namespace
