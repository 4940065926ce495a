/*
 * Places a ball at a chosen spot with a chosen velocity, steps the engine, and reads back
 * velocity, board cells, score and sounds. The tests share one two-brick board from SetUp, and
 * OnlyBall strips everything but the paddle before adding its ball, so leftovers of an earlier
 * step cannot interfere. Speeds are in pixels per second: 250 covers 2.5 pixels in a 10 ms frame,
 * which is why the start positions lie so close to what they hit.
 */
#include "GameplayFixture.h"

using namespace fixtures;

// Cell (10, 10) of the test geometry covers x 184..199, y 200..215.
class CollisionTest : public GameplayTest {
 protected:
  // Brick (10, 10) is the target. The one at (30, 2) stays out of the way and keeps the board from
  // counting as cleared, which would start the bonus phase.
  void SetUp() override { Start({BoardWith({{10, 10, 1}, {30, 2, 1}})}); }
};

TEST_F(CollisionTest, BallHitsABrickFromEachSide) {
  struct Case {
    const char* side;
    // The sideways cases use a vy of 31 because a much flatter ball, such as one with vy 10, is
    // given a new vertical speed that may change its sign.
    float x, y, vx, vy;
    bool flipsX, flipsY;
  } cases[] = {
      {"from below", 192, 222, 0.5f, -250, false, true},
      {"from above", 192, 194, 0.5f, 250, false, true},
      {"from the left", 178, 208, 250, 31, true, false},
      {"from the right", 206, 208, -250, 31, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    // The previous case removed the brick, and the score carries over too, so only the difference
    // is compared.
    game_->WorkingBoard().At(10, 10) = 1;
    const uint32_t before = game_->Score();
    CVPlayObject& ball = OnlyBall(c.x, c.y, c.vx, c.vy);
    Frame(10);
    EXPECT_EQ(game_->WorkingBoard().At(10, 10), 0);
    EXPECT_EQ(game_->Score() - before, 10u);  // trunc(250 x 0.04)
    EXPECT_EQ(std::signbit(ball.vx) != std::signbit(c.vx), c.flipsX);
    EXPECT_EQ(std::signbit(ball.vy) != std::signbit(c.vy), c.flipsY);
    EXPECT_GT(std::hypot(ball.vx, ball.vy), 250.0f);  // every brick bounce speeds up
  }
}

TEST_F(CollisionTest, BallMovingAwayNeitherBouncesNorDamages) {
  CVPlayObject& ball = OnlyBall(192, 222, 0.5f, 250);
  Frame(10);
  EXPECT_EQ(game_->WorkingBoard().At(10, 10), 1);
  EXPECT_GT(ball.vy, 0);
  EXPECT_EQ(game_->Score(), 0u);
}

// Brick (11, 11) lies one cell right of and below (10, 10), so a ball rising to the right meets
// one above and one beside it. Both components must turn in the same frame.
TEST_F(CollisionTest, InsideCornerHitsBothBricks) {
  game_->WorkingBoard().At(11, 11) = 2;
  CVPlayObject& ball = OnlyBall(198, 222, 150, -150);
  Frame(10);
  EXPECT_EQ(game_->WorkingBoard().At(10, 10), 0);
  EXPECT_EQ(game_->WorkingBoard().At(11, 11), 0);
  EXPECT_LT(ball.vx, 0);
  EXPECT_GT(ball.vy, 0);
}

TEST_F(CollisionTest, BlitzBallPassesThroughWithStrongHits) {
  game_->WorkingBoard().At(10, 9) = 9;  // indestructible above
  // OnlyBall replaces the balls afterwards, so the effect has to hold for balls added later as
  // well.
  game_->BlitzBall();
  CVPlayObject& ball = OnlyBall(192, 222, 0.5f, -250);
  // From 222 to 180 is 42 pixels, about 17 frames at 2.5 each; the limit of 30 leaves room.
  RunUntil([&] { return ball.y < 180; }, 30);
  EXPECT_LT(ball.vy, 0);  // never turned
  EXPECT_EQ(game_->WorkingBoard().At(10, 10), 0);
  EXPECT_EQ(game_->WorkingBoard().At(10, 9), 0);
  EXPECT_EQ(game_->Score(), 16u);  // two strong hits
}

// The angle from straight up grows with the distance from the paddle's centre: 14 / 28 x 1.3 =
// 0.65. It stops at 1.3, so 32 gives the same as 28. The speed stays 250.
TEST_F(CollisionTest, PaddleRedirectsByContactPoint) {
  // Medium starts with paddle size 1; without pictures it is 56 wide (half-width 28).
  ASSERT_FLOAT_EQ(game_->PaddleHalfWidth(), 28);
  struct Case {
    float dx;
    float angle;
    bool putBack;
    int sound;
  } cases[] = {
      {0, 0, true, kSndBoing},
      {14, 0.65f, true, kSndBoing},
      {28, 1.3f, false, kSndSwordSwing},
      {32, 1.3f, false, kSndSwordSwing},
      {-28, -1.3f, false, kSndSwordSwing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    game_->sounds.clear();
    game_->SetPaused(false);
    for (int i = 0; i < 5; ++i) Frame(50);  // past the 200 ms sound guard
    game_->SetPaused(true);
    Frame(10);  // a paused frame: the next pass moves nothing
    CVPlayObject& ball = OnlyBall(game_->PaddleX() + c.dx, 457, 0, 250);
    ball.prevVy = 0;
    game_->ObjectPass();
    const float speed = std::hypot(ball.vx, ball.vy);
    EXPECT_NEAR(std::atan2(ball.vx, -ball.vy), c.angle, 1e-4);
    EXPECT_NEAR(speed, 250, 1e-3);
    // A central hit lifts the ball from 457 to 455.5; a contact at the paddle's end or beyond
    // redirects it without doing so.
    EXPECT_EQ(ball.y == 460 - 4.5f, c.putBack);
    ASSERT_FALSE(game_->sounds.empty());
    EXPECT_EQ(game_->sounds.back().n, c.sound);
  }
}

TEST_F(CollisionTest, TwoPaddleContactsWithin200MsPlayOneSound) {
  Frame(300);
  OnlyBall(game_->PaddleX(), 457, 0, 250);
  game_->sounds.clear();
  Frame(10);
  OnlyBall(game_->PaddleX(), 457, 0, 250);
  Frame(10);
  EXPECT_EQ(game_->Count(kSndBoing), 1);
}

// With 10 ms frames, (-200 - 200) / 2 x 0.01 moves the first ball 2 pixels up, while (0 - 200) / 2
// x 0.01 moves the fresh one only 1.
TEST_F(CollisionTest, MotionUsesTheMeanOfLastAndCurrentVelocity) {
  CVPlayObject& moving = OnlyBall(300, 300, 0, -200);
  const size_t fresh = game_->AddBall(100, 300, 0, -200, 1);  // previous velocity 0
  Frame(10);
  EXPECT_NEAR(300 - moving.y, 2.0f, 1e-4);
  EXPECT_NEAR(300 - game_->Objects()[fresh].y, 1.0f, 1e-4);
  // A side-wall bounce: the reversed component cancels the last one almost exactly.
  CVPlayObject& wall = OnlyBall(26, 300, -250, -100);
  Frame(10);
  EXPECT_GT(wall.vx, 0);
  EXPECT_NEAR(wall.x, 26, 0.01);
}

TEST_F(CollisionTest, NearlyHorizontalBallGetsANewVerticalSpeed) {
  CVPlayObject& ball = OnlyBall(300, 300, 250, 10);
  Frame(10);
  EXPECT_GE(ball.vy, -50);
  EXPECT_LE(ball.vy, 49);
  EXPECT_EQ(ball.vy, std::trunc(ball.vy));
}

TEST_F(CollisionTest, BallLostAtTheBottomClearsPerfectFlags) {
  CVPlayObject& ball = OnlyBall(100, 476, 0, 250);
  Frame(10);
  EXPECT_TRUE(ball.dead);
  EXPECT_EQ(game_->Count(kSndByeBall), 1);
  EXPECT_FALSE(session_.players[0].perfectBall);
  EXPECT_FALSE(session_.players[0].perfectSet);
  // The dead ball was still readable after the frame that lost it; the paddle goes one frame
  // later, leaving 2 of 3.
  Frame(10);  // no ball left: the paddle is destroyed
  EXPECT_TRUE(game_->IsDying());
  EXPECT_EQ(game_->Paddles(), 2);
}

TEST_F(CollisionTest, HeldBallLeavesOnClickSlightlyRight) {
  CVPlayObject* held = FirstOf(kObjBall);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->IsHeld());
  EXPECT_EQ(held->x, game_->PaddleX() + 6);
  game_->Click();
  Frame(10);
  held = FirstOf(kObjBall);
  EXPECT_FALSE(held->IsHeld());
  EXPECT_GT(held->vx, 0);
  EXPECT_NEAR(std::hypot(held->vx, held->vy), 250, 1e-3);
  // The click is served after the frame's motion, and the drawing pass that follows makes
  // the launch velocity the previous one too: the first move covers the full speed.
  const float y = held->y, vy = held->vy;
  Frame(10);
  EXPECT_NEAR(y - held->y, -vy * 0.01f, 1e-3);
}

// Shots go 2, 4, 6 and then stop. The frames last 1 ms so that no shot has time to leave the
// field.
TEST_F(CollisionTest, LaserFiresTwoShotsWhileFewerThanSix) {
  game_->Laser();
  Frame(10);
  for (int click = 0; click < 4; ++click) {
    game_->Click();
    Frame(1);
  }
  EXPECT_EQ(CountOf(kObjLaser), 6);  // the fourth click saw six shots
  auto& objects = game_->Objects();
  std::erase_if(objects, [](const CVPlayObject& o) { return o.kind == kObjLaser; });
  for (int i = 0; i < 5; ++i)
    game_->Objects().push_back(CVPlayObject{.y = 300, .vy = -1, .kind = kObjLaser});
  // The limit is tested before firing, not on the result: five is fewer than six, so a whole pair
  // is added.
  game_->Click();
  Frame(1);
  EXPECT_EQ(CountOf(kObjLaser), 7);
}
