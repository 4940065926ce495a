/*
 * Maps each SDL event to zero or more engine events, appended to the caller's queue in the order
 * the engine should see them. Keys go through a code table, typed text through a Windows-1252
 * conversion, and the pointer through one packed position that is queued when it changes. Buttons
 * queue the pointer position ahead of themselves, since their own events carry no coordinates.
 * While the pointer is held, a simulated position fed by relative motion replaces the window
 * coordinates. Events not handled here go to the gamepad translator.
 */
#include "frontend/sdl/SDLEventTranslation.h"

#include <algorithm>

#include "engine/InputState.h"
#include "engine/ZGGame.h"
#include "frontend/sdl/ZGSDLScreen2D.h"
#include "os/Windows1252.h"

int EngineKeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return kKeyUp;
    case SDLK_DOWN:
      return kKeyDown;
    case SDLK_RIGHT:
      return kKeyRight;
    case SDLK_LEFT:
      return kKeyLeft;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return kKeyControl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return kKeyShift;
    case SDLK_DELETE:
      return kKeyDelete;
    case SDLK_HOME:
      return kKeyHome;
    case SDLK_END:
      return kKeyEnd;
    // Characters that no text input produces.
    case SDLK_BACKSPACE:
      return kKeyBackspace;
    case SDLK_TAB:
      return kKeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyEnter;
    case SDLK_ESCAPE:
      return kKeyEscape;
    default:
      break;
  }
  // Both ranges must be consecutive for this offset to work: F5 is four past F1 and gives kKeyF1 +
  // 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + (key - SDLK_F1);
  return -1;
}

int ReleasedKeyCode(SDL_Keycode key) {
  // Space is typed as text; its release still matters (it launches the ball).
  const int code = key == SDLK_SPACE ? ' ' : EngineKeyCode(key);
  // The sign test comes first so that -1 never reaches the tracked-key lookup.
  return code >= 0 && ZGInputState::IsTrackedKey(code) ? code : -1;
}

ZGSDLEventTranslator::ZGSDLEventTranslator(ZGGame& game, ZGSDLScreen2D& screen)
    : game_(game), screen_(screen), heldPointer_(screen.GetWidth(), screen.GetHeight()) {}

// The pointer is rebuilt from the screen's present size, which may differ from the size at
// construction. It is started on release too, so HeldPosition then returns the point passed in.
void ZGSDLEventTranslator::SetHeld(bool held, ZGPoint at) {
  held_ = held;
  heldPointer_ = ZGHeldPointer(screen_.GetWidth(), screen_.GetHeight());
  heldPointer_.Start(at);
}

void ZGSDLEventTranslator::MouseAt(int32_t windowX, int32_t windowY, ZGGameEventQueue& queue) {
  // A held pointer's buttons act where the game's pointer is, not where SDL last saw one.
  QueuePosition(held_ ? heldPointer_.Position() : screen_.WindowToBuffer(windowX, windowY), queue);
}

void ZGSDLEventTranslator::QueuePosition(ZGPoint p, ZGGameEventQueue& queue) {
  // Each coordinate is limited to signed 16 bits before the pair is packed into 32 bits, so 40000
  // becomes 32767.
  const uint32_t packed =
      PackMousePosition(std::clamp(p.x, -32768, 32767), std::clamp(p.y, -32768, 32767));
  // A click without movement therefore adds no second move event. The flag is needed because the
  // initial 0 in lastPosition_ could equal a real packed position.
  if (havePosition_ && packed == lastPosition_) return;
  havePosition_ = true;
  lastPosition_ = packed;
  queue.push_back({kEventMouseMove, packed});
}

void ZGSDLEventTranslator::Translate(const SDL_Event& event, ZGGameEventQueue& queue) {
  switch (event.type) {
    case SDL_QUIT:
      game_.Quit();
      screen_.Close();
      break;
    case SDL_WINDOWEVENT:
      // Once the screen is closed its window ID is 0, so window events still waiting in SDL's
      // queue are ignored.
      if (event.window.windowID != screen_.GetWindowID()) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          game_.Quit();
          screen_.Close();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          queue.push_back({kEventActivated, 0});
          gamepads_.Resync(queue);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          queue.push_back({kEventDeactivated, 0});
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          screen_.RefreshWindow();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      // Held keys repeat, as the game's text fields expect.
      const SDL_Keycode sym = event.key.keysym.sym;
      const int code = EngineKeyCode(sym);
      // Printable keys give -1 here and arrive as SDL_TEXTINPUT, which keeps them from being
      // queued twice.
      if (code >= 0) queue.push_back({kEventKey, static_cast<uint32_t>(code)});
      // A letter with Ctrl held types its control character (Ctrl+Z is 26), as on the
      // game's first platform; no text input comes for it. H, I and M are left out: their
      // characters are Backspace, Tab and Enter.
      if ((event.key.keysym.mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z && sym != SDLK_h &&
          sym != SDLK_i && sym != SDLK_m)
        queue.push_back(
            {kEventKey, CharacterEventValue(static_cast<unsigned char>(sym - SDLK_a + 1))});
      break;
    }
    case SDL_KEYUP: {
      const int code = ReleasedKeyCode(event.key.keysym.sym);
      if (code >= 0) queue.push_back({kEventKeyUp, static_cast<uint32_t>(code)});
      break;
    }
    case SDL_TEXTINPUT:
      for (char c : Utf8ToWindows1252(event.text.text)) {
        // Plain char may be signed: é is byte 233 but would compare as -23 and fail the test
        // below.
        const auto byte = static_cast<unsigned char>(c);
        // Control characters are dropped because key presses supply them.
        if (byte >= 32 && byte != 127) queue.push_back({kEventKey, CharacterEventValue(byte)});
      }
      break;
    case SDL_MOUSEMOTION:
      if (held_)
        QueuePosition(heldPointer_.Move(event.motion.xrel, event.motion.yrel), queue);
      else
        MouseAt(event.motion.x, event.motion.y, queue);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseAt(event.button.x, event.button.y, queue);
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      int32_t type = 0;
      if (event.button.button == SDL_BUTTON_LEFT)
        type = kEventLeftDown;
      else if (event.button.button == SDL_BUTTON_RIGHT)
        type = kEventRightDown;
      else if (event.button.button == SDL_BUTTON_MIDDLE)
        type = kEventMiddleDown;
      // Each button's release event must be numbered one above its press. Other buttons leave type
      // at 0 and contribute only their position.
      if (type) queue.push_back({down ? type : type + 1, 0});
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      // SDL reports a flipped wheel with its sign reversed; negating it restores the usual
      // direction.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      // At 120 a notch, two notches give 240 and one notch back gives -120, stored as 0xFFFFFF88.
      // From 274 notches the product would pass 32767 and is capped.
      const int delta = std::clamp(notches * kWheelNotch, -32768, 32767);
      queue.push_back({kEventMouseWheel, static_cast<uint32_t>(static_cast<int32_t>(delta))});
      break;
    }
    default:
      gamepads_.Translate(event, queue);
      break;
  }
}
