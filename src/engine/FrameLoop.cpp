/*
 * Each pass pumps input, then either runs a frame or waits out the rest of the period.
 */
#include "engine/FrameLoop.h"

#include "engine/ZGGame.h"
#include "engine/ZGTimer.h"
#include "sound/ZGSoundManager.h"

ZGFrameLoop::ZGFrameLoop(ZGGame& game, ZGTimer& timer, ZGEventSource& events,
                         ZGGameEventQueue& queue, ZGSoundManager* sound)
    : game_(game), timer_(timer), events_(events), queue_(queue), sound_(sound) {}

void ZGFrameLoop::RunPass() {
  events_.PumpEvents(queue_);
  if (game_.IsQuitting()) return;

  if (sound_) sound_->Update(10.0f);
  const double elapsedMs = timer_.ElapsedSeconds() * 1000.0;
  if (elapsedMs >= kFramePeriodMs) {
    // Reset before the frame runs, so the time the frame takes counts towards the next period.
    timer_.Reset();
    // The tick carries tenths of a millisecond: 12.34 ms becomes 123.
    queue_.push_back(
        {kEventFrameTick, static_cast<uint32_t>(static_cast<int64_t>(elapsedMs * 10.0))});
    game_.DoFrame(queue_);
    events_.AfterFrame();
  } else {
    events_.WaitForEvents(kFramePeriodMs - elapsedMs);
  }
}

void ZGFrameLoop::Run() {
  while (!game_.IsQuitting()) RunPass();
}
