#include <gtest/gtest.h>

#include <vector>

#include "engine/FrameLoop.h"
#include "engine/ZGTimer.h"
#include "game/CVGame.h"
#include "os/Clock.h"

namespace {

class CountingGame : public CVGame {
 public:
  void DoFrame(ZGGameEventQueue& queue) override {
    ++frames;
    CVGame::DoFrame(queue);
  }
  int frames = 0;
};

class RecordingSource : public ZGEventSource {
 public:
  void PumpEvents(ZGGameEventQueue&) override {}
  void WaitForEvents(double timeoutMs) override { waits.push_back(timeoutMs); }
  std::vector<double> waits;
};

struct GatingCase {
  double elapsedMs;
  int frames;
  float frameTime;
};

TEST(FrameLoop, RunsAFrameOnlyOnceTenMillisecondsHavePassedAndCarriesTheRealLength) {
  const GatingCase cases[] = {
      {9.9, 0, 0.0f},
      {10.0, 1, 10.0f},
      {250.0, 1, 250.0f},  // a stall: one long frame, nothing caught up
  };
  for (const GatingCase& c : cases) {
    SCOPED_TRACE(c.elapsedMs);
    ZGManualClock clock;
    clock.Set(5'000'000);
    ZGTimer timer(&clock);
    CountingGame game;
    RecordingSource source;
    ZGGameEventQueue queue;
    ZGFrameLoop loop(game, timer, source, queue);

    timer.Reset();
    clock.AdvanceMilliseconds(c.elapsedMs);
    loop.RunPass();

    EXPECT_EQ(game.frames, c.frames);
    if (c.frames) {
      EXPECT_EQ(game.GetFrameTime(), c.frameTime);
      EXPECT_TRUE(source.waits.empty());
      // The next pass, straight after, has a fresh 10 ms to wait for.
      loop.RunPass();
      EXPECT_EQ(game.frames, 1);
      ASSERT_EQ(source.waits.size(), 1u);
      EXPECT_DOUBLE_EQ(source.waits[0], 10.0);
    } else {
      // Not due: the loop waits for input or the rest of the period instead of spinning.
      ASSERT_EQ(source.waits.size(), 1u);
      EXPECT_NEAR(source.waits[0], 0.1, 1e-9);
    }
  }
}

}  // namespace
