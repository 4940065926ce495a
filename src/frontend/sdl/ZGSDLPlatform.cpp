#include "frontend/sdl/ZGSDLPlatform.h"

#include <SDL.h>

#include <cmath>

#include "engine/FrameLoop.h"
#include "engine/ScriptPlayer.h"
#include "frontend/sdl/SDLEventTranslation.h"
#include "frontend/sdl/ZGSDLAudioOutput.h"
#include "frontend/sdl/ZGSDLScreen2D.h"
#include "settings/ZGFileSettingsManager.h"
#include "sound/ZGMixerSoundManager.h"
#include "sound/ZGSoundManager.h"

// SDL's queue, plus a script played against the real clock from the start of the loop.
class ZGSDLEventSource : public ZGEventSource {
 public:
  ZGSDLEventSource(ZGSDLPlatform& platform, ZGGame& game, ZGSDLScreen2D& screen,
                   std::unique_ptr<ZGScriptPlayer> player)
      : platform_(platform),
        screen_(screen),
        translator_(game, screen),
        player_(std::move(player)),
        start_(platform.clock_.NowMicroseconds()) {}
  ~ZGSDLEventSource() override {
    // The script's failures reach the platform only here, so its Failures() is complete once the
    // event source is destroyed.
    if (player_) platform_.failures_ += player_->Failures();
  }

  void PumpEvents(ZGGameEventQueue& queue) override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) translator_.Translate(event, queue);
    if (player_) player_->Feed(ScriptNow(), queue, &screen_);
  }

  void WaitForEvents(double timeoutMs) override {
    double wait = timeoutMs;
    const int64_t next = player_ ? player_->NextCommandTime() : -1;
    if (next >= 0) {
      const double untilNext =
          static_cast<double>(next) - (platform_.clock_.NowMicroseconds() - start_) / 1000.0;
      if (untilNext > 0.0) wait = std::min(wait, untilNext);
    }
    // Parts drawn since the last refresh go to the window at the next one, between frames.
    const double present = screen_.MsUntilNextPresent();
    if (present >= 0.0) wait = std::min(wait, present);
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(wait))));
    screen_.PresentIfDue();
  }

  void AfterFrame() override {
    if (player_) player_->AfterFrame(ScriptNow(), &screen_);
  }

  void HoldPointer(bool held, ZGPoint at) override {
    // A repeated request must not restart a hold at a new position.
    if (held == translator_.IsHeld()) return;
    if (held) {
      translator_.SetHeld(true, at);
      // The window keeps the pointer and reports motion relatively; SDL lets go by itself
      // while the window is in the background.
      if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) SDL_SetWindowGrab(screen_.GetWindow(), SDL_TRUE);
      return;
    }
    // Read before SetHeld, which replaces the held pointer.
    const ZGPoint last = translator_.HeldPosition();
    translator_.SetHeld(false, last);
    // Both ways of holding are undone, whichever was used, and before the warp below, since
    // relative mode hides the cursor and keeps it in place.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_SetWindowGrab(screen_.GetWindow(), SDL_FALSE);
    // The desktop's pointer reappears where the game's pointer was.
    screen_.SetCursorPos(last);
  }

 private:
  int64_t ScriptNow() const {
    return static_cast<int64_t>((platform_.clock_.NowMicroseconds() - start_) / 1000);
  }

  ZGSDLPlatform& platform_;
  ZGSDLScreen2D& screen_;
  ZGSDLEventTranslator translator_;
  std::unique_ptr<ZGScriptPlayer> player_;
  uint64_t start_;
};

ZGSDLPlatform::ZGSDLPlatform(ZGRunScript run) : run_(std::move(run)) {}

ZGSDLPlatform::~ZGSDLPlatform() = default;

std::unique_ptr<ZGScreen2D> ZGSDLPlatform::CreateScreen(ZGGame& game) {
  return std::make_unique<ZGSDLScreen2D>(&game);
}

std::unique_ptr<ZGSoundManager> ZGSDLPlatform::CreateSoundManager() {
  return std::make_unique<ZGMixerSoundManager>(std::make_unique<ZGSDLAudioOutput>());
}

std::unique_ptr<ZGSettingsManager> ZGSDLPlatform::CreateSettingsManager(
    const std::string& company, const std::string& product) {
  return std::make_unique<ZGFileSettingsManager>(company, product);
}

std::unique_ptr<ZGEventSource> ZGSDLPlatform::CreateEventSource(ZGGame& game, ZGScreen2D& screen) {
  // This platform made the screen, so it is the SDL one.
  return std::make_unique<ZGSDLEventSource>(*this, game, static_cast<ZGSDLScreen2D&>(screen),
                                            MakeScriptPlayer(run_, game));
}

void ZGSDLPlatform::ShowStartupError(const std::string& text) {
  if (run_.hasScript) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Corvent", text.c_str(), nullptr);
}

namespace {

// SDL's message box does not wrap: lines of at most `width` characters, broken at spaces
// (and inside a long path after a slash).
std::string WrapForMessageBox(const std::string& text, size_t width = 64) {
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    while (word.size() > width) {
      size_t cut = word.rfind('/', width);
      cut = (cut == std::string::npos || cut == 0) ? width : cut + 1;
      if (!line.empty()) out += line + "\n";
      line.clear();
      out += word.substr(0, cut) + "\n";
      word.erase(0, cut);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

void ZGSDLPlatform::ShowNotice(const std::string& text) {
  // A scripted run is watched by no one who could close the box.
  if (run_.hasScript) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Corvent", WrapForMessageBox(text).c_str(),
                           nullptr);
}
