// Keys with Ctrl held, as the window turns them into the game's events: a letter types its
// control character (the editor's Ctrl+Z and Ctrl+Y), except the three whose characters are
// Backspace, Tab and Enter. Opens the real window; skipped where there is no display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ZGGame.h"
#include "frontend/sdl/SDLEventTranslation.h"
#include "frontend/sdl/ZGSDLScreen2D.h"

namespace {

class QuietGame : public ZGGame {
 public:
  int StartGame() override { return 1; }
  void DoFrame(ZGGameEventQueue&) override {}
  void QueueScene(const std::string&, const std::string&, int32_t) override {}
};

TEST(SDLKeys, ALetterWithCtrlTypesItsControlCharacter) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  QuietGame game;
  ZGSDLScreen2D screen(&game);
  ZGScreenDescription description;
  if (!screen.Create(description, "Corvent")) GTEST_SKIP() << "no usable display";
  ZGSDLEventTranslator translator(game, screen);
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    int typed;  // the character event, -1 for none
  };
  const Case cases[] = {
      {SDLK_z, KMOD_LCTRL, 26}, {SDLK_y, KMOD_RCTRL, 25}, {SDLK_a, KMOD_LCTRL, 1},
      {SDLK_z, KMOD_NONE, -1},  {SDLK_h, KMOD_LCTRL, -1}, {SDLK_m, KMOD_LCTRL, -1},
      {SDLK_i, KMOD_LCTRL, -1},
  };
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = c.key;
    event.key.keysym.mod = c.mod;
    ZGGameEventQueue queue;
    translator.Translate(event, queue);
    int typed = -1;
    for (const ZGGameEvent& e : queue)
      if (e.type == kEventKey) typed = static_cast<int>(e.value);
    EXPECT_EQ(typed, c.typed) << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
}

}  // namespace
