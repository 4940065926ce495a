#pragma once
#include "engine/HeadlessPlatform.h"
#include "engine/ZGPlatform.h"
#include "os/Clock.h"

// The windowed run: an SDL window screen, the monotonic clock and SDL's event queue, with
// an optional script played into it in real time.
class ZGSDLPlatform : public ZGPlatform {
 public:
  explicit ZGSDLPlatform(ZGRunScript run);
  ~ZGSDLPlatform() override;

  std::unique_ptr<ZGScreen2D> CreateScreen(ZGGame& game) override;
  std::unique_ptr<ZGSoundManager> CreateSoundManager() override;
  std::unique_ptr<ZGSettingsManager> CreateSettingsManager(const std::string& company,
                                                           const std::string& product) override;
  ZGClock& Clock() override { return clock_; }
  std::unique_ptr<ZGEventSource> CreateEventSource(ZGGame& game, ZGScreen2D& screen) override;
  // An error message box the player closes; skipped for a scripted run, which nobody
  // watches, and when no display can show it.
  void ShowStartupError(const std::string& text) override;
  void ShowNotice(const std::string& text) override;

  // Screenshots that could not be written.
  int Failures() const { return failures_; }

 private:
  ZGRunScript run_;
  ZGMonotonicClock clock_;
  int failures_ = 0;
  friend class ZGSDLEventSource;
};
