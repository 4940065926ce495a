/*
 * Checks the difficulty profiles, how power-ups are picked and released as capsules, and what each
 * effect does to the paddle, balls and board. Most tests start a game on a small board, call an
 * effect directly on the engine and read the state back; where an effect takes time they run
 * frames until the clock or a condition is reached. Effects add up within a game, so a test that
 * needs a fresh state calls Start again. Timed tests put the ball back on the paddle, as a lost
 * ball would end the effects they measure.
 */
#include "GameplayFixture.h"

using namespace fixtures;

TEST(DifficultyProfiles, PickTablesAsTabled) {
  SetDefaultProfiles();
  for (int d = 0; d < kDifficultyCount; ++d) {
    const CVDifficultyProfile& p = DifficultyProfile(d);
    int32_t sum = 0;
    for (int32_t w : p.pickTable) sum += w;
    // Rounding down each entry loses a little, and giving the loss to one entry keeps the total at
    // exactly 65535, so every draw below that lands on an entry.
    EXPECT_EQ(sum, 65535) << d;
  }
  const CVDifficultyProfile& easy = DifficultyProfile(0);
  // Easy weights sum to 51200: each entry is trunc(w x 65535 / 51200), the remainder
  // goes to SkipBoard.
  EXPECT_EQ(easy.pickTable[kMultiPowerup], 655);
  // A weight of 4096 gives 4096 x 65535 / 51200 = 5242.8, cut to 5242; in the same way 512 gives
  // 655.
  EXPECT_EQ(easy.pickTable[kIceBall], 5242);
  EXPECT_EQ(easy.pickTable[kDeath], 0);
  EXPECT_EQ(easy.pickTable[kSkipBoard], 11);
  // With no weight anywhere the remainder is the whole range, so SkipBoard takes all of it.
  EXPECT_EQ(DifficultyProfile(3).pickTable[kSkipBoard], 65535);
  EXPECT_EQ(easy.powerupSpawnFreq, 512);
  EXPECT_EQ(DifficultyProfile(3).powerupSpawnFreq, 0);
  EXPECT_EQ(DifficultyProfile(2).powerUps[kCatch].duration, 30);
  EXPECT_EQ(DifficultyProfile(2).powerUps[kLaser].duration, 5);
  // Durations are in seconds, and -1 means the effect has no time limit.
  EXPECT_EQ(DifficultyProfile(1).powerUps[kLaser].duration, -1);
  EXPECT_FLOAT_EQ(DifficultyProfile(0).normalBallSpeed, 200);
  EXPECT_EQ(DifficultyProfile(0).initialPaddles, 4);
  // Out-of-range difficulties use the nearest profile.
  EXPECT_EQ(&DifficultyProfile(-3), &DifficultyProfile(0));
  // Addresses are compared, so this checks that the very same profile is returned and not an equal
  // one.
  EXPECT_EQ(&DifficultyProfile(9), &DifficultyProfile(3));
  // The walk: u below entry 0's weight picks entry 0; past every entry, SkipBoard.
  EXPECT_EQ(PickFromTable(easy, 0), kMultiPowerup);
  // Entry 0 covers 0 to 654, so 655 is the first value of the next entry. SkipBoard holds the last
  // 11 values, 65524 to 65534.
  EXPECT_EQ(PickFromTable(easy, 654), kMultiPowerup);
  EXPECT_EQ(PickFromTable(easy, 655), kExtraLife);
  EXPECT_EQ(PickFromTable(easy, 65534), kSkipBoard);
}

class PowerUpTest : public GameplayTest {
 protected:
  void SetUp() override {
    // The bricks are given as column, row and value: a plain one at (30, 2), then an
    // indestructible, a hidden, a multiple-hit and an explosive one side by side in row 3.
    // BoardChangingPowerUps depends on exactly this layout.
    Start({BoardWith({{30, 2, 1}, {3, 3, 9}, {4, 3, -14}, {5, 3, 11}, {6, 3, 5}})});
  }
  // There must be a ball, since the result of the search is dereferenced unchecked. It returns the
  // object itself, so tests can change its flags and speed.
  CVPlayObject& Ball() { return *FirstOf(kObjBall); }
};

TEST_F(PowerUpTest, PickNeverGivesDropOrSkipAndNoLivesInANetworkGame) {
  for (int i = 0; i < 3000; ++i) {
    const int32_t p = game_->PickPowerUp();
    EXPECT_NE(p, kDropBricks);
    EXPECT_NE(p, kSkipBoard);
  }
  // A second engine on the same session, sets and random source, started as a network game; lives
  // are then ruled out on top of the two power-ups that are never given.
  RecordingGameplay net(session_, sets_, random_);
  ASSERT_TRUE(net.NewGame(true));
  for (int i = 0; i < 3000; ++i) {
    const int32_t p = net.PickPowerUp();
    EXPECT_TRUE(p != kExtraLife && p != kDeath && p != kDropBricks && p != kSkipBoard) << p;
  }
}

TEST_F(PowerUpTest, PickWithNothingEligibleEnds) {
  CVDifficultyProfile only = DifficultyProfile(1);
  for (auto& e : only.powerUps) e.weight = 0;
  // The only weight goes to a power-up that PickPowerUp never returns, so there is something in
  // the table but nothing eligible.
  only.powerUps[kDropBricks].weight = 100;
  // Picks read the built table and not the weights, so the table must be rebuilt after the weights
  // change and before the profile is used.
  BuildPickTable(only);
  game_->UseProfile(only);
  EXPECT_EQ(game_->PickPowerUp(), -1);
  game_->ReleaseCapsuleWith(3, 3, -1);
  EXPECT_EQ(CountOf(kObjCapsule), 0);
}

TEST_F(PowerUpTest, MultiPowerupReleasesThreeAndNeverFallsItself) {
  game_->ReleaseCapsuleWith(10, 10, kMultiPowerup);
  int live = 0;
  for (const CVPlayObject& o : game_->Objects()) {
    if (o.kind != kObjCapsule || o.dead) continue;
    ++live;
    EXPECT_NE(o.param, kMultiPowerup);
  }
  // More than three are possible: when one of the three picks is MultiPowerup again, it too is
  // replaced by further capsules.
  EXPECT_GE(live, 3);
  // A profile of nothing but MultiPowerup stops after a bounded number of capsules.
  CVDifficultyProfile multi = DifficultyProfile(1);
  for (auto& e : multi.powerUps) e.weight = 0;
  multi.powerUps[kMultiPowerup].weight = 1;
  BuildPickTable(multi);
  game_->UseProfile(multi);
  game_->ReleaseCapsuleWith(10, 10, kMultiPowerup);
  // The capsules from the first release are still in the list, so they are added to the limit.
  EXPECT_LE(CountOf(kObjCapsule), 64 + live);
}

TEST_F(PowerUpTest, CapsuleChanceFollowsTheSpawnFrequency) {
  // Easy spawns with 512/1024; a falling capsule blocks the next.
  Start({BoardWith({{30, 2, 1}})}, 1, 0);
  int released = 0;
  const int tries = 2000;
  for (int i = 0; i < tries; ++i) {
    // A capsule left from the previous try would block this one and pull the measured rate below
    // one half.
    std::erase_if(game_->Objects(), [](const CVPlayObject& o) { return o.kind == kObjCapsule; });
    const size_t before = game_->Objects().size();
    game_->PowerUpChance(5, 5);
    // Comparing sizes counts a try once, even when a MultiPowerup releases several capsules. With
    // 2000 tries the spread is about 0.011, so the 0.05 margin leaves over four times that.
    released += game_->Objects().size() > before;
  }
  EXPECT_NEAR(static_cast<double>(released) / tries, 0.5, 0.05);
  Frame(10);  // a capsule is falling: cooldown
  bool anyCapsule = FirstOf(kObjCapsule) != nullptr;
  // Whether the last try left a capsule depends on the random sequence; without one the blocking
  // check below would have nothing to test.
  ASSERT_TRUE(anyCapsule);
  const size_t before = game_->Objects().size();
  for (int i = 0; i < 50; ++i) game_->PowerUpChance(5, 5);
  EXPECT_EQ(game_->Objects().size(), before);
  Start({BoardWith({{30, 2, 1}})}, 1, 3);  // Impossible never spawns
  for (int i = 0; i < 200; ++i) game_->PowerUpChance(5, 5);
  EXPECT_EQ(CountOf(kObjCapsule), 0);
}

TEST_F(PowerUpTest, CaughtCapsuleScoresAndApplies) {
  Frame(10);
  std::erase_if(game_->Objects(), [](const CVPlayObject& o) { return o.kind == kObjCapsule; });
  // A released capsule is appended, so the old size is its index. The reference is taken only
  // after the release, when the list has finished growing.
  const size_t i = game_->Objects().size();
  game_->ReleaseCapsuleWith(10, 10, kExtraLife);
  CVPlayObject& capsule = game_->Objects()[i];
  // The capsule is set at the paddle's centre, just above its line and moving down, so the next
  // frame catches it.
  capsule.x = game_->PaddleX();
  capsule.y = 459;
  capsule.vy = capsule.prevVy = 10;
  const uint32_t score = game_->Score();
  game_->sounds.clear();
  Frame(10);
  EXPECT_EQ(game_->Score() - score, 50u);
  // Medium starts with three paddles, and the extra life makes four.
  EXPECT_EQ(game_->Paddles(), 4);
  EXPECT_EQ(game_->Count(kSndFanfare), 1);
}

TEST_F(PowerUpTest, PaddleAndBallSizes) {
  struct Case {
    void (CVGameplay::*apply)();
    int paddleSize;
    int ballSize;
  } cases[] = {
      {&CVGameplay::GrowPaddle, 2, 1}, {&CVGameplay::ShrinkPaddle, 0, 1},
      {&CVGameplay::MegaShrink, 0, 1}, {&CVGameplay::GrowBall, 1, 2},
      {&CVGameplay::ShrinkBall, 1, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from a new game, because the expected sizes are one step away from the
    // starting paddle and ball size of 1.
    Start({BoardWith({{30, 2, 1}})});
    (game_.get()->*c.apply)();
    EXPECT_EQ(game_->PaddleSize(), c.paddleSize);
    EXPECT_EQ(Ball().param, c.ballSize);
    EXPECT_FALSE(Ball().IsHeld());  // every one of these releases held balls
  }
  // Limits of Medium: paddle 0..4, ball 0..2.
  for (int i = 0; i < 6; ++i) game_->GrowPaddle();
  EXPECT_EQ(game_->PaddleSize(), 4);
  for (int i = 0; i < 6; ++i) game_->GrowBall();
  EXPECT_EQ(Ball().param, 2);
}

TEST_F(PowerUpTest, GrowBallDuringFireBallRestoresMaxWhenTheFireEnds) {
  Start({BoardWith({{30, 2, 1}})}, 1, 2);  // Hard: fire lasts 5 s, ball sizes 0..1
  game_->FireBall();
  Ball().flags |= 1;  // back on the paddle, so that no life is lost meanwhile
  EXPECT_EQ(Ball().param, 2);
  // The fire shows the ball at size 2, beyond Hard's own limit, and keeps the true size of 0 aside
  // for later.
  EXPECT_EQ(game_->SavedBallSize(), 0);
  game_->GrowBall();
  Ball().flags |= 1;
  EXPECT_EQ(Ball().param, 2);
  RunUntil([&] { return !game_->FireOrIce(); }, 1000, 10);
  EXPECT_GT(game_->Clock(), 5000.0f);
  // GrowBall raised the size kept aside from 0 to Hard's maximum of 1 while the shown size stayed
  // 2. The end of the fire puts that back, and -1 then marks that nothing is kept.
  EXPECT_EQ(Ball().param, 1);
  EXPECT_EQ(game_->SavedBallSize(), -1);
}

TEST_F(PowerUpTest, SlowDownEndsIceBallAndRestoresSize) {
  game_->IceBall();
  EXPECT_TRUE(game_->Ice());
  EXPECT_EQ(Ball().param, 2);
  game_->BlitzBall();
  // The speed is set to about 424 by hand, so SlowDown has to change it to reach the minimum.
  Ball().vx = 300;
  Ball().vy = -300;
  game_->SlowDown();
  EXPECT_FALSE(game_->FireOrIce());
  EXPECT_FALSE(game_->Ice());
  EXPECT_FALSE(game_->Blitz());
  EXPECT_EQ(Ball().param, 1);
  EXPECT_NEAR(std::hypot(Ball().vx, Ball().vy), game_->Profile().minBallSpeed, 1e-3);
  game_->SpeedUp();
  EXPECT_NEAR(std::hypot(Ball().vx, Ball().vy), game_->Profile().maxBallSpeed, 1e-3);
}

TEST_F(PowerUpTest, DurationsOnHard) {
  Start({BoardWith({{30, 2, 1}})}, 1, 2);
  game_->Catch();
  game_->Laser();
  game_->BlitzBall();
  Ball().flags |= 1;  // kept on the paddle: a lost life would end every effect
  // The checks sit 50 to 100 ms either side of the 5 and 30 second limits, which leaves room for
  // 10 ms frames.
  RunUntil([&] { return game_->Clock() > 5050; }, 1000, 10);
  EXPECT_FALSE(game_->LaserOn());
  EXPECT_FALSE(game_->Blitz());
  EXPECT_TRUE(game_->CatchOn());
  RunUntil([&] { return game_->Clock() > 29900; }, 5000, 10);
  EXPECT_TRUE(game_->CatchOn());
  RunUntil([&] { return game_->Clock() > 30100; }, 100, 10);
  EXPECT_FALSE(game_->CatchOn());
  // Medium: unlimited until the next life start.
  Start({BoardWith({{30, 2, 1}})}, 1, 1);
  game_->Laser();
  Ball().flags |= 1;
  RunUntil([&] { return game_->Clock() > 60000; }, 10000, 50);
  EXPECT_TRUE(game_->LaserOn());
}

TEST_F(PowerUpTest, CatchHoldsTheBallOnTheCentre) {
  game_->Catch();
  game_->Click();
  RunUntil([&] { return game_->CatchOn() && !Ball().IsHeld(); }, 10);
  for (int i = 0; i < 10; ++i) Frame(10);  // the catch guard runs out
  // The ball is put 5 pixels right of the paddle's centre and falls at 250 pixels a second, so it
  // moves 2.5 pixels in the next frame and meets the paddle.
  CVPlayObject& ball = OnlyBall(game_->PaddleX() + 5, 457, 0, 250);
  game_->sounds.clear();
  Frame(10);
  EXPECT_TRUE(ball.IsHeld());
  // The ball keeps the distance from the centre at which it landed.
  EXPECT_EQ(ball.heldOffset, 5);
  EXPECT_EQ(game_->Count(kSndHumm), 1);
}

TEST_F(PowerUpTest, MultiBallAndEightBall) {
  game_->Click();
  Frame(10);
  // A copy, because MultiBall adds to the object list and the comparison needs the velocity from
  // before.
  const CVPlayObject first = Ball();
  game_->MultiBall();
  ASSERT_EQ(CountOf(kObjBall), 2);
  const CVPlayObject& added = game_->Objects().back();
  // The new ball flies at a right angle to the first with the same speed: (100, -200) becomes
  // (200, 100).
  EXPECT_FLOAT_EQ(added.vx, -first.vy);
  EXPECT_FLOAT_EQ(added.vy, first.vx);
  Frame(10);
  game_->EightBall();
  EXPECT_EQ(CountOf(kObjBall), 9);  // one of the two became eight
  int fast = 0;
  for (const CVPlayObject& o : game_->Objects()) {
    if (o.kind == kObjBall && !o.dead)
      fast += std::fabs(std::hypot(o.vx, o.vy) - game_->Profile().maxBallSpeed) < 0.01f;
  }
  // The eight new balls all have the top speed, while the ball that was not split keeps its own.
  EXPECT_EQ(fast, 8);
  // No ball at all: nothing happens.
  std::erase_if(game_->Objects(), [](const CVPlayObject& o) { return o.kind == kObjBall; });
  game_->EightBall();
  EXPECT_EQ(CountOf(kObjBall), 0);
}

TEST_F(PowerUpTest, DeathDestroysThePaddleOnce) {
  game_->sounds.clear();
  game_->Death();
  game_->Death();
  // The second call must not cost another paddle: three become two, not one.
  EXPECT_EQ(game_->Paddles(), 2);
  EXPECT_TRUE(game_->IsDying());
  EXPECT_EQ(CountOf(kObjSpark), 32);
  EXPECT_EQ(game_->Count(kSndPadExplo), 2);
  EXPECT_FLOAT_EQ(game_->sounds.back().pitch, 0.95f);
}

TEST_F(PowerUpTest, BoardChangingPowerUps) {
  CVBoard& b = game_->WorkingBoard();
  game_->Normalize();
  EXPECT_EQ(b.At(3, 3), 15);  // indestructible -> zapped
  EXPECT_EQ(b.At(4, 3), 14);  // hidden -> visible
  EXPECT_EQ(b.At(5, 3), 13);  // multi -> last of its run
  EXPECT_EQ(b.At(6, 3), 5);
  // The explosive brick at (6, 3) turns the eight cells around it into explosives, empty ones
  // included. The new ones do not spread in turn, or column 8 would fill as well.
  game_->MultExplosives();
  for (int c = 5; c <= 7; ++c)
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(b.At(c, r), 5) << c << "," << r;
  EXPECT_EQ(b.At(8, 3), 0);  // no cascade
  EXPECT_EQ(b.At(4, 3), 14);
  game_->Explode();
  // All nine explosives of the 3 by 3 block are queued.
  EXPECT_EQ(game_->ExplosionQueue().size(), 9u);
}

TEST_F(PowerUpTest, ChainLightningStrikesBreakableBricks) {
  CVBoard& b = game_->WorkingBoard();
  for (int c = 0; c < 37; ++c) b.At(c, 12) = 9;  // indestructible row is never struck
  // This gives the lightning a breakable target below the solid row, next to those already on the
  // fixture's board.
  b.At(20, 15) = 1;
  game_->ChainLightning();
  EXPECT_GE(CountOf(kObjLightning), 2);
  EXPECT_LE(CountOf(kObjLightning), 6);
  for (int c = 0; c < 37; ++c) EXPECT_EQ(b.At(c, 12), 9);
  EXPECT_EQ(game_->Count(kSndThunder), 3);
}

TEST_F(PowerUpTest, DropBricksMovesBricksDownOneRowAColumnAFrame) {
  CVBoard& b = game_->WorkingBoard();
  // The two bricks stacked in column 0 show whether a column is moved from the bottom up; from the
  // top down, the upper brick would overwrite the lower one.
  b = BoardWith({{36, 3, 1}, {0, 3, 2}, {0, 4, 2}, {30, 19, 1}});
  game_->DropBricks();
  Frame(10);
  EXPECT_EQ(b.At(36, 4), 1);  // the last column goes first
  EXPECT_EQ(b.At(0, 3), 2);
  // One column moves per frame, from 36 down to 0, so 37 frames are needed and 40 in addition to
  // the first finish the pass.
  for (int i = 0; i < 40; ++i) Frame(10);
  EXPECT_EQ(b.At(0, 4), 2);
  EXPECT_EQ(b.At(0, 5), 2);
  // Still one row below its start: the pass moves each column once only.
  EXPECT_EQ(b.At(36, 4), 1);
  EXPECT_FALSE(game_->DropActive());
  // Every profile gives DropBricks a duration of 0: contacts start no further passes.
  EXPECT_FALSE(game_->DropPending());
}

TEST_F(PowerUpTest, SkipBoardMovesOn) {
  game_->SkipBoard();
  EXPECT_EQ(game_->Position(), 1);
  EXPECT_EQ(session_.players[0].boardsPlayed, 1u);
  EXPECT_TRUE(game_->IsTurnChangePending());
}

TEST_F(PowerUpTest, OpponentCounterpartsLeaveAStandardGameAlone) {
  void (CVGameplay::*const opponent[])() = {
      &CVGameplay::OpponentExtraLife,    &CVGameplay::OpponentBlitzBall,
      &CVGameplay::OpponentLaser,        &CVGameplay::OpponentFireBall,
      &CVGameplay::OpponentExplode,      &CVGameplay::OpponentMultExplosives,
      &CVGameplay::OpponentCatch,        &CVGameplay::OpponentNormalize,
      &CVGameplay::OpponentSpeedUp,      &CVGameplay::OpponentSlowDown,
      &CVGameplay::OpponentDropBricks,   &CVGameplay::OpponentMegaShrink,
      &CVGameplay::OpponentDeath,        &CVGameplay::OpponentChainLightning,
      &CVGameplay::OpponentIceBall,      &CVGameplay::OpponentGrowPaddle,
      &CVGameplay::OpponentShrinkPaddle, &CVGameplay::OpponentShrinkBall,
      &CVGameplay::OpponentGrowBall,     &CVGameplay::OpponentMultiBall,
      &CVGameplay::OpponentEightBall,
  };
  game_->SecondBoard().At(6, 3) = 5;  // an explosive brick on the second board
  // The hash is taken after the explosive brick is planted, so a counterpart that touched the
  // second board would have something to change and the hash would show it.
  const uint64_t before = game_->StateHash();
  game_->sounds.clear();
  EXPECT_FALSE(game_->OpponentHitBrick(6, 3, true));
  for (auto apply : opponent) (game_.get()->*apply)();
  EXPECT_EQ(game_->StateHash(), before);
  EXPECT_TRUE(game_->sounds.empty());
}
