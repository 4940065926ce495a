/*
 * Plays a short two-player game, saves it and checks that it resumes the same, then tests the high
 * score table that finished games feed. Engine state reaches the file in two steps:
 * SaveCurrentPlayer puts it into session_, and WriteSavedGame writes session_ out. Loading runs
 * the other way, into a session from which ResumeGame rebuilds the play. PlayAndSave is the common
 * start of the saved game tests, which then damage, reload or alter what it leaves in the file and
 * in session_. The HighScoreTable tests need no engine and work on a bare table.
 */
#include "GameplayFixture.h"
#include "gameplay/CVSavedGame.h"
#include "gameplay/CVStdHighScore.h"
#include "util/ReadFile.h"

using namespace fixtures;

class SavedGameTest : public GameplayTest {
 protected:
  std::string Path() const { return folder_.Str() + "/Corvent.sav"; }
  // Plays a little of a two-player game and saves it as quitting would.
  std::vector<uint8_t> PlayAndSave() {
    Start({BoardWith({{30, 2, 1}, {10, 10, 2}}, "One"), BoardWith({{3, 3, 1}}, "Two"),
           BoardWith({{4, 4, 1}})},
          2);
    session_.options.randomBoards = true;
    game_->Click();
    for (int i = 0; i < 50; ++i) Frame(10);
    // Differs from the 2 that board One has at this place, so a resume that took the board from
    // the set instead of the file would show. This and the score must be set before
    // SaveCurrentPlayer, or the session would be written without them.
    game_->WorkingBoard().At(10, 10) = -14;
    game_->SetScore(321);
    game_->SaveCurrentPlayer();
    // An order chosen by hand, so that the tests can name the exact order they expect back.
    session_.rememberedBoardOrder = std::vector<uint32_t>{2, 0, 1};
    EXPECT_TRUE(WriteSavedGame(session_, sets_, Path()));
    std::vector<uint8_t> bytes;
    ReadWholeFile(Path(), bytes);
    return bytes;
  }
  TempFolder folder_;
};

TEST_F(SavedGameTest, ResumeGivesTheStateThatWasSaved) {
  PlayAndSave();
  const CVGameSession before = session_;
  // Emptied so that what is checked below can only have come from the file.
  session_ = CVGameSession{};
  ASSERT_TRUE(LoadSavedGame(session_, sets_, Path()));
  EXPECT_TRUE(session_.options.randomBoards);
  EXPECT_EQ(session_.rememberedBoardOrder, (std::vector<uint32_t>{2, 0, 1}));
  ASSERT_EQ(session_.players.size(), 2u);
  EXPECT_EQ(session_.players[0].name, "P1");
  EXPECT_EQ(session_.players[0].score, 321u);
  RecordingGameplay resumed(session_, sets_, random_);
  ASSERT_TRUE(resumed.ResumeGame());
  // The saved board order is only honoured with random boards; the saving engine used
  // its own order, so compare with the order it saved.
  EXPECT_EQ(resumed.BoardOrder(), (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_EQ(resumed.Score(), 321u);
  EXPECT_EQ(resumed.WorkingBoard().At(10, 10), -14);
  EXPECT_EQ(resumed.Paddles(), before.players[0].paddles);
  for (const CVPlayerState& p : session_.players)
    EXPECT_FALSE(p.perfectBall || p.perfectSet || p.perfectBricks);
}

TEST_F(SavedGameTest, ProgressHashSurvivesTheRoundTrip) {
  PlayAndSave();
  // Replaces the fixed 2, 0, 1 with the order the engine really plays in. The resumed game takes
  // its order from the file, so both hashes are then made from games with the same board order.
  session_.rememberedBoardOrder = game_->BoardOrder();
  ASSERT_TRUE(WriteSavedGame(session_, sets_, Path()));
  const uint64_t saved = game_->ProgressHash();
  CVGameSession loaded;
  ASSERT_TRUE(LoadSavedGame(loaded, sets_, Path()));
  RecordingGameplay resumed(loaded, sets_, random_);
  ASSERT_TRUE(resumed.ResumeGame());
  EXPECT_EQ(resumed.ProgressHash(), saved);
}

// P2 has not played yet and is still listed, with 0 points. When the file is gone the call fails
// but still sets the text to its bare heading.
TEST_F(SavedGameTest, DescribeSavedGame) {
  PlayAndSave();
  std::string text;
  ASSERT_TRUE(DescribeSavedGame(text, sets_, Path()));
  EXPECT_EQ(text,
            "Saved Game: Practice Yard \r\nMedium, Random Boards, \r\n"
            "P1, 321 Points, Board 1, 3 Paddles\r\nP2, 0 Points, Board 1, 3 Paddles\r\n");
  std::filesystem::remove(Path());
  EXPECT_FALSE(DescribeSavedGame(text, sets_, Path()));
  EXPECT_EQ(text, "Saved Game: ");
}

TEST_F(SavedGameTest, InconsistentFilesAreNoSavedGame) {
  const std::vector<uint8_t> good = PlayAndSave();
  CVSavedGame parsed;
  ASSERT_TRUE(ParseSavedGame(good, sets_, parsed));
  // Offsets: magic 0, version 4..6, difficulty 7, time limit 11, random 15, repeat 19,
  // title 23 (4 + 13 bytes), order count 40, order 44..55, current 56, players 60.
  auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Lowest byte first: 0x7FFFFFFF is stored as FF FF FF 7F.
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  struct Case {
    const char* what;
    // The good file has three boards in the order 2, 0, 1 and two players. Writing 0 at 44 gives
    // 0, 0, 1, which repeats a board; writing 3 there names a board past the last index, 2.
    // Current player 2 is likewise one past the end. The title's letters start at 27, after its 4
    // length bytes. The first player starts at 64, so its column count is at 64 + 4 (name length)
    // + 2 ("P1") + 24 (six numbers) = 94.
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"magic", [&](auto& b) { b[0] ^= 1; }},
      {"version", [&](auto& b) { b[4] = 2; }},
      {"difficulty", [&](auto& b) { put(b, 7, 4); }},
      {"time limit", [&](auto& b) { put(b, 11, 6); }},
      {"random flag", [&](auto& b) { put(b, 15, 2); }},
      {"unknown set", [&](auto& b) { b[27] = 'X'; }},
      {"order count", [&](auto& b) { put(b, 40, 2); }},
      {"order repeats", [&](auto& b) { put(b, 44, 0); }},
      {"order index", [&](auto& b) { put(b, 44, 3); }},
      {"current player", [&](auto& b) { put(b, 56, 2); }},
      {"no players", [&](auto& b) { put(b, 60, 0); }},
      {"five players", [&](auto& b) { put(b, 60, 5); }},
      {"huge name", [&](auto& b) { put(b, 64, 0x7FFFFFFF); }},
      {"checksum", [&](auto& b) { b.back() ^= 1; }},
      {"short", [&](auto& b) { b.resize(b.size() - 5); }},
      {"columns", [&](auto& b) { put(b, 64 + 4 + 2 + 4 * 6, 20); }},
  };
  for (const Case& c : cases) {
    // A fresh copy each time, so that no damage carries over into the next case.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(ParseSavedGame(bytes, sets_, parsed)) << c.what;
  }
  // A failed load leaves the players as they were.
  std::vector<uint8_t> bad = good;
  put(bad, 56, 9);
  fixtures::TempFolder other;
  other.Write("Corvent.sav", bad);
  const auto players = session_.players;
  EXPECT_FALSE(LoadSavedGame(session_, sets_, other.Str() + "/Corvent.sav"));
  EXPECT_EQ(session_.players.size(), players.size());
  EXPECT_EQ(session_.players[0].score, players[0].score);
  // Without the checksum flag the sum is not checked.
  CVGameSession copy = session_;
  std::vector<uint8_t> unchecked = SavedGameBytes(copy, Set(), false);
  EXPECT_TRUE(ParseSavedGame(unchecked, sets_, parsed));
}

TEST_F(SavedGameTest, FailedWriteIsReported) {
  PlayAndSave();
  EXPECT_FALSE(WriteSavedGame(session_, sets_, folder_.Str() + "/missing/folder/Corvent.sav"));
  // The path is the one that was just written without trouble, so this failure comes from a set
  // index that has no set behind it.
  session_.options.selectedBoardSet = 7;
  EXPECT_FALSE(WriteSavedGame(session_, sets_, Path()));
}

// A game the reader would refuse is never written, and one of more than four players never
// starts: neither can leave a file that looks like a saved game but does not load.
TEST_F(SavedGameTest, NoGameOfMoreThanFourPlayersIsStartedOrSaved) {
  const std::vector<uint8_t> kept = PlayAndSave();
  session_.players.resize(5, session_.players[0]);
  EXPECT_FALSE(WriteSavedGame(session_, sets_, Path()));
  std::vector<uint8_t> now;
  ReadWholeFile(Path(), now);
  // The refusal must come before the file is opened for writing, or the good save would already be
  // lost.
  EXPECT_EQ(now, kept);
  EXPECT_FALSE(game_->NewGame(false));
  // Four is the largest number allowed, and the refusal just before must not keep the same engine
  // from starting.
  session_.players.resize(4);
  EXPECT_TRUE(game_->NewGame(false));
}

namespace {

CVStdHighScore Entry(const std::string& name, uint32_t score) {
  CVStdHighScore e;
  e.name = name;
  e.score = score;
  e.boardsReached = 3;
  e.difficulty = 1;
  return e;
}

}  // namespace

// The scores run 100, 90 and so on down to 10. A 9 is below the tenth and is turned away, but a 10
// takes the tenth place from the older 10. Higher up a tie goes below the older entry: the new 50
// lands at index 6 under n5 and pushes "equal" out. IndexOfNew follows an entry only if it was
// inserted with true, so "top" resets it to -1.
TEST(HighScoreTable, InsertKeepsTheTopTenAndOlderEntriesFirst) {
  ZGHighScoreTable table;
  for (int i = 0; i < 10; ++i)
    table.Insert(Entry("n" + std::to_string(i), 100 - 10 * static_cast<uint32_t>(i)), false);
  ASSERT_EQ(table.Size(), 10u);
  EXPECT_EQ(table.At(9).score, 10u);
  EXPECT_EQ(table.Insert(Entry("low", 9), true), nullptr);
  EXPECT_EQ(table.IndexOfNew(), -1);
  ZGHighScore* tenth = table.Insert(Entry("equal", 10), true);
  ASSERT_NE(tenth, nullptr);
  EXPECT_EQ(table.At(9).name, "equal");
  EXPECT_EQ(table.IndexOfNew(), 9);
  table.Insert(Entry("tie", 50), true);
  EXPECT_EQ(table.At(5).name, "n5");  // the older 50 stays above
  EXPECT_EQ(table.At(6).name, "tie");
  EXPECT_EQ(table.IndexOfNew(), 6);
  EXPECT_EQ(table.Size(), 10u);
  table.Insert(Entry("top", 1000), false);
  EXPECT_EQ(table.At(0).name, "top");
  EXPECT_EQ(table.IndexOfNew(), -1);
}

TEST(HighScoreTable, FileRoundTripAndDamage) {
  ZGHighScoreTable table;
  table.Insert(Entry("Ann", 500), false);
  table.Insert(Entry("Bob", 700), false);
  table.Insert(Entry("", 100), false);
  const std::vector<uint8_t> bytes = table.SaveBytes();
  CVStdHighScore proto;
  ZGHighScoreTable loaded;
  ASSERT_TRUE(loaded.LoadBytes(bytes, proto));
  ASSERT_EQ(loaded.Size(), 3u);
  EXPECT_EQ(loaded.At(0).name, "Bob");
  // The cast to a reference throws if the entry is not a CVStdHighScore, so this also checks that
  // loading makes entries of the type of proto.
  EXPECT_EQ(dynamic_cast<CVStdHighScore&>(loaded.At(1)).boardsReached, 3);
  // Any byte removed, or one changed, empties the table.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> shorter = bytes;
    shorter.erase(shorter.begin() + static_cast<long>(cut));
    // At the first cut the table still holds three entries, so a failed load must clear them.
    // LoadSavedGame differs here: it leaves the session's players alone when it fails.
    EXPECT_FALSE(loaded.LoadBytes(shorter, proto)) << cut;
    EXPECT_EQ(loaded.Size(), 0u);
  }
  std::vector<uint8_t> longName = {0, 1, 0, 0};  // a name of 256 bytes
  // 4 bytes of name length, the 256 of the name, 24 for the rest of the entry and 4 for the
  // checksum, so the name is not refused for running past the end.
  longName.resize(4 + 256 + 24 + 4);
  EXPECT_FALSE(loaded.LoadBytes(longName, proto));
  // An empty table is just its checksum 0.
  EXPECT_TRUE(loaded.LoadBytes({0, 0, 0, 0}, proto));
  // With no bytes at all even the checksum is absent, so this is a failure and not an empty table.
  EXPECT_FALSE(loaded.LoadBytes({}, proto));
  fixtures::TempFolder folder;
  EXPECT_TRUE(table.Save(folder.Str() + "/t.cvs"));
  loaded.Load(folder.Str() + "/t.cvs", proto);
  EXPECT_EQ(loaded.Size(), 3u);
  EXPECT_FALSE(table.Save(folder.Str() + "/no/such/t.cvs"));
  // The table still holds three entries from the load before; a file that does not exist must
  // empty it.
  loaded.Load(folder.Str() + "/none.cvs", proto);
  EXPECT_EQ(loaded.Size(), 0u);
}

// These nine characters cannot stand in a Windows file name. They are dropped and not replaced,
// while spaces stay.
TEST(HighScoreTable, ScoreFileNameDropsReservedCharacters) {
  EXPECT_EQ(ScoreFileBaseName("First Light"), "First Light.cvs");
  EXPECT_EQ(ScoreFileBaseName("A:B?C*D\"E/F\\G<H>I|J"), "ABCDEFGHIJ.cvs");
  EXPECT_EQ(ScoreFileBaseName(""), ".cvs");
}

// A quit game leaves no pending score behind; its result comes back with the saved game: a
// best player who was out before the save is the pending score of the resumed game, and a
// game whose best player still plays has none (never another game's).
TEST_F(SavedGameTest, AResumedGameMakesAgainTheResultOfItsBestPlayerWhoWasOut) {
  struct Case {
    int32_t firstPaddles;
    uint32_t firstScore, secondScore;
    bool pending;
  };
  // P2 still has paddles in each case. With 500 to 100 P1 leads and is out, so the score is
  // pending; with 100 to 500 the leader P2 still plays; with 2 paddles left P1 is not out. At 300
  // each the tie counts for P1.
  for (const Case c : {Case{0, 500, 100, true}, Case{0, 100, 500, false}, Case{2, 500, 100, false},
                       Case{0, 300, 300, true}}) {
    PlayAndSave();
    session_.players[0].paddles = c.firstPaddles;
    session_.players[0].score = c.firstScore;
    session_.players[1].score = c.secondScore;
    // P2 is the one to play on, since P1 has no paddles left in three of the four cases.
    session_.currentPlayer = 1;
    // Resuming must clear this or replace it. Its name and score were never set, so the checks
    // below would tell it from P1's result.
    scores_.shared.pendingScore = std::make_unique<CVStdHighScore>();  // another game's
    game_ = NewEngine();
    ASSERT_TRUE(game_->ResumeGame());
    auto* pending = dynamic_cast<CVStdHighScore*>(scores_.shared.pendingScore.get());
    ASSERT_EQ(pending != nullptr, c.pending) << c.firstScore << " " << c.secondScore;
    if (!pending) continue;
    EXPECT_EQ(pending->name, "P1");
    EXPECT_EQ(pending->score, c.firstScore);
    EXPECT_EQ(pending->boardSetTitle, Set().title);
  }
}
