#pragma once
#include <SDL.h>

#include <map>

#include "engine/ZGGameEvent.h"

// The gamepads of SDL's game-controller interface, as the engine's pad events (event 15).
// One pad steers at a time: the first plugged in; when it is pulled out, the next one still
// plugged in takes over, else the engine hears that the pad is gone. A joystick SDL does
// not know as a game controller can be given a mapping with SDL_GAMECONTROLLERCONFIG.
class ZGSDLGamepads {
 public:
  // Starts SDL's game-controller subsystem; without it there are simply no pads. Pads
  // already plugged in are announced by SDL as device-added events on the next pump.
  ZGSDLGamepads();
  ~ZGSDLGamepads();
  ZGSDLGamepads(const ZGSDLGamepads&) = delete;
  ZGSDLGamepads& operator=(const ZGSDLGamepads&) = delete;

  bool Available() const { return initialised_; }
  // Appends what a pad event means to the queue; false when `event` is no pad event.
  bool Translate(const SDL_Event& event, ZGGameEventQueue& queue);
  // Appends the steering pad's present axes and held buttons: pads report nothing while
  // the window is in the background, and the engine let go of everything then.
  void Resync(ZGGameEventQueue& queue) const;
  // The instance id of the pad that steers, -1 when none.
  SDL_JoystickID ActivePad() const { return active_; }
  int OpenPads() const { return static_cast<int>(pads_.size()); }

  // The engine's axis and button for SDL's, or -1 for those the engine does not know.
  static int EngineAxis(int sdlAxis);
  static int EngineButton(int sdlButton);

 private:
  void Added(int deviceIndex, ZGGameEventQueue& queue);
  void Removed(SDL_JoystickID id, ZGGameEventQueue& queue);
  void Activate(SDL_JoystickID id, ZGGameEventQueue& queue);

  bool initialised_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  SDL_JoystickID active_ = -1;
};
