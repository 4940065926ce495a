/*
 * Drives whole games through a real engine on boards held in memory and checks what a player would
 * see: texts, bonuses, turns, the clock and the end of the game. Tests jump to a situation by
 * changing the engine's working board, its object list or the shared session directly, then run
 * frames so that the engine reacts by its own rules. The session is both input and output: options
 * and waiting players can be edited between frames, and results are read back from it. A frame
 * result of -1 means the game has ended.
 */
#include "GameplayFixture.h"
#include "gameplay/CVStdHighScore.h"
#include "gameplay/ZGHighScore.h"

using namespace fixtures;

// The helpers only create the cause, an empty board or a missing ball; the engine's own frames
// then carry out the consequences.
class GameFlowTest : public GameplayTest {
 protected:
  // Clears the working board and waits for the bonus phase.
  void ClearBoard() {
    // No brick is hit this way, so clearing adds no brick points and a test can predict the score
    // from the bonuses alone.
    for (int32_t& v : game_->WorkingBoard().cells) v = 0;
    // Reaching the ten-frame limit is not reported here, so a test that depends on the bonus phase
    // has to check for it.
    RunUntil([&] { return game_->IsBoardFinished(); }, 10);
  }
  // Loses the ball in play and waits for the next turn (or the end).
  int LoseLife() {
    std::erase_if(game_->Objects(), [](const CVPlayObject& o) { return o.kind == kObjBall; });
    int r = 0;
    RunUntil(
        [&] { return r == -1 || (!game_->IsDying() && !game_->IsTurnChangePending() && r == 1); },
        1000, 10);
    (void)r;
    for (int i = 0; i < 400; ++i) {
      r = Frame(10);
      if (r == -1 ||
          (!game_->IsDying() && !game_->IsTurnChangePending() && !game_->IsLifeStartPending()))
        break;
    }
    // The result of the last frame run, so callers can stop on -1.
    return r;
  }
};

TEST_F(GameFlowTest, FrameStepIsAtMost50MsAndPausedFramesStandStill) {
  Start({BoardWith({{30, 2, 1}})});
  const float before = game_->Clock();
  Frame(200);
  EXPECT_FLOAT_EQ(game_->Clock() - before, 50);
  game_->SetPaused(true);
  Frame(30);
  EXPECT_FLOAT_EQ(game_->Clock() - before, 50);
  EXPECT_EQ(game_->MessageLine1(), "Game Paused");
  EXPECT_EQ(game_->MessageLine2(), "Hit P to Continue");
  game_->SetPaused(false);
  Frame(30);
  // The capped frame gave 50 and this one gives 30; the 30 ms spent paused are not made up
  // afterwards.
  EXPECT_FLOAT_EQ(game_->Clock() - before, 80);
}

TEST_F(GameFlowTest, TextsOfTheGame) {
  Start({BoardWith({{30, 2, 1}}, "Opening")}, 2);
  EXPECT_EQ(game_->MessageLine1(), "Get Ready");
  EXPECT_EQ(game_->MessageLine2(), "P1");
  EXPECT_EQ(game_->ScoreText(), "0");
  // The player has three paddles; the one in play is not counted as spare.
  EXPECT_EQ(game_->SparePaddlesText(), "x2");
  EXPECT_EQ(game_->PlayerText(), "Player: P1");
  EXPECT_EQ(game_->BoardText(), "1: Opening");
  EXPECT_EQ(game_->TimeText(), "");
  EXPECT_EQ(game_->ContinuePrompt(), "");
  EXPECT_EQ(game_->BoardBonusLines(), std::vector<std::string>(5));
  RunUntil([&] { return game_->MessageLine1().empty(); }, 300);
  EXPECT_GE(game_->Clock(), 2000.0f);
}

TEST_F(GameFlowTest, EmptyUpperHalfIsMirroredAndHiddenBricksHidden) {
  Start({BoardWith({{3, 12, 1}, {4, 19, 14}})});
  CVBoard& b = game_->WorkingBoard();
  // Row r is copied to row 19 - r, since the board has 20 rows.
  EXPECT_EQ(b.At(3, 7), 1);    // row 12 -> row 7
  EXPECT_EQ(b.At(4, 0), -14);  // row 19 -> row 0, hidden
  EXPECT_EQ(b.At(4, 19), -14);
  // Row 9 is the last row of the upper half, so a single brick there is enough to prevent
  // mirroring. The board is fetched again below because Start has built a new engine.
  Start({BoardWith({{3, 12, 1}, {5, 9, 2}})});
  EXPECT_EQ(game_->WorkingBoard().At(3, 7), 0);
}

TEST_F(GameFlowTest, BoardBonusesAndTheSetBonus) {
  Start({BoardWith({{30, 2, 1}}), BoardWith({{30, 2, 1}})});
  game_->Click();
  Frame(10);
  game_->MultiBall();  // two balls in play
  Frame(10);
  ClearBoard();
  EXPECT_EQ(game_->BallsLeftBonus(), 50);
  EXPECT_EQ(game_->AllClearBonus(), 250);
  EXPECT_EQ(game_->PerfectBallBonus(), 500);
  EXPECT_FALSE(game_->IsSetFinished());
  EXPECT_EQ(game_->ContinuePrompt(), "Click to Continue");
  EXPECT_EQ(game_->BoardBonusLines()[1], "Balls Left:          50");
  // 50 + 250 + 500 = 800.
  EXPECT_EQ(game_->BoardBonusLines()[4], "Total Bonus:        800");
  EXPECT_EQ(game_->Score(), 800u);
  // The displayed score rolls up by 9 a frame in the bonus phase.
  const uint32_t shown = game_->DisplayedScore();
  Frame(10);
  EXPECT_EQ(game_->DisplayedScore(), shown + 9);
  game_->Click();
  // The next board is ready only when both the turn change and the life start are done; clearing
  // it sooner would act on a board still being set up.
  RunUntil(
      [&] {
        return game_->Position() == 1 && !game_->IsLifeStartPending() &&
               !game_->IsTurnChangePending();
      },
      50);
  EXPECT_EQ(game_->BoardText(), "Board 2");
  // The last board: the set bonus adds perfect ball, paddles and perfect bricks.
  ClearBoard();
  ASSERT_TRUE(game_->IsSetFinished());
  EXPECT_EQ(game_->SetPerfectBallBonus(), 4000);
  EXPECT_EQ(game_->PaddlesBonus(), 750);
  EXPECT_EQ(game_->PerfectBricksBonus(), 3000);
  // This total includes the second board's own bonus: 750 + 4000 + 750 + 3000 = 8500.
  EXPECT_EQ(game_->SetBonusLines()[4], "Total Bonus:       8500");
  game_->Click();
  // The condition is never true, so all 20 frames run and the result is that of the last one.
  EXPECT_EQ(RunUntil([&] { return false; }, 20), -1);
  ASSERT_NE(scores_.shared.pendingScore, nullptr);
  EXPECT_EQ(scores_.shared.pendingScore->score, 800u + 750u + 4000 + 750 + 3000);
}

TEST_F(GameFlowTest, LosingALifeHandsTheTurnToTheOtherPlayer) {
  Start({BoardWith({{30, 2, 1}, {10, 10, 2}})}, 2);
  game_->WorkingBoard().At(10, 10) = 0;  // player 1 broke a brick
  game_->SetScore(120);
  game_->Click();
  Frame(10);
  LoseLife();
  EXPECT_EQ(game_->CurrentPlayerIndex(), 1);
  EXPECT_EQ(game_->PlayerText(), "Player: P2");
  EXPECT_EQ(game_->Score(), 0u);
  EXPECT_EQ(game_->Paddles(), 3);
  EXPECT_EQ(game_->WorkingBoard().At(10, 10), 2);  // player 2's own board
  // The turn change puts the first player's state back into the session: 3 paddles less the lost
  // one, and the score set above.
  EXPECT_EQ(session_.players[0].paddles, 2);
  EXPECT_EQ(session_.players[0].score, 120u);
  // Player 2 loses a life in turn, which must bring back player 1's score, paddles and board with
  // the broken brick still gone.
  LoseLife();
  EXPECT_EQ(game_->CurrentPlayerIndex(), 0);
  EXPECT_EQ(game_->Score(), 120u);
  EXPECT_EQ(game_->Paddles(), 2);
  EXPECT_EQ(game_->WorkingBoard().At(10, 10), 0);
}

TEST_F(GameFlowTest, GameOverNamesTheEarliestBestPlayer) {
  Start({BoardWith({{30, 2, 1}})}, 3);
  // The first player is in play, so the entries of the two waiting players can be set here and
  // count when the winner is chosen.
  session_.players[1].score = 50;
  session_.players[2].score = 50;
  int r = 0;
  // Three players with three paddles each need nine lives; the limit of 12 only keeps a game that
  // fails to end from looping on.
  for (int life = 0; life < 12 && r != -1; ++life) r = LoseLife();
  EXPECT_EQ(r, -1);
  EXPECT_EQ(game_->CongratulationLine(), "Congratulations! P2 is the winner!");
  // The result a replay records is the one the high-score entry holds.
  const auto* pending = dynamic_cast<const CVStdHighScore*>(scores_.shared.pendingScore.get());
  ASSERT_NE(pending, nullptr);
  const CVGameResult best = game_->BestResult();
  EXPECT_EQ(best, (CVGameResult{pending->name, pending->score, pending->boardsReached}));
  EXPECT_EQ(best.name, "P2");
  Start({BoardWith({{30, 2, 1}})}, 1);
  for (int life = 0; life < 4 && r != -1; ++life) r = LoseLife();
  EXPECT_EQ(game_->CongratulationLine(), "");
}

TEST_F(GameFlowTest, GameOverMessageWhileTheLastPaddleFades) {
  struct Case {
    int players;
    const char* line2;
  } cases[] = {{1, ""}, {2, "P1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.players);
    Start({BoardWith({{30, 2, 1}})}, c.players);
    // With one paddle left, the next loss is this player's last. In the two-player case the other
    // still has paddles, so the message names who is out.
    game_->SetPaddles(1);
    std::erase_if(game_->Objects(), [](const CVPlayObject& o) { return o.kind == kObjBall; });
    Frame(10);  // no ball: the paddle is destroyed
    ASSERT_TRUE(game_->IsDying());
    Frame(1000);  // 50 ms
    EXPECT_EQ(game_->MessageLine1(), "Game Over ");
    EXPECT_EQ(game_->MessageLine2(), c.line2);
    // 256 at the death, 0 after 2000 ms: 50 ms later, 256 - 6.4.
    EXPECT_EQ(game_->Objects().front().alpha, 249);
    // 100 frames of 50 ms allow 5000 ms, well beyond the 2000 ms fade.
    RunUntil([&] { return game_->Objects().front().alpha == 0; }, 100, 50);
    EXPECT_EQ(game_->MessageLine1(), "Game Over ");
  }
}

TEST_F(GameFlowTest, PlayerWithoutPaddlesIsSkipped) {
  Start({BoardWith({{30, 2, 1}})}, 3);
  session_.players[1].paddles = 0;
  LoseLife();
  EXPECT_EQ(game_->CurrentPlayerIndex(), 2);
}

TEST_F(GameFlowTest, RepeatBoardsGoBackToTheFirstBoardForTenPasses) {
  Start({BoardWith({{30, 2, 1}}), BoardWith({{30, 3, 1}})});
  session_.options.repeatBoards = true;
  int boards = 0;
  int r = 0;
  // The limit of 30 lies above the expected 20, so extra passes would show up as a wrong count
  // instead of an endless loop.
  while (r != -1 && boards < 30) {
    ClearBoard();
    if (!game_->IsBoardFinished()) break;
    EXPECT_FALSE(game_->IsSetFinished());
    ++boards;
    game_->Click();
    for (int i = 0; i < 20 && r != -1; ++i) {
      r = Frame(10);
      if (!game_->IsTurnChangePending() && !game_->IsLifeStartPending()) break;
    }
    if (r != -1) {
      // With two boards the position alternates: 1 after the first clear, 0 after the second.
      EXPECT_EQ(game_->Position(), boards % 2);
    }
  }
  EXPECT_EQ(r, -1);
  // Ten passes over two boards.
  EXPECT_EQ(boards, 20);
  EXPECT_EQ(session_.players[0].boardsPlayed, 20u);
}

TEST_F(GameFlowTest, TimeLimitEndsThePlayersGame) {
  Start({BoardWith({{30, 2, 1}, {31, 2, 1}, {32, 2, 1}})});
  session_.options.timeLimit = 1;
  // Just above 30 seconds, so the run starts before the first tick; at 10 ms a frame it needs 3150
  // of the 4000 frames allowed.
  session_.players[0].timeLeft = 31500;
  EXPECT_EQ(game_->TimeText(), "00:31");
  game_->sounds.clear();
  std::vector<float> ticks;
  int r = 0;
  for (int i = 0; i < 4000 && r != -1; ++i) {
    // Only sounds added by this frame are examined, so each tick is paired with the time left
    // right after it.
    const size_t before = game_->sounds.size();
    r = Frame(10);
    for (size_t k = before; k < game_->sounds.size(); ++k)
      if (game_->sounds[k].n == kSndTicking)
        ticks.push_back(static_cast<float>(session_.players[0].timeLeft));
  }
  EXPECT_EQ(r, -1);
  EXPECT_EQ(session_.players[0].timeLeft, 0);
  EXPECT_EQ(game_->TimeText(), "00:00");
  // Once as each five-second block begins.
  EXPECT_EQ(ticks, (std::vector<float>{29990, 24990, 19990, 14990, 9990, 4990}));
  EXPECT_FALSE(session_.players[0].perfectSet);
}

TEST_F(GameFlowTest, OutOfRangeOptionsAreClamped) {
  random_.Seed(1);
  // The engine releases its set when destroyed, so it must go before the sets are cleared.
  game_.reset();
  sets_.clear();
  sets_.push_back(MakeSet({BoardWith({{30, 2, 1}})}));
  session_.players.assign(1, CVPlayerState{});
  session_.options.difficulty = 77;
  session_.options.timeLimit = -4;
  game_ = NewEngine();
  ASSERT_TRUE(game_->NewGame(false));
  // The clamped values are written back to the session, not just used inside the engine.
  EXPECT_EQ(session_.options.difficulty, 3);
  EXPECT_EQ(session_.options.timeLimit, 0);
  EXPECT_EQ(game_->Paddles(), 3);
  // Only one set exists, so index 4 is refused rather than clamped.
  session_.options.selectedBoardSet = 4;
  EXPECT_FALSE(game_->NewGame(false));
  // A valid selection again, so that the next refusal can only come from the empty player list.
  session_.options.selectedBoardSet = 0;
  session_.players.clear();
  EXPECT_FALSE(game_->NewGame(false));
}

TEST_F(GameFlowTest, RandomBoardOrderIsAPermutation) {
  random_.Seed(3);
  game_.reset();
  sets_.clear();
  std::vector<CVBoard> boards;
  // Board i has its brick in column i, which lets the working board reveal which board was loaded.
  for (int i = 0; i < 9; ++i) boards.push_back(BoardWith({{i, 15, 1}}));
  sets_.push_back(MakeSet(boards));
  session_.players.assign(1, CVPlayerState{});
  session_.options = CVGameOptions{};
  session_.options.randomBoards = true;
  game_ = NewEngine();
  ASSERT_TRUE(game_->NewGame(false));
  std::vector<uint32_t> order = game_->BoardOrder();
  std::sort(order.begin(), order.end());
  // Sorted, the order must hold each index exactly once, with no board repeated or left out.
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const uint32_t first = game_->BoardOrder()[0];
  // The first entry of the order is the board actually in play.
  EXPECT_EQ(game_->WorkingBoard().At(static_cast<int>(first), 15), 1);
}
