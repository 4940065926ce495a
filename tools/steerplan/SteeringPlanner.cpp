#include "SteeringPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/FrameLoop.h"
#include "engine/ScriptPlayer.h"
#include "engine/ZGGameEvent.h"
#include "game/CVGame.h"
#include "gameplay/CVGameplay.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "screens/CVStdGameScene.h"
#include "settings/ZGFileSettingsManager.h"
#include "sound/ZGSoundManager.h"

namespace {

// The paddle is "there" within this many pixels of where it should be.
constexpr float kNear = 8.0f;
// From this far off the stick is at full tilt; nearer it eases off.
constexpr float kFar = 60.0f;
// The longest game the planner plays before it gives up (script time).
constexpr int64_t kPlanLimitMs = 15 * 60 * 1000;

}  // namespace

void SteeringPlanner::Record(int64_t atMs, const std::string& command) {
  lines_.push_back(std::to_string(atMs) + " " + command);
}

float SteeringPlanner::LandingX(const CVGameplay& game, float x, float y, float vx, float vy,
                                float r) {
  const float left =
      (game.BoardSet() ? static_cast<float>(game.BoardSet()->geometry.fieldLeft) : 0.0f) + r;
  const float right =
      static_cast<float>(CVGameplay::kScreenW) -
      (game.BoardSet() ? static_cast<float>(game.BoardSet()->geometry.fieldLeft) : 0.0f) - r;
  const float line = game.PaddleY() - r;
  if (vy <= 0.0f) return x;
  const float t = std::max(0.0f, (line - y) / vy);
  float landing = x + vx * t;
  const float width = std::max(1.0f, right - left);
  // Fold the straight path back into the field, as the walls bounce it.
  float u = std::fmod(landing - left, 2.0f * width);
  if (u < 0) u += 2.0f * width;
  landing = left + (u <= width ? u : 2.0f * width - u);
  return landing;
}

void SteeringPlanner::Steer(int direction, float distance, int64_t atMs,
                            std::vector<ZGGameEvent>& events) {
  if (controls_ == PlanControls::kKeys) {
    if (direction == heldDirection_) return;
    if (heldDirection_ != 0) {
      const int code = heldDirection_ < 0 ? kKeyLeft : kKeyRight;
      events.push_back({kEventKeyUp, static_cast<uint32_t>(code)});
      Record(atMs, std::string("keyup ") + (heldDirection_ < 0 ? "left" : "right"));
    }
    if (direction != 0) {
      const int code = direction < 0 ? kKeyLeft : kKeyRight;
      events.push_back({kEventKey, static_cast<uint32_t>(code)});
      Record(atMs, std::string("keydown ") + (direction < 0 ? "left" : "right"));
    }
    heldDirection_ = direction;
    return;
  }
  // The pad: the stick while far off, the d-pad for the last few pixels.
  const bool fine = direction != 0 && distance < 20.0f;
  const int dpad = fine ? direction : 0;
  int16_t stick = 0;
  if (direction != 0 && !fine) {
    const float tilt = std::clamp(distance / kFar, 0.0f, 1.0f);
    // Beyond the dead zone (a quarter of the travel) in steps, so the lines stay few.
    const float level = std::ceil((0.25f + 0.75f * std::sqrt(tilt)) * 8.0f) / 8.0f;
    stick = static_cast<int16_t>(
        std::clamp(static_cast<float>(direction) * level * 32767.0f, -32768.0f, 32767.0f));
  }
  if (stick != stick_) {
    events.push_back({kEventPad, PackPadEvent(kPadAxisMoved, kPadAxisLeftX, stick)});
    Record(atMs, "pad axis leftx " + std::to_string(stick));
    stick_ = stick;
  }
  if (dpad != heldDirection_) {
    if (heldDirection_ != 0) {
      const auto button = heldDirection_ < 0 ? kPadDpadLeft : kPadDpadRight;
      events.push_back({kEventPad, PackPadEvent(kPadButtonUp, button)});
      Record(atMs,
             std::string("pad button ") + (heldDirection_ < 0 ? "dpleft" : "dpright") + " up");
    }
    if (dpad != 0) {
      const auto button = dpad < 0 ? kPadDpadLeft : kPadDpadRight;
      events.push_back({kEventPad, PackPadEvent(kPadButtonDown, button)});
      Record(atMs, std::string("pad button ") + (dpad < 0 ? "dpleft" : "dpright") + " down");
    }
    heldDirection_ = dpad;
  }
}

void SteeringPlanner::Launch(int64_t atMs, std::vector<ZGGameEvent>& events) {
  if (controls_ == PlanControls::kKeys) {
    events.push_back({kEventKey, ' '});
    events.push_back({kEventKeyUp, ' '});
    Record(atMs, "key space");
  } else {
    events.push_back({kEventPad, PackPadEvent(kPadButtonDown, kPadSouth)});
    events.push_back({kEventPad, PackPadEvent(kPadButtonUp, kPadSouth)});
    Record(atMs, "pad button a press");
  }
}

bool SteeringPlanner::Plan(CVGameplay& game, int64_t nowMs, int64_t nextMs,
                           std::vector<ZGGameEvent>& events) {
  (void)nowMs;
  ++frames_;
  if (game.IsBoardFinished()) {
    Steer(0, 0.0f, nextMs, events);
    return false;
  }
  if (controls_ == PlanControls::kPad && !padConnected_) {
    events.push_back({kEventPad, PackPadEvent(kPadConnected)});
    Record(nextMs, "pad connect");
    padConnected_ = true;
  }
  const CVPlayObject* falling = nullptr;
  const CVPlayObject* rising = nullptr;
  bool held = false;
  for (const CVPlayObject& o : game.Objects()) {
    if (o.dead || o.kind != kObjBall) continue;
    if (o.IsHeld()) {
      held = true;
    } else if (o.vy > 0) {
      // The ball that reaches the paddle first.
      const float eta = (game.PaddleY() - o.y) / std::max(1.0f, o.vy);
      if (!falling || eta < (game.PaddleY() - falling->y) / std::max(1.0f, falling->vy))
        falling = &o;
    } else if (!rising || o.y > rising->y) {
      rising = &o;
    }
  }
  const float hw = game.PaddleHalfWidth();
  float target = game.PaddleX();
  if (falling) {
    // Meet the ball off the paddle's middle by a slowly changing amount, so it leaves at
    // different angles and reaches every brick.
    const float offset = static_cast<float>((frames_ / 170) % 5 - 2) * hw * 0.3f;
    target = LandingX(game, falling->x, falling->y, falling->vx, falling->vy, falling->width / 2) +
             offset;
  } else if (rising) {
    target = rising->x;
  } else if (held) {
    // Launch from the middle of the field.
    target = 320.0f + static_cast<float>((frames_ / 97) % 3 - 1) * 60.0f;
  }
  const int32_t margin = static_cast<int32_t>(hw + 18.0f);
  target = std::clamp(target, static_cast<float>(margin),
                      static_cast<float>(std::max(margin, CVGameplay::kScreenW - margin)));
  const float distance = std::fabs(target - game.PaddleX());
  // Start moving beyond kNear, keep going until close: fewer presses, no dithering.
  const int toward = target < game.PaddleX() ? -1 : 1;
  const bool going = heldDirection_ == toward || (stick_ != 0 && (stick_ < 0 ? -1 : 1) == toward);
  const int direction = distance > (going ? 2.0f : kNear) ? toward : 0;
  Steer(direction, distance, nextMs, events);
  if (held && !falling && !rising && direction == 0 && !game.IsDying() &&
      nextMs - lastLaunch_ > 400) {
    Launch(nextMs, events);
    lastLaunch_ = nextMs;
  }
  return true;
}

// Like the game's own headless source: script time runs from the first pump, waiting jumps
// the virtual clock to the next frame or the next command, whichever is first.
class PlanEventSource : public ZGEventSource {
 public:
  PlanEventSource(PlanPlatform& platform, ZGGame& game, ZGScreen2D& screen)
      : platform_(platform), game_(game), screen_(screen), player_(platform.script_, game) {}
  ~PlanEventSource() override { platform_.failures_ += player_.Failures(); }

  void PumpEvents(ZGGameEventQueue& queue) override {
    if (!started_) {
      start_ = platform_.clock_.NowMicroseconds();
      started_ = true;
    }
    player_.Feed(ScriptNow(), queue, &screen_);
    for (const ZGGameEvent& event : pending_) queue.push_back(event);
    pending_.clear();
  }

  void WaitForEvents(double timeoutMs) override {
    const uint64_t now = platform_.clock_.NowMicroseconds();
    uint64_t target =
        now + std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(timeoutMs * 1000.0)));
    const int64_t next = player_.NextCommandTime();
    if (next >= 0) {
      const uint64_t due = start_ + static_cast<uint64_t>(next) * 1000;
      if (due > now && due < target) target = due;
    }
    platform_.clock_.Set(target);
  }

  void AfterFrame() override {
    const int64_t now = ScriptNow();
    player_.AfterFrame(now, &screen_);
    SteeringPlanner* planner = platform_.planner_.get();
    if (!planner || done_) return;
    auto* scene = dynamic_cast<CVEntityStdGameScene*>(game_.GetScene());
    auto* game = dynamic_cast<CVGame*>(&game_);
    if (!scene || !scene->Gameplay() || !scene->IsStarted() || scene->IsOver()) return;
    if (game && (game->IsTransitionActive() || game->IsScenePending())) return;
    if (scene->OpenDialogCount() != 0) return;
    CVGameplay& play = *scene->Gameplay();
    if (++frames_ % 2000 == 0)
      std::fprintf(stderr, "%6.1f s: score %u, paddles %d\n", static_cast<double>(now) / 1000.0,
                   play.Score(), play.Paddles());
    if (!planner->Plan(play, now, now + 10, pending_)) {
      platform_.cleared_ = true;
      done_ = true;
      game_.Quit();
      return;
    }
    // A game that goes on this long is lost to the planner: stop.
    if (now > kPlanLimitMs || play.Paddles() < 1) {
      done_ = true;
      game_.Quit();
    }
  }

 private:
  int64_t ScriptNow() const {
    return static_cast<int64_t>((platform_.clock_.NowMicroseconds() - start_) / 1000);
  }

  PlanPlatform& platform_;
  ZGGame& game_;
  ZGScreen2D& screen_;
  ZGScriptPlayer player_;
  std::vector<ZGGameEvent> pending_;
  uint64_t start_ = 0;
  bool started_ = false;
  bool done_ = false;
  int64_t frames_ = 0;
};

PlanPlatform::PlanPlatform(ZGHeadlessScript script, uint32_t seed,
                           std::unique_ptr<SteeringPlanner> planner)
    : script_(std::move(script)), seed_(seed), planner_(std::move(planner)) {}

PlanPlatform::~PlanPlatform() = default;

std::unique_ptr<ZGScreen2D> PlanPlatform::CreateScreen(ZGGame& game) {
  // The game object has just been made and nothing has drawn from its generator yet: the
  // seed goes in where "corvent --seed" puts it.
  if (auto* cv = dynamic_cast<CVGame*>(&game)) cv->State().random.Seed(seed_);
  return std::make_unique<ZGMemoryScreen2D>(&game);
}

std::unique_ptr<ZGSoundManager> PlanPlatform::CreateSoundManager() {
  return std::make_unique<ZGSilentSoundManager>();
}

std::unique_ptr<ZGSettingsManager> PlanPlatform::CreateSettingsManager(const std::string& company,
                                                                       const std::string& product) {
  return std::make_unique<ZGFileSettingsManager>(company, product);
}

std::unique_ptr<ZGEventSource> PlanPlatform::CreateEventSource(ZGGame& game, ZGScreen2D& screen) {
  return std::make_unique<PlanEventSource>(*this, game, screen);
}
