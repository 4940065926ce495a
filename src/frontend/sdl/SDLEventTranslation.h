#pragma once
#include <SDL.h>

#include "engine/HeldPointer.h"
#include "engine/ZGGameEvent.h"
#include "frontend/sdl/SDLGamepads.h"

class ZGGame;
class ZGSDLScreen2D;

// Turns SDL events into the engine's events, as the window procedure of the game expects
// them: keys of the engine's key table as codes, typed characters as Windows-1252 bytes
// sign-extended (Backspace, Tab, Enter and Escape as the characters 8, 9, 13 and 27), key
// repeat kept, the wheel at 120 a notch, mouse positions in frame-buffer pixels. Releases
// of the keys the engine tracks as held come as event 14, gamepads as event 15.
class ZGSDLEventTranslator {
 public:
  ZGSDLEventTranslator(ZGGame& game, ZGSDLScreen2D& screen);

  // Appends what `event` means to the queue. A close request quits the game and closes the
  // window, like the window's own close button.
  void Translate(const SDL_Event& event, ZGGameEventQueue& queue);
  // While held, motion is taken relatively (see ZGHeldPointer) and buttons act where the
  // held pointer is.
  void SetHeld(bool held, ZGPoint at);
  bool IsHeld() const { return held_; }
  ZGPoint HeldPosition() const { return heldPointer_.Position(); }
  const ZGSDLGamepads& Gamepads() const { return gamepads_; }

 private:
  void MouseAt(int32_t windowX, int32_t windowY, ZGGameEventQueue& queue);
  void QueuePosition(ZGPoint p, ZGGameEventQueue& queue);

  ZGGame& game_;
  ZGSDLScreen2D& screen_;
  bool held_ = false;
  ZGHeldPointer heldPointer_;
  bool havePosition_ = false;
  uint32_t lastPosition_ = 0;
  ZGSDLGamepads gamepads_;
};

// The engine key code of a key press, or -1 for keys the engine does not know (those are
// dropped; printable keys arrive as text instead).
int EngineKeyCode(SDL_Keycode key);
// The engine key code a key release reports (event 14), or -1 for keys whose release the
// engine does not track (see ZGInputState::IsTrackedKey).
int ReleasedKeyCode(SDL_Keycode key);
