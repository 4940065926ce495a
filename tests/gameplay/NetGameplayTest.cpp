// The networked play engine: its rule changes, its reports and the board-change exchange.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BoardFixtures.h"
#include "gameplay/CVGameplayNet.h"

namespace {

using fixtures::EmptyBoard;
using fixtures::MakeSet;

// Stands in for the connection and notes what the engine sends, in order. For board states only
// the number is kept, not the cells.
class RecordingLink : public CVNetGameLink {
 public:
  void SendScoreUpdate(uint32_t score) override { scores.push_back(score); }
  void SendBoardState(int32_t number, const CVBoard&) override { states.push_back(number); }
  void SendBoardFinished(uint32_t position) override { finished.push_back(position); }
  void SendBoardAck(uint32_t position) override { acks.push_back(position); }
  std::vector<uint32_t> scores;
  std::vector<int32_t> states;
  std::vector<uint32_t> finished;
  std::vector<uint32_t> acks;
};

// Cells are column and row pairs, and all of them get the same value.
CVBoard BoardWithBricks(std::initializer_list<std::pair<int, int>> cells, int value = 1) {
  CVBoard b = EmptyBoard(7);
  for (auto [c, r] : cells) b.At(c, r) = value;
  return b;
}

// Start must come first in each test. It leaves a two-player game with its first life begun, and
// the tests then step the engine directly, without drawing.
class NetGameplay : public ::testing::Test {
 protected:
  void Start(std::vector<CVBoard> boards, int timeLimit = 0, bool random = false) {
    random_.Seed(99);
    // The engine refers to the set it plays, so it has to go before the list is cleared.
    game_.reset();
    sets_.clear();
    sets_.push_back(MakeSet(boards));
    session_.options = CVGameOptions{};
    session_.options.timeLimit = timeLimit;
    session_.options.randomBoards = random;
    session_.players.assign(2, CVPlayerState{});
    session_.players[0].name = "Alice";
    session_.players[1].name = "Bob";
    game_ = std::make_unique<CVGameplayNet>(session_, sets_, random_, CVPlayDevices{}, &link_);
    ASSERT_TRUE(game_->NewGame(true));
    game_->SetMouse(320, 240);
    ASSERT_EQ(game_->Step(10), 1);  // the pending life start
  }
  // Stops at the first -1, so a game that ends early still reports it. At the default 20 ms, 50
  // frames are one second.
  int Run(int frames, float ms = 20) {
    int r = 0;
    for (int i = 0; i < frames && r != -1; ++i) r = game_->Step(ms);
    return r;
  }
  void LoseAllBalls() {
    // The balls are only marked dead, and the engine deals with them on its next step.
    for (CVPlayObject& o : game_->Objects())
      if (o.kind == kObjBall) o.dead = 1;
  }

  CVBoardSetList sets_;
  CVGameSession session_;
  ZGRandom random_;
  // Declared before the engine, which holds a pointer to it, and so destroyed after it.
  RecordingLink link_;
  std::unique_ptr<CVGameplayNet> game_;
};

// Rows 0 to 9 are emptied on both the own and the mirrored board. The brick at (3, 2) is gone
// before play, so hitting that cell reports false, and the top wall moves down by ten rows.
TEST_F(NetGameplay, OnlyTheLowerHalfIsPlayedBelowTheTopWall) {
  Start({BoardWithBricks({{3, 2}, {3, 15}, {8, 12}})});
  EXPECT_EQ(game_->WorkingBoard().At(3, 2), 0);
  EXPECT_EQ(game_->SecondBoard().At(3, 2), 0);
  EXPECT_EQ(game_->WorkingBoard().At(3, 15), 1);
  EXPECT_EQ(game_->SecondBoard().At(8, 12), 1);
  EXPECT_FALSE(game_->HitBrick(3, 2, true));
  Run(1);
  const CVBoardGeometry& g = sets_[0]->geometry;
  EXPECT_EQ(game_->TopWall(), static_cast<int32_t>(g.fieldTop + 10 * g.cellHeight + 6));
}

TEST_F(NetGameplay, APlayerWhoKeepsLosingBallsNeverRunsOutOfPaddles) {
  Start({BoardWithBricks({{3, 15}})});
  const int32_t paddles = game_->Paddles();
  for (int life = 0; life < 6; ++life) {
    LoseAllBalls();
    // 200 frames are 4 seconds, time for the paddle to fade and a new life to begin before the
    // next loss.
    ASSERT_NE(Run(200), -1) << "life " << life;
    EXPECT_EQ(game_->Paddles(), paddles);
  }
  game_->ExtraLife();
  EXPECT_EQ(game_->Paddles(), paddles);
}

// Nothing is sent after 45 x 20 = 900 ms, but the score is out by 1100 ms. The later change from
// 150 to 200 does not start the wait again: 200 is sent within 800 ms of being set, and 150 is
// never sent.
TEST_F(NetGameplay, AScoreChangeIsReportedAboutASecondLaterWithTheLatestValue) {
  Start({BoardWithBricks({{3, 15}})});
  game_->SetScore(100);
  Run(45);  // 900 ms: not yet
  EXPECT_TRUE(link_.scores.empty());
  Run(10);
  ASSERT_EQ(link_.scores, std::vector<uint32_t>{100});
  game_->SetScore(150);
  Run(20);
  game_->SetScore(200);
  Run(40);
  EXPECT_EQ(link_.scores, (std::vector<uint32_t>{100, 200}));
  Run(100);  // nothing changed: nothing more is sent
  EXPECT_EQ(link_.scores.size(), 2u);
}

TEST_F(NetGameplay, BrickHitsAreReportedInBatches) {
  std::initializer_list<std::pair<int, int>> cells = {{1, 15}, {2, 15}, {3, 15}, {4, 15},
                                                      {5, 15}, {6, 15}, {7, 15}, {9, 16}};
  Start({BoardWithBricks(cells)});
  Run(60);  // the report timer has run out while nothing happened; a first hit goes out
  ASSERT_TRUE(game_->HitBrick(9, 16, true));
  Run(1);
  ASSERT_EQ(link_.states.size(), 1u);
  // Six hits at once go out as soon as more than 100 ms passed since the last report.
  for (int c = 1; c <= 6; ++c) ASSERT_TRUE(game_->HitBrick(c, 15, true));
  // The sixth 20 ms step still holds the report back, and the seventh sends it.
  Run(6);
  EXPECT_EQ(link_.states.size(), 1u);
  Run(1);
  EXPECT_EQ(link_.states.size(), 2u);
  // A single hit waits for the full second.
  ASSERT_TRUE(game_->HitBrick(7, 15, true));
  Run(45);
  EXPECT_EQ(link_.states.size(), 2u);
  Run(10);
  EXPECT_EQ(link_.states.size(), 3u);
  EXPECT_EQ(link_.states.back(), game_->LoadedBoardIndex());
}

TEST_F(NetGameplay, ClearingTheBoardWaitsForTheOpponentThenMovesOn) {
  Start({BoardWithBricks({{3, 15}}), BoardWithBricks({{4, 15}, {5, 15}})});
  ASSERT_TRUE(game_->HitBrick(3, 15, true));
  Run(5);
  // The number sent is the position to move to, not the one just cleared: board 0 is finished, so
  // 1 goes out. The acknowledgement has to carry the same number.
  ASSERT_EQ(link_.finished, std::vector<uint32_t>{1});
  EXPECT_TRUE(game_->IsBoardFinished());
  EXPECT_EQ(game_->ContinuePrompt(), "Waiting for Opponent");
  game_->Click();
  Run(50);
  EXPECT_EQ(game_->LoadedBoardIndex(), 0);  // a click does not leave the bonus phase
  game_->OpponentAcknowledged(1);
  Run(50);
  EXPECT_EQ(game_->LoadedBoardIndex(), 1);
  EXPECT_EQ(game_->Position(), 1);
  EXPECT_FALSE(game_->IsBoardFinished());
  // Both boards are loaded anew, so the mirrored copy starts with the same bricks as the own one.
  EXPECT_EQ(game_->WorkingBoard().At(4, 15), 1);
  EXPECT_EQ(game_->SecondBoard().At(5, 15), 1);
}

TEST_F(NetGameplay, TheOpponentsClearedBoardMovesThisCopyAndPastTheLastBoardTheGameEnds) {
  Start({BoardWithBricks({{3, 15}}), BoardWithBricks({{4, 15}})});
  // This side's own brick is still standing; the opponent's report alone is enough to move on.
  // AcknowledgeBoardChange answers with the reported position.
  game_->OpponentFinishedBoard(1);
  game_->AcknowledgeBoardChange();
  EXPECT_EQ(link_.acks, std::vector<uint32_t>{1});
  Run(50);
  EXPECT_EQ(game_->LoadedBoardIndex(), 1);
  // With two boards, position 2 lies past the last one, so there is nothing to load and the game
  // ends.
  game_->OpponentFinishedBoard(2);
  game_->AcknowledgeBoardChange();
  EXPECT_EQ(Run(100), -1);
}

TEST_F(NetGameplay, WithATimeLimitTheGameEndsWhenTheTimeIsOut) {
  Start({BoardWithBricks({{3, 15}})}, 1);
  // Half a second is left, 25 steps of 20 ms, far fewer than the 1000 allowed.
  game_->CurrentPlayer().timeLeft = 500;
  EXPECT_EQ(Run(1000), -1);
}

// The two engines have generators seeded differently, 99 and 12345, so equal orders can only come
// from the seed they were both given. It is set before NewGame, which draws the order.
TEST_F(NetGameplay, TheRandomBoardOrderComesFromTheSharedSeed) {
  std::vector<CVBoard> boards;
  for (int i = 0; i < 12; ++i) boards.push_back(BoardWithBricks({{i, 15}}));
  Start(boards, 0, true);
  const uint32_t seed = CVGameplayNet::BoardOrderSeed(41, 7);
  CVBoardSetList otherSets;
  otherSets.push_back(MakeSet(boards));
  ZGRandom otherRandom;
  otherRandom.Seed(12345);
  // The second engine gets its own session, so its NewGame cannot touch the first one's players or
  // options.
  CVGameSession other = session_;
  CVGameplayNet second(other, otherSets, otherRandom);
  game_->SetBoardOrderSeed(seed);
  second.SetBoardOrderSeed(seed);
  ASSERT_TRUE(game_->NewGame(true));
  ASSERT_TRUE(second.NewGame(true));
  EXPECT_EQ(game_->BoardOrder(), second.BoardOrder());
  second.SetBoardOrderSeed(CVGameplayNet::BoardOrderSeed(42, 7));
  ASSERT_TRUE(second.NewGame(true));
  EXPECT_NE(game_->BoardOrder(), second.BoardOrder());
}

TEST_F(NetGameplay, BrickReportsOnlyClearTheMatchingBoardOfTheRightSize) {
  Start({BoardWithBricks({{0, 10}, {1, 10}, {2, 19}})});
  const CVBoard& mirror = game_->SecondBoard();
  const uint32_t columns = mirror.columns, rows = mirror.rows;
  // A report covers the lower half alone: with 20 rows and 37 columns that is 10 x 37 = 370
  // entries, and the first stands for row 10.
  std::vector<uint8_t> present(static_cast<size_t>(rows - rows / 2) * columns, 1);
  present[0] = 0;  // column 0 of row 10 is gone
  // A wrong board number, column count or row count each gets the whole report refused, leaving
  // the mirrored board as it was.
  EXPECT_FALSE(game_->ApplyOpponentBoardState(1, columns, rows, present));
  EXPECT_FALSE(game_->ApplyOpponentBoardState(0, columns - 1, rows, present));
  EXPECT_FALSE(game_->ApplyOpponentBoardState(0, columns, rows + 2, present));
  EXPECT_EQ(mirror.At(0, 10), 1);
  EXPECT_TRUE(game_->ApplyOpponentBoardState(0, columns, rows, present));
  EXPECT_EQ(mirror.At(0, 10), 0);
  EXPECT_EQ(mirror.At(1, 10), 1);
  // A late report never brings a brick back.
  std::vector<uint8_t> all(present.size(), 1);
  EXPECT_TRUE(game_->ApplyOpponentBoardState(0, columns, rows, all));
  EXPECT_EQ(mirror.At(0, 10), 0);
}

TEST_F(NetGameplay, ShownScoresClimbInStepsThatGrowWithTheDistance) {
  Start({BoardWithBricks({{3, 15}})});
  game_->SetOpponentScore(1250);
  // The step depends on what is still to go: 1250 and 1050 give 200, 850 down to 550 give 50, and
  // 500 gives 10.
  const uint32_t expected[] = {200, 400, 450, 500, 550, 600, 650, 700, 750, 760};
  for (uint32_t shown : expected) {
    Run(1);
    EXPECT_EQ(game_->OpponentDisplayedScore(), shown);
  }
  // A score below the shown one is taken over at once instead of being counted down.
  game_->SetOpponentScore(10);
  Run(1);
  EXPECT_EQ(game_->OpponentDisplayedScore(), 10u);
}

TEST_F(NetGameplay, OpponentHitsFollowTheBrickRulesOnTheMirroredBoard) {
  Start({BoardWithBricks({{3, 15}, {4, 15}, {5, 3}})});
  CVBoard& mirror = game_->SecondBoard();
  // Changed on the mirrored board alone, so the two boards differ here and a hit on the wrong one
  // would show.
  mirror.At(4, 15) = 11;  // the first of a multi-hit run
  EXPECT_TRUE(game_->OpponentHitBrick(4, 15, false));
  EXPECT_EQ(mirror.At(4, 15), 12);
  EXPECT_TRUE(game_->OpponentHitBrick(3, 15, false));
  EXPECT_EQ(mirror.At(3, 15), 0);
  // The score after both hits together, the one that advanced the multi-hit brick and the one that
  // removed a brick.
  EXPECT_EQ(game_->OpponentScore(), 10u);
  EXPECT_FALSE(game_->OpponentHitBrick(5, 3, true));  // the upper half is never played
  EXPECT_EQ(game_->WorkingBoard().At(4, 15), 1);      // the own board is untouched
}

}  // namespace
