/*
 * Opened pads are kept in pads_ by instance id, and active_ names the one whose input reaches the
 * queue. Added opens a pad and makes it active if none is; Removed closes it and, if it was the
 * active one, passes the role on. Activate queues a connected event followed by the pad's whole
 * state from Resync, so the engine does not go on with values from another pad. Axis and button
 * events of the pads in reserve are consumed without effect.
 */
#include "frontend/sdl/SDLGamepads.h"

#include "base/Log.h"

ZGSDLGamepads::ZGSDLGamepads() {
  initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!initialised_) LogF("No gamepads: %s", SDL_GetError());
}

ZGSDLGamepads::~ZGSDLGamepads() {
  // Pads are closed while the subsystem still runs. SDL counts starts and stops of a subsystem, so
  // the stop below is made only if the constructor's start succeeded.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int ZGSDLGamepads::EngineAxis(int sdlAxis) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return kPadAxisLeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return kPadAxisLeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return kPadAxisRightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return kPadAxisRightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return kPadAxisTriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return kPadAxisTriggerRight;
    default:
      return -1;
  }
}

// Face buttons become positions: A is south, B east, X west and Y north. Buttons without a case
// here, such as paddles, give -1 and are dropped by the callers.
int ZGSDLGamepads::EngineButton(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return kPadSouth;
    case SDL_CONTROLLER_BUTTON_B:
      return kPadEast;
    case SDL_CONTROLLER_BUTTON_X:
      return kPadWest;
    case SDL_CONTROLLER_BUTTON_Y:
      return kPadNorth;
    case SDL_CONTROLLER_BUTTON_BACK:
      return kPadBack;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return kPadGuide;
    case SDL_CONTROLLER_BUTTON_START:
      return kPadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return kPadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return kPadRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return kPadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return kPadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kPadDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kPadDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kPadDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kPadDpadRight;
    default:
      return -1;
  }
}

bool ZGSDLGamepads::Translate(const SDL_Event& event, ZGGameEventQueue& queue) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad `which` is a device index; for a removed or remapped one, and for axes
      // and buttons, it is an instance id. The two must not be mixed.
      Added(event.cdevice.which, queue);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(event.cdevice.which, queue);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const int axis = EngineAxis(event.caxis.axis);
      // Input from another pad, or from an axis the engine lacks, is dropped, yet the result is
      // true because it was a pad event.
      if (event.caxis.which == active_ && axis >= 0)
        queue.push_back({kEventPad, PackPadEvent(kPadAxisMoved, static_cast<uint8_t>(axis),
                                                 event.caxis.value)});
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int button = EngineButton(event.cbutton.button);
      if (event.cbutton.which == active_ && button >= 0)
        queue.push_back(
            {kEventPad,
             PackPadEvent(event.type == SDL_CONTROLLERBUTTONDOWN ? kPadButtonDown : kPadButtonUp,
                          static_cast<uint8_t>(button))});
      return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
      // A new mapping can change which axis or button a control reports as, so the whole state is
      // sent again.
      if (event.cdevice.which == active_) Resync(queue);
      return true;
    default:
      return false;
  }
}

void ZGSDLGamepads::Added(int deviceIndex, ZGGameEventQueue& queue) {
  if (!initialised_) return;
  // Device indexes shift as pads come and go, so the lasting instance id is the key. It is -1 when
  // the index no longer fits a device.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL may announce a pad twice (once for the pads found at start).
  if (id < 0 || pads_.count(id)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    LogF("*** A gamepad could not be opened: %s", SDL_GetError());
    return;
  }
  pads_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  LogF("Gamepad plugged in: %s", name ? name : "(no name)");
  // Later pads stay open in reserve and send nothing until they take over.
  if (active_ < 0) Activate(id, queue);
}

void ZGSDLGamepads::Removed(SDL_JoystickID id, ZGGameEventQueue& queue) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  // Erased before a successor is chosen, so the pulled pad cannot be picked again.
  pads_.erase(it);
  LogF("Gamepad pulled out");
  if (id != active_) return;
  active_ = -1;
  // Sent even when another pad takes over: the engine then hears disconnected, connected and the
  // new pad's state, in that order. The successor is the lowest id left; with 1, 2 and 3 open,
  // pulling 1 activates 2.
  queue.push_back({kEventPad, PackPadEvent(kPadDisconnected)});
  if (!pads_.empty()) Activate(pads_.begin()->first, queue);
}

void ZGSDLGamepads::Activate(SDL_JoystickID id, ZGGameEventQueue& queue) {
  active_ = id;
  queue.push_back({kEventPad, PackPadEvent(kPadConnected)});
  Resync(queue);
}

void ZGSDLGamepads::Resync(ZGGameEventQueue& queue) const {
  // With no active pad this looks up -1, which Added does not store, so nothing is queued.
  const auto it = pads_.find(active_);
  if (it == pads_.end()) return;
  SDL_GameController* pad = it->second;
  for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
    const int engineAxis = EngineAxis(axis);
    if (engineAxis < 0) continue;
    queue.push_back({kEventPad, PackPadEvent(kPadAxisMoved, static_cast<uint8_t>(engineAxis),
                                             SDL_GameControllerGetAxis(
                                                 pad, static_cast<SDL_GameControllerAxis>(axis)))});
  }
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    const int engineButton = EngineButton(button);
    if (engineButton < 0) continue;
    const bool down =
        SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)) != 0;
    // Buttons that are up are reported too, which releases one the engine still believes held.
    queue.push_back({kEventPad, PackPadEvent(down ? kPadButtonDown : kPadButtonUp,
                                             static_cast<uint8_t>(engineButton))});
  }
}
