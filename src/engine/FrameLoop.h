#pragma once
#include "engine/ZGGameEvent.h"
#include "util/ZGGeometry.h"

class ZGGame;
class ZGTimer;

// Where input comes from: the window's event pump, or a script on a virtual clock.
class ZGEventSource {
 public:
  virtual ~ZGEventSource() = default;
  // Translates every pending event into the queue without waiting. A close request ends the
  // game through its Quit.
  virtual void PumpEvents(ZGGameEventQueue& queue) = 0;
  // Returns when an event is pending or `timeoutMs` have passed, whichever comes first.
  virtual void WaitForEvents(double timeoutMs) = 0;
  // Called after every frame.
  virtual void AfterFrame() {}
  // Holds the pointer in the window (motion then comes relatively, scaled to frame-buffer
  // pixels as in a 640 x 480 window, starting from `at`), or lets it go again.
  virtual void HoldPointer(bool /*held*/, ZGPoint /*at*/) {}
};

class ZGSoundManager;

// The frame loop: frames at most every 10 ms, each carrying its real length. Between frames
// it waits for input or the next frame's deadline instead of spinning.
class ZGFrameLoop {
 public:
  static constexpr double kFramePeriodMs = 10.0;

  // `sound` (may be null) is pulsed on every pass, so its voices keep playing between frames.
  ZGFrameLoop(ZGGame& game, ZGTimer& timer, ZGEventSource& events, ZGGameEventQueue& queue,
              ZGSoundManager* sound = nullptr);

  // One pass: take pending input, then run a frame when 10 ms have passed, else wait.
  void RunPass();
  // Passes until the game quits.
  void Run();

 private:
  ZGGame& game_;
  ZGTimer& timer_;
  ZGEventSource& events_;
  ZGGameEventQueue& queue_;
  ZGSoundManager* sound_;
};
