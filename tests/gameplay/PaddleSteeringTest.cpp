// The paddle steered by held keys and a stick: acceleration, letting go, turning round, the
// field's edges, the stick's dead zone, and which wins when both are used.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/PaddleSteering.h"

namespace {

constexpr float kLow = 50.0f;
constexpr float kHigh = 590.0f;

// Holds the input for `ms` in 10 ms frames, as at 100 frames a second.
float Hold(CVPaddleSteering& s, const CVSteeringInput& in, float ms) {
  for (float t = 0; t < ms; t += 10.0f) s.Update(in, 10.0f, kLow, kHigh);
  return s.Position();
}

CVSteeringInput Right() {
  CVSteeringInput in;
  in.right = true;
  return in;
}
CVSteeringInput Left() {
  CVSteeringInput in;
  in.left = true;
  return in;
}

TEST(PaddleSteering, AHeldKeyGathersSpeedUpToTheTopSpeed) {
  CVPaddleSteering s;
  s.Reset(100.0f);
  const CVSteeringTuning& t = s.Tuning();
  s.Update(Right(), 10.0f, kLow, kHigh);
  const float first = s.Position() - 100.0f;
  EXPECT_GT(s.Speed(), t.startSpeed);
  EXPECT_LT(s.Speed(), t.startSpeed + t.acceleration * 0.011f);
  EXPECT_NEAR(first, (t.startSpeed + s.Speed()) / 2 * 0.01f, 1e-3f);
  float before = s.Position();
  float lastStep = first;
  // Each frame goes further than the one before until the top speed.
  for (int frame = 0; frame < 15; ++frame) {
    s.Update(Right(), 10.0f, kLow, kHigh);
    const float step = s.Position() - before;
    EXPECT_GT(step, lastStep - 1e-4f);
    lastStep = step;
    before = s.Position();
  }
  Hold(s, Right(), 300.0f);
  EXPECT_FLOAT_EQ(s.Speed(), t.maxSpeed);
}

TEST(PaddleSteering, LettingGoStopsAtOnceAndAShortTapMovesALittle) {
  CVPaddleSteering s;
  s.Reset(320.0f);
  const float tapped = Hold(s, Right(), 50.0f) - 320.0f;
  EXPECT_GT(tapped, 8.0f);
  EXPECT_LT(tapped, 25.0f);
  s.Update(CVSteeringInput{}, 10.0f, kLow, kHigh);
  EXPECT_FLOAT_EQ(s.Speed(), 0.0f);
  EXPECT_FLOAT_EQ(s.Position(), 320.0f + tapped);
}

TEST(PaddleSteering, TurningRoundStartsAgainFromTheStartSpeed) {
  CVPaddleSteering s;
  s.Reset(320.0f);
  Hold(s, Right(), 200.0f);
  ASSERT_GT(s.Speed(), 600.0f);
  const float at = s.Position();
  s.Update(Left(), 10.0f, kLow, kHigh);
  EXPECT_LT(s.Position(), at) << "no drift on in the old direction";
  EXPECT_LT(s.Speed(), -s.Tuning().startSpeed);
  EXPECT_GT(s.Speed(), -s.Tuning().startSpeed - s.Tuning().acceleration * 0.011f);
}

TEST(PaddleSteering, BothKeysTogetherHoldTheStickOut) {
  CVPaddleSteering s;
  s.Reset(320.0f);
  CVSteeringInput in = Right();
  in.left = true;
  in.stick = 0.0f;
  EXPECT_FLOAT_EQ(Hold(s, in, 100.0f), 320.0f);
}

TEST(PaddleSteering, AHeldKeyCrossesTheFieldFastEnoughForAFastBall) {
  // A ball at the top speed of 400 pixels a second falls from the bricks (y 200) to the
  // paddle (y 460) in about 0.65 s; the paddle must get from wall to wall in that time.
  CVPaddleSteering s;
  s.Reset(kLow);
  int frames = 0;
  while (s.Position() < kHigh && frames < 1000) {
    s.Update(Right(), 10.0f, kLow, kHigh);
    ++frames;
  }
  EXPECT_LE(frames, 80);
  EXPECT_GE(frames, 40) << "too fast to place the paddle";
}

TEST(PaddleSteering, TheEdgesStopThePaddleSoItTurnsBackAtOnce) {
  CVPaddleSteering s;
  s.Reset(kHigh - 5.0f);
  Hold(s, Right(), 500.0f);
  EXPECT_FLOAT_EQ(s.Position(), kHigh);
  EXPECT_FLOAT_EQ(s.Speed(), 0.0f);
  s.Update(Left(), 10.0f, kLow, kHigh);
  EXPECT_LT(s.Position(), kHigh);
  s.Reset(kLow + 1.0f);
  CVSteeringInput stick;
  stick.stick = -1.0f;
  EXPECT_FLOAT_EQ(Hold(s, stick, 100.0f), kLow);
  EXPECT_FLOAT_EQ(s.Speed(), 0.0f);
}

TEST(PaddleSteering, ANarrowerRangeAfterAPaddleChangePullsThePaddleIn) {
  CVPaddleSteering s;
  s.Reset(kHigh);
  s.Hold(100.0f, 500.0f);
  EXPECT_FLOAT_EQ(s.Position(), 500.0f);
  s.Update(Right(), 10.0f, 100.0f, 500.0f);
  EXPECT_FLOAT_EQ(s.Position(), 500.0f);
  // A range with no room left (a paddle as wide as the field) keeps it at the low end.
  s.Hold(320.0f, 300.0f);
  EXPECT_FLOAT_EQ(s.Position(), 320.0f);
}

TEST(PaddleSteering, AFrameCountsAtMostFiftyMilliseconds) {
  CVPaddleSteering a;
  CVPaddleSteering b;
  a.Reset(100.0f);
  b.Reset(100.0f);
  a.Update(Right(), 50.0f, kLow, kHigh);
  b.Update(Right(), 200.0f, kLow, kHigh);
  EXPECT_FLOAT_EQ(a.Position(), b.Position());
  b.Update(Right(), -5.0f, kLow, kHigh);
  EXPECT_FLOAT_EQ(a.Position(), b.Position());
}

struct DeadZoneCase {
  const char* name;
  float stick;
  float expected;
};

class StickDeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(StickDeadZone, MapsTheDeflectionBeyondTheDeadZone) {
  EXPECT_NEAR(CVPaddleSteering::StickAfterDeadZone(GetParam().stick, 0.25f), GetParam().expected,
              1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StickDeadZone,
                         ::testing::Values(DeadZoneCase{"Rest", 0.0f, 0.0f},
                                           DeadZoneCase{"InsideRight", 0.2f, 0.0f},
                                           DeadZoneCase{"InsideLeft", -0.25f, 0.0f},
                                           DeadZoneCase{"JustBeyond", 0.26f, 0.01f / 0.75f},
                                           DeadZoneCase{"Halfway", 0.625f, 0.5f},
                                           DeadZoneCase{"FullRight", 1.0f, 1.0f},
                                           DeadZoneCase{"FullLeft", -1.0f, -1.0f},
                                           DeadZoneCase{"BeyondFull", -3.0f, -1.0f},
                                           DeadZoneCase{"NotANumber", std::nanf(""), 0.0f}),
                         [](const ::testing::TestParamInfo<DeadZoneCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PaddleSteering, TheStickSetsTheSpeedRisingWithTheSquareOfItsTilt) {
  CVPaddleSteering s;
  s.Reset(320.0f);
  CVSteeringInput in;
  in.stick = 0.2f;  // inside the dead zone: a worn stick does not drift
  EXPECT_FLOAT_EQ(Hold(s, in, 500.0f), 320.0f);
  in.stick = 1.0f;
  s.Update(in, 10.0f, kLow, kHigh);
  EXPECT_FLOAT_EQ(s.Speed(), s.Tuning().stickMaxSpeed) << "full tilt at once, no run-up";
  in.stick = -0.625f;  // half of the way beyond the dead zone: a quarter of the speed
  s.Update(in, 10.0f, kLow, kHigh);
  EXPECT_FLOAT_EQ(s.Speed(), -0.25f * s.Tuning().stickMaxSpeed);
}

TEST(PaddleSteering, KeysOrTheDpadWinOverTheStick) {
  CVPaddleSteering s;
  s.Reset(320.0f);
  CVSteeringInput in = Left();
  in.stick = 1.0f;
  s.Update(in, 10.0f, kLow, kHigh);
  EXPECT_LT(s.Position(), 320.0f);
}

}  // namespace
