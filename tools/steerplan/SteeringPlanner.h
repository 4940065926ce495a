#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/HeadlessScript.h"
#include "engine/ZGGameEvent.h"
#include "engine/ZGPlatform.h"
#include "os/Clock.h"

class CVGameplay;
class ZGGame;
class ZGScriptPlayer;

// What the planner steers with.
enum class PlanControls { kKeys, kPad };

// Decides, frame by frame, which keys or pad inputs bring the paddle under the ball, and
// writes each as a script line at the time of the frame that takes it.
class SteeringPlanner {
 public:
  explicit SteeringPlanner(PlanControls controls) : controls_(controls) {}

  // After a frame at `nowMs`: the inputs for the next frame, at `nextMs`, appended to
  // `events` and to the recorded lines. False once the first board is cleared.
  bool Plan(CVGameplay& game, int64_t nowMs, int64_t nextMs, std::vector<ZGGameEvent>& events);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  // Where the lowest falling ball meets the paddle's line, walls bouncing it on the way.
  static float LandingX(const CVGameplay& game, float x, float y, float vx, float vy, float r);
  void Record(int64_t atMs, const std::string& command);
  void Steer(int direction, float distance, int64_t atMs, std::vector<ZGGameEvent>& events);
  void Launch(int64_t atMs, std::vector<ZGGameEvent>& events);

  PlanControls controls_;
  std::vector<std::string> lines_;
  bool padConnected_ = false;
  int heldDirection_ = 0;  // keys: the arrow held; pad: the d-pad held
  int16_t stick_ = 0;
  int64_t frames_ = 0;
  int64_t lastLaunch_ = -100000;
};

// A headless run as the game's own (a memory screen, silence, a virtual clock that jumps
// to the next frame or command), with the game's random generator seeded, driven by a
// script and, once the game scene plays, by the planner.
class PlanPlatform : public ZGPlatform {
 public:
  PlanPlatform(ZGHeadlessScript script, uint32_t seed, std::unique_ptr<SteeringPlanner> planner);
  ~PlanPlatform() override;

  std::unique_ptr<ZGScreen2D> CreateScreen(ZGGame& game) override;
  std::unique_ptr<ZGSoundManager> CreateSoundManager() override;
  std::unique_ptr<ZGSettingsManager> CreateSettingsManager(const std::string& company,
                                                           const std::string& product) override;
  ZGClock& Clock() override { return clock_; }
  std::unique_ptr<ZGEventSource> CreateEventSource(ZGGame& game, ZGScreen2D& screen) override;

  bool BoardCleared() const { return cleared_; }
  int Failures() const { return failures_; }
  const SteeringPlanner* Planner() const { return planner_.get(); }

 private:
  friend class PlanEventSource;
  ZGHeadlessScript script_;
  uint32_t seed_;
  std::unique_ptr<SteeringPlanner> planner_;
  ZGManualClock clock_;
  bool cleared_ = false;
  int failures_ = 0;
};
