#pragma once
#include <cstdint>
#include <string>

#include "engine/HeadlessScript.h"
#include "engine/ZGGameEvent.h"

class ZGGame;
class ZGScreen2D;

// Plays a script into the frame loop: the input of every command that is due goes into the
// event queue before the next frame, and a screenshot is written right after the first frame
// that runs at or after its time. When the last command has been carried out (or an "end"
// command is reached) the game is told to quit.
class ZGScriptPlayer {
 public:
  ZGScriptPlayer(ZGHeadlessScript script, ZGGame& game);

  // Ends the run at `ms` (script time) at the latest.
  void EndAt(int64_t ms);

  // Appends the events of every input command due at `nowMs` (script time).
  void Feed(int64_t nowMs, ZGGameEventQueue& queue, ZGScreen2D* screen);
  // After a frame at `nowMs`: writes the screenshots that are due, then quits the game when
  // the script is done.
  void AfterFrame(int64_t nowMs, ZGScreen2D* screen);
  // Script time of the next command not yet carried out, or -1 when there is none.
  int64_t NextCommandTime() const;

  bool Done() const { return next_ >= script_.commands.size(); }
  // Screenshots that could not be written.
  int Failures() const { return failures_; }

 private:
  void Input(const ZGScriptCommand& command, ZGGameEventQueue& queue, ZGScreen2D* screen);
  void Screenshot(const ZGScriptCommand& command, ZGScreen2D* screen);
  static void ReleaseKey(int32_t code, ZGGameEventQueue& queue);

  ZGHeadlessScript script_;
  ZGGame& game_;
  size_t next_ = 0;
  int failures_ = 0;
};
