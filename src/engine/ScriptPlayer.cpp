/*
 * Walks a time-ordered command list with one index, next_, shared by two calls around each frame.
 * Feed runs before the frame and turns due input into queue events; AfterFrame runs behind it,
 * handles screenshots and the end, and quits the game once the list is used up. Each of them stops
 * at a command that belongs to the other, so script order holds even when several commands fall
 * due together.
 */
#include "engine/ScriptPlayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/InputState.h"
#include "engine/ZGGame.h"
#include "gfx/Screenshot.h"
#include "gfx/ZGScreen2D.h"

ZGScriptPlayer::ZGScriptPlayer(ZGHeadlessScript script, ZGGame& game)
    : script_(std::move(script)), game_(game) {}

void ZGScriptPlayer::EndAt(int64_t ms) {
  auto& commands = script_.commands;
  // upper_bound puts the end behind commands with the same time, so input due exactly at ms is
  // still fed. It relies on the list being sorted. The insertion does not adjust next_, so call
  // this before playback starts.
  const auto at = std::upper_bound(
      commands.begin(), commands.end(), ms,
      [](int64_t time, const ZGScriptCommand& command) { return time < command.timeMs; });
  ZGScriptCommand end;
  end.timeMs = ms;
  end.kind = ZGScriptCommand::Kind::kEnd;
  commands.insert(at, end);
}

int64_t ZGScriptPlayer::NextCommandTime() const {
  return Done() ? -1 : script_.commands[next_].timeMs;
}

// With a screenshot and then a click both at 100 ms, the click stays unfed until AfterFrame has
// taken the shot, and so reaches the game in a later frame.
void ZGScriptPlayer::Feed(int64_t nowMs, ZGGameEventQueue& queue, ZGScreen2D* screen) {
  using Kind = ZGScriptCommand::Kind;
  while (!Done()) {
    const ZGScriptCommand& command = script_.commands[next_];
    // Screenshots and the end wait for the frame; input behind them waits too.
    if (command.timeMs > nowMs || command.kind == Kind::kScreenshot || command.kind == Kind::kEnd)
      return;
    Input(command, queue, screen);
    ++next_;
  }
}

void ZGScriptPlayer::AfterFrame(int64_t nowMs, ZGScreen2D* screen) {
  using Kind = ZGScriptCommand::Kind;
  while (!Done()) {
    const ZGScriptCommand& command = script_.commands[next_];
    if (command.timeMs > nowMs) return;
    if (command.kind == Kind::kScreenshot) {
      Screenshot(command, screen);
    } else if (command.kind == Kind::kEnd) {
      // Jumping to the list's size drops whatever follows the end; the break skips the increment,
      // which would step past it.
      next_ = script_.commands.size();
      break;
    } else {
      return;  // input still to feed before the next frame
    }
    ++next_;
  }
  // Also reached when Feed consumed the last command, so that input gets its frame before the game
  // quits. An empty script quits after the first frame.
  if (Done()) game_.Quit();
}

void ZGScriptPlayer::Input(const ZGScriptCommand& command, ZGGameEventQueue& queue,
                           ZGScreen2D* screen) {
  using Kind = ZGScriptCommand::Kind;
  // Each up code is its down code plus one: left 3 and 4, right 5 and 6, middle 7 and 8. Any other
  // button number counts as left.
  auto buttonEvent = [](int button, bool down) {
    const int32_t base = button == ZGScriptCommand::kRight    ? kEventRightDown
                         : button == ZGScriptCommand::kMiddle ? kEventMiddleDown
                                                              : kEventLeftDown;
    return ZGGameEvent{down ? base : base + 1, 0};
  };
  switch (command.kind) {
    case Kind::kMove:
      queue.push_back({kEventMouseMove, PackMousePosition(command.x, command.y)});
      break;
    case Kind::kClick:
      queue.push_back({kEventMouseMove, PackMousePosition(command.x, command.y)});
      queue.push_back(buttonEvent(command.button, true));
      queue.push_back(buttonEvent(command.button, false));
      break;
    case Kind::kButtonDown:
      queue.push_back(buttonEvent(command.button, true));
      break;
    case Kind::kButtonUp:
      queue.push_back(buttonEvent(command.button, false));
      break;
    case Kind::kWheel:
      // The delta travels as 16 bits with the high half zero: 2 notches give 240, and -1 gives
      // -120, carried as 0xFF88. Beyond 273 notches either way the number no longer fits 16 bits.
      queue.push_back({kEventMouseWheel, static_cast<uint32_t>(static_cast<uint16_t>(
                                             static_cast<int16_t>(command.value * kWheelNotch)))});
      break;
    case Kind::kKey:
      // A key is pressed and let go, as a tap on the keyboard.
      queue.push_back({kEventKey, static_cast<uint32_t>(command.value)});
      ReleaseKey(command.value, queue);
      break;
    case Kind::kKeyDown:
      queue.push_back({kEventKey, static_cast<uint32_t>(command.value)});
      break;
    case Kind::kKeyUp:
      ReleaseKey(command.value, queue);
      break;
    case Kind::kText:
      for (char c : command.text) {
        // Byte 233 becomes -23 as a signed code, which is not a tracked key, so it gets no release
        // event; a space or tab in the text does.
        const uint32_t value = CharacterEventValue(static_cast<unsigned char>(c));
        queue.push_back({kEventKey, value});
        ReleaseKey(static_cast<int32_t>(value), queue);
      }
      break;
    case Kind::kPadConnect:
      queue.push_back({kEventPad, PackPadEvent(kPadConnected)});
      break;
    case Kind::kPadDisconnect:
      queue.push_back({kEventPad, PackPadEvent(kPadDisconnected)});
      break;
    case Kind::kPadAxis:
      queue.push_back({kEventPad, PackPadEvent(kPadAxisMoved, static_cast<uint8_t>(command.x),
                                               static_cast<int16_t>(command.value))});
      break;
    case Kind::kPadButton: {
      const auto button = static_cast<uint8_t>(command.x);
      // kPadPress passes both this test and the next, giving a down and then an up; kPadDown and
      // kPadUp pass one each.
      if (command.value != ZGScriptCommand::kPadUp)
        queue.push_back({kEventPad, PackPadEvent(kPadButtonDown, button)});
      if (command.value != ZGScriptCommand::kPadDown)
        queue.push_back({kEventPad, PackPadEvent(kPadButtonUp, button)});
      break;
    }
    case Kind::kActivate:
      queue.push_back({kEventActivated, 0});
      break;
    case Kind::kDeactivate:
      queue.push_back({kEventDeactivated, 0});
      break;
    case Kind::kQuit:
      // As the window's close button: the game quits and the window goes.
      game_.Quit();
      if (screen) screen->Close();
      break;
    // Feed returns before these two kinds, so they have nothing to queue here.
    case Kind::kScreenshot:
    case Kind::kEnd:
      break;
  }
}

void ZGScriptPlayer::ReleaseKey(int32_t code, ZGGameEventQueue& queue) {
  // Only the keys the engine tracks as held report their release, as from the window.
  if (ZGInputState::IsTrackedKey(code)) queue.push_back({kEventKeyUp, static_cast<uint32_t>(code)});
}

void ZGScriptPlayer::Screenshot(const ZGScriptCommand& command, ZGScreen2D* screen) {
  ZGLockInfo frame;
  // A missing frame buffer counts as a failure but does not stop the script; AfterFrame moves on
  // to the next command either way.
  if (!screen || !screen->Lock(frame)) {
    std::fprintf(stderr, "corvent: no frame buffer for screenshot %s\n", command.text.c_str());
    ++failures_;
    return;
  }
  const bool written = WriteScreenshot(command.text, frame);
  // Unlocks before looking at the result, so a failed write does not leave the screen locked.
  screen->Unlock();
  if (!written) {
    std::fprintf(stderr, "corvent: cannot write screenshot %s\n", command.text.c_str());
    ++failures_;
  }
}
