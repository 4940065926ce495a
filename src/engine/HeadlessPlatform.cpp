/*
 * Runs the game without a window by giving the frame loop an event source that lives on a virtual
 * clock. PumpEvents lets the script player feed the queue, WaitForEvents moves the clock on, and
 * AfterFrame gives the player its turn once a frame is done. The platform owns the clock and the
 * failure count while the event source owns the player; each refers to the other's part, so the
 * event source must be destroyed before the platform.
 */
#include "engine/HeadlessPlatform.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/FrameLoop.h"
#include "engine/ScriptPlayer.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGScreen2D.h"
#include "settings/ZGFileSettingsManager.h"
#include "sound/ZGSoundManager.h"

std::unique_ptr<ZGScriptPlayer> MakeScriptPlayer(const ZGRunScript& run, ZGGame& game) {
  // An end time without a script still gets a player, with an empty script, because the player is
  // what carries the end time.
  if (!run.hasScript && run.quitAfterMs < 0) return nullptr;
  auto player =
      std::make_unique<ZGScriptPlayer>(run.hasScript ? run.script : ZGHeadlessScript{}, game);
  if (run.quitAfterMs >= 0) player->EndAt(run.quitAfterMs);
  return player;
}

// Script time runs from the first pump, the start of the frame loop. Waiting moves the
// virtual clock straight to the deadline, or to the next scripted command when that is due
// sooner.
class ZGHeadlessEventSource : public ZGEventSource {
 public:
  ZGHeadlessEventSource(ZGHeadlessPlatform& platform, std::unique_ptr<ZGScriptPlayer> player,
                        ZGScreen2D& screen)
      : platform_(platform), player_(std::move(player)), screen_(screen) {
    platform_.player_ = player_.get();
  }
  ~ZGHeadlessEventSource() override {
    // The count moves to the platform before the player goes, and the pointer is cleared, so
    // Failures() counts it once both while the source lives and afterwards.
    if (player_) platform_.failures_ += player_->Failures();
    platform_.player_ = nullptr;
  }

  void PumpEvents(ZGGameEventQueue& queue) override {
    if (!started_) {
      // Taken at the first pump rather than in the constructor, so clock time spent before the
      // loop does not use up script time.
      start_ = platform_.clock_.NowMicroseconds();
      started_ = true;
    }
    // No window manager gives a remade window the focus back: the run does, so a
    // full-screen switch ends as it does in a window.
    if (screen_.GetRemakeCount() != seenRemakes_) {
      seenRemakes_ = screen_.GetRemakeCount();
      queue.push_back({kEventActivated, 0});
    }
    if (player_) player_->Feed(ScriptNow(), queue, &screen_);
  }

  void WaitForEvents(double timeoutMs) override {
    const uint64_t now = platform_.clock_.NowMicroseconds();
    // Rounds up and adds at least 1 microsecond, so the clock moves on even for a timeout of 0:
    // 2.0004 ms becomes 2001 microseconds.
    uint64_t target =
        now + std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(timeoutMs * 1000.0)));
    const int64_t next = player_ ? player_->NextCommandTime() : -1;
    if (next >= 0) {
      const uint64_t due = start_ + static_cast<uint64_t>(next) * 1000;
      // A command that is already due must not become the target, or the clock would stand still
      // or run backwards.
      if (due > now && due < target) target = due;
    }
    if (platform_.run_.realTime && target > now)
      std::this_thread::sleep_for(std::chrono::microseconds(target - now));
    platform_.clock_.Set(target);
  }

  void AfterFrame() override {
    if (player_) player_->AfterFrame(ScriptNow(), &screen_);
  }

 private:
  int64_t ScriptNow() const {
    // Cuts to whole milliseconds: 1999 microseconds after the start still counts as 1.
    return static_cast<int64_t>((platform_.clock_.NowMicroseconds() - start_) / 1000);
  }

  ZGHeadlessPlatform& platform_;
  std::unique_ptr<ZGScriptPlayer> player_;
  ZGScreen2D& screen_;
  uint64_t start_ = 0;
  bool started_ = false;
  uint32_t seenRemakes_ = 0;
};

ZGHeadlessPlatform::ZGHeadlessPlatform(ZGRunScript run) : run_(std::move(run)) {}

ZGHeadlessPlatform::~ZGHeadlessPlatform() = default;

std::unique_ptr<ZGScreen2D> ZGHeadlessPlatform::CreateScreen(ZGGame& game) {
  return std::make_unique<ZGMemoryScreen2D>(&game);
}

std::unique_ptr<ZGSoundManager> ZGHeadlessPlatform::CreateSoundManager() {
  return std::make_unique<ZGSilentSoundManager>();
}

std::unique_ptr<ZGSettingsManager> ZGHeadlessPlatform::CreateSettingsManager(
    const std::string& company, const std::string& product) {
  return std::make_unique<ZGFileSettingsManager>(company, product);
}

std::unique_ptr<ZGEventSource> ZGHeadlessPlatform::CreateEventSource(ZGGame& game,
                                                                     ZGScreen2D& screen) {
  return std::make_unique<ZGHeadlessEventSource>(*this, MakeScriptPlayer(run_, game), screen);
}

int ZGHeadlessPlatform::Failures() const {
  return failures_ + (player_ ? player_->Failures() : 0);
}
