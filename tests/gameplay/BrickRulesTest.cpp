/*
 * Plays a recording game in small time steps and checks how bricks answer hits, explosions and
 * waiting. Tests write image numbers straight into the working board, act through HitBrick, the
 * explosion queue or whole frames, and then read the cells, score, sounds and flying objects. Time
 * moves only when a test runs frames, so delays can be checked to the millisecond. The last test
 * builds its own game, because it needs a set without explosive images.
 */
#include "GameplayFixture.h"

using namespace fixtures;

// Test images: 1-4 normal, 5-8 explosive, 9 indestructible, 10 almost, 11-13 multi,
// 14 hidden, 15 zapped, 16 normal.
class BrickRulesTest : public GameplayTest {
 protected:
  // The brick at (30, 2) lies away from the cells most tests use and leaves the board something to
  // clear. The 10 hitter points are what an ordinary breaking hit scores below.
  void SetUp() override {
    Start({BoardWith({{30, 2, 1}})});
    game_->SetHitterPoints(10);
  }
  // Returns a reference, so assigning to it changes the board in play. The column comes first.
  int32_t& Cell(int c, int r) { return game_->WorkingBoard().At(c, r); }
};

TEST_F(BrickRulesTest, IndestructibleNeedsAStrongHit) {
  Cell(3, 3) = 9;
  // The last argument marks a strong hit. An ordinary one scores nothing here and raises the
  // counter that the automatic normalise relies on; the strong hit breaks the brick, pays 8 and
  // sets the counter back to 0.
  EXPECT_FALSE(game_->HitBrick(3, 3, false));
  EXPECT_EQ(Cell(3, 3), 9);
  EXPECT_EQ(game_->Score(), 0u);
  EXPECT_EQ(game_->Count(kSndLaserHit), 1);
  EXPECT_EQ(game_->IndestructibleHits(), 1);
  EXPECT_TRUE(game_->HitBrick(3, 3, true));
  EXPECT_EQ(Cell(3, 3), 0);
  EXPECT_EQ(game_->Score(), 8u);
  EXPECT_EQ(game_->IndestructibleHits(), 0);
}

TEST_F(BrickRulesTest, HiddenBrickAppearsThenBreaks) {
  Cell(3, 3) = -14;
  Cell(4, 3) = -14;
  // True does not mean that the brick broke: revealing it counts as a successful hit too, without
  // points.
  EXPECT_TRUE(game_->HitBrick(3, 3, false));
  EXPECT_EQ(Cell(3, 3), 14);
  EXPECT_EQ(game_->Count(kSndGlass), 1);
  EXPECT_EQ(game_->Score(), 0u);
  EXPECT_TRUE(game_->HitBrick(3, 3, false));
  EXPECT_EQ(Cell(3, 3), 0);
  EXPECT_EQ(game_->Score(), 10u);
  // A strong hit reveals and destroys at once.
  EXPECT_TRUE(game_->HitBrick(4, 3, true));
  EXPECT_EQ(Cell(4, 3), 0);
  // 10 points for the ordinary hit that broke the first brick and 8 for the strong one: 18.
  EXPECT_EQ(game_->Score(), 18u);
}

TEST_F(BrickRulesTest, MultiHitRunBreaksOnItsLastStage) {
  Cell(3, 3) = 11;
  EXPECT_TRUE(game_->HitBrick(3, 3, false));
  EXPECT_EQ(Cell(3, 3), 12);
  EXPECT_TRUE(game_->HitBrick(3, 3, false));
  EXPECT_EQ(Cell(3, 3), 13);
  EXPECT_EQ(game_->Score(), 4u);
  EXPECT_TRUE(game_->HitBrick(3, 3, false));
  EXPECT_EQ(Cell(3, 3), 0);
  // Each of the two stage changes pays 2 and the breaking hit 10: 2 + 2 + 10 = 14.
  EXPECT_EQ(game_->Score(), 14u);
  EXPECT_EQ(game_->Count(kSndEffect), 2);
}

TEST_F(BrickRulesTest, AlmostIndestructibleTurnsIndestructible) {
  Cell(3, 3) = 10;
  EXPECT_TRUE(game_->HitBrick(3, 3, false));
  EXPECT_EQ(Cell(3, 3), 9);
  EXPECT_EQ(game_->Score(), 2u);
  Cell(4, 3) = 10;
  // A strong hit skips the indestructible stage and clears the cell at once.
  EXPECT_TRUE(game_->HitBrick(4, 3, true));
  EXPECT_EQ(Cell(4, 3), 0);
}

TEST_F(BrickRulesTest, ExplosiveHitTwiceIsDetonatedNext) {
  Cell(1, 1) = 5;
  Cell(3, 1) = 5;
  Cell(5, 1) = 6;
  for (int c : {1, 3, 5}) EXPECT_TRUE(game_->HitBrick(c, 1, false));
  // The second hit moves the waiting cell to the front and does not queue it again, so the size
  // stays 3.
  EXPECT_TRUE(game_->HitBrick(5, 1, false));
  const auto& q = game_->ExplosionQueue();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q.front(), std::make_pair(5, 1));
  EXPECT_EQ(Cell(5, 1), 6);  // stays until it detonates
}

TEST_F(BrickRulesTest, QueuedExplosivesDetonateAtMostOnePer25Ms) {
  for (int c = 0; c < 10; ++c) Cell(c, 5) = 5;
  game_->Explode();  // all ten join the queue at once
  ASSERT_EQ(game_->ExplosionQueue().size(), 10u);
  std::vector<float> times;
  RunUntil(
      [&] {
        // An explosion object lives for several frames. Keeping only times later than the last one
        // counts each detonation once.
        for (const CVPlayObject& o : game_->Objects()) {
          const float t = static_cast<float>(o.heldOffset);
          if (o.kind == kObjExplosion && (times.empty() || t > times.back())) times.push_back(t);
        }
        return game_->ExplosionQueue().empty();
      },
      400, 5);
  ASSERT_EQ(times.size(), 10u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 25.0f);
  // Ten detonations have nine gaps: 9 * 25 = 225 ms.
  EXPECT_GE(times.back() - times.front(), 225.0f);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(Cell(c, 5), 0);
}

TEST_F(BrickRulesTest, ExplosionStrikesItsNeighbours100MsLater) {
  Cell(5, 5) = 5;
  Cell(6, 6) = 1;  // an ordinary neighbour
  Cell(4, 5) = 6;  // an explosive neighbour joins the chain
  Cell(7, 5) = 1;  // not a neighbour
  game_->HitBrick(5, 5, true);
  Frame(10);
  // Read after the frame in which the brick went off, so the wait measured from here is never
  // longer than the real one.
  const float detonated = game_->Clock();
  ASSERT_EQ(Cell(5, 5), 0);
  RunUntil([&] { return Cell(6, 6) == 0; }, 100, 5);
  EXPECT_GT(game_->Clock() - detonated, 100.0f);
  // The explosive neighbour is struck as well but has to pass through the queue, so it may go
  // later than the ordinary one.
  RunUntil([&] { return Cell(4, 5) == 0; }, 100, 5);
  EXPECT_EQ(Cell(4, 5), 0);
  EXPECT_EQ(Cell(7, 5), 1);
}

TEST_F(BrickRulesTest, LongChainDrawsEverySecondExplosion) {
  for (int c = 0; c < 4; ++c) Cell(c, 5) = 5;
  game_->Explode();
  ASSERT_EQ(game_->ExplosionQueue().size(), 4u);
  std::vector<int32_t> drawn;
  // Explosions from earlier rounds may still be among the objects. Matching `x` to the column
  // records only the one set off in this round.
  for (int i = 0; i < 4; ++i) {
    game_->ExplosionQueueStep();
    for (const CVPlayObject& o : game_->Objects())
      if (o.kind == kObjExplosion && o.x == static_cast<float>(i)) drawn.push_back(o.param);
    Frame(30);
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{0, 1, 0, 0}));
}

TEST_F(BrickRulesTest, ExplosiveBricksChangeImageOncePerSweepOfTheGrid) {
  // The cursor moves 4 cells a millisecond: 20 a 5 ms frame, the 740 cells in 37 frames.
  Cell(3, 3) = 5;
  Cell(20, 15) = 8;  // the last of its run goes back to the first
  Cell(21, 15) = 9;  // not explosive: never changes
  // The grid has 37 * 20 = 740 cells and a frame covers 20, so 37 frames visit each cell once and
  // a second sweep moves each explosive brick one more image on.
  for (int frame = 0; frame < 37; ++frame) Frame(5);
  EXPECT_EQ(Cell(3, 3), 6);
  EXPECT_EQ(Cell(20, 15), 5);
  EXPECT_EQ(Cell(21, 15), 9);
  for (int frame = 0; frame < 37; ++frame) Frame(5);
  EXPECT_EQ(Cell(3, 3), 7);
  EXPECT_EQ(Cell(20, 15), 6);
}

TEST_F(BrickRulesTest, BallPointsDependOnSpeedPaddleAndBallSize) {
  struct Case {
    int paddle, ball;
    uint32_t points;
  } cases[] = {{1, 1, 10}, {0, 1, 15}, {1, 0, 15}, {0, 0, 20}};
  // The base is 10 points, with 5 more for paddle size 0 and 5 more for ball size 0, so both
  // together give 20. The score keeps adding up, hence the difference.
  for (const Case& c : cases) {
    Cell(10, 10) = 1;
    game_->SetPaddleSize(c.paddle);
    const uint32_t before = game_->Score();
    OnlyBall(192, 218, 0.5f, -250, c.ball);
    // The paddle pass keeps the size; only the next life start resets it.
    Frame(10);
    EXPECT_EQ(game_->Score() - before, c.points) << c.paddle << c.ball;
  }
}

TEST_F(BrickRulesTest, AutomaticNormaliseAfterManyIndestructibleHits) {
  Cell(3, 3) = 9;
  // The loop makes one hit more than normalizeCount, so the counter goes past the limit. The
  // result is checked after a frame has run.
  for (int i = 0; i <= game_->Profile().normalizeCount; ++i) game_->HitBrick(3, 3, false);
  Frame(10);
  EXPECT_EQ(Cell(3, 3), 15);  // the zapped image after it
  EXPECT_EQ(game_->IndestructibleHits(), 0);
}

TEST_F(BrickRulesTest, LastBricksWarningThenStrike) {
  // One brick left: warnings every 4.4 s, the strike after the lightning time (30 s).
  game_->sounds.clear();
  RunUntil([&] { return Cell(30, 2) == 0; }, 4000, 10);
  EXPECT_EQ(Cell(30, 2), 0);
  Frame(10);
  // Six warnings at 4.4 s apart end at 26.4 s; a seventh, at 30.8 s, would come after the strike.
  EXPECT_EQ(game_->Count(kSndHighVoltage), 6);
  EXPECT_EQ(game_->Count(kSndThunder), 3);
  EXPECT_GE(game_->Clock(), 30000.0f);
  EXPECT_TRUE(game_->IsBoardFinished());
}

TEST_F(BrickRulesTest, LastBricksStrikeOnlyWithATarget) {
  struct Case {
    const char* what;
    bool lastBrickGoesWhileDying;
    int thunder;
  } cases[] = {
      {"a breakable brick is left", false, 3},
      {"the last one went while the paddle was dying", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start({BoardWith({{30, 2, 1}, {3, 3, 9}})});
    CVDifficultyProfile quick = game_->Profile();
    // Shortens the wait from 30 s to 1 s, so running to 1600 ms is enough to see the strike.
    quick.lightningTime = 1;
    game_->UseProfile(quick);
    Frame(10);  // one brick to clear: the timer starts
    if (c.lastBrickGoesWhileDying) {
      // The brick goes only after the timer has started, so the time runs out with nothing left to
      // strike.
      Cell(30, 2) = 0;
      game_->Death();
    }
    game_->sounds.clear();
    bool bolt = false;
    RunUntil([&] {
      // The bolt may be gone again before the run ends, so a single sighting is remembered.
      bolt = bolt || FirstOf(kObjLightning) != nullptr;
      return game_->Clock() > 1600;
    });
    EXPECT_EQ(game_->Count(kSndThunder), c.thunder);
    EXPECT_EQ(bolt, c.thunder > 0);
    EXPECT_EQ(Cell(30, 2), 0);
    EXPECT_EQ(Cell(3, 3), 9);  // an indestructible brick is never the target
  }
}

TEST_F(BrickRulesTest, DetonationLeavesDebrisOnlyForABrick) {
  // A queued cell may have changed before its turn comes.
  struct Case {
    // What the cell holds when its turn comes. An explosion appears in every case, but an emptied
    // cell pays nothing, and a still hidden brick pays 8 without leaving debris.
    int32_t value;
    int debris;
    uint32_t points;
  } cases[] = {{5, 1, 8}, {0, 0, 0}, {-14, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Frame(30);  // the last detonation is 25 ms past
    Cell(3, 3) = 5;
    // An ordinary hit only queues the explosive, which leaves room to change the cell before the
    // queue reaches it.
    ASSERT_TRUE(game_->HitBrick(3, 3, false));
    Cell(3, 3) = c.value;
    std::erase_if(game_->Objects(), [](const CVPlayObject& o) { return o.kind == kObjDebris; });
    const uint32_t before = game_->Score();
    game_->ExplosionQueueStep();
    EXPECT_TRUE(game_->ExplosionQueue().empty());
    EXPECT_EQ(CountOf(kObjDebris), c.debris);
    EXPECT_EQ(CountOf(kObjExplosion), 1);
    EXPECT_EQ(game_->Score() - before, c.points);
    EXPECT_EQ(Cell(3, 3), 0);
    // An explosion left over would make the next row count two.
    std::erase_if(game_->Objects(), [](const CVPlayObject& o) { return o.kind == kObjExplosion; });
  }
}

TEST(BrickRulesNoExplo, SetWithoutExplosiveImageKeepsTheCell) {
  auto set = fixtures::MakeSet({BoardWith({{3, 3, 1}, {20, 2, 1}})});
  // Replaces the names given by MakeSet, so images 1 and 2 are both ordinary and there is no
  // explosive image to switch to.
  set->ClassifyBrickImages({"red", "green"});
  CVBoardSetList sets;
  sets.push_back(std::move(set));
  CVGameSession session;
  session.players.resize(1);
  ZGRandom random;
  RecordingGameplay game(session, sets, random);
  random.Seed(5);
  ASSERT_TRUE(game.NewGame(false));
  game.Step(10);
  game.Draw();
  game.ChainLightning();  // strikes leave the cells' images, then break them
  game.FireBall();
  auto& objects = game.Objects();
  for (const CVPlayObject& o : objects) {
    if (o.kind == kObjDebris) {
      EXPECT_GE(o.image, 0);
      EXPECT_LE(o.image, 1);  // the brick's own picture
    }
  }
  // Removes everything but the paddle, so that the new ball is what breaks the brick.
  std::erase_if(objects, [](const CVPlayObject& o) { return o.kind != kObjPaddle; });
  game.WorkingBoard().At(10, 10) = 2;
  const size_t ball = game.AddBall(192, 222, 0.5f, -250, 1);
  objects[ball].prevVy = -250;
  game.Step(10);
  game.Draw();
  EXPECT_EQ(game.WorkingBoard().At(10, 10),
            0);  // fire ball: a strong hit, no explosive image needed
}
