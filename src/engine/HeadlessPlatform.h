#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/HeadlessScript.h"
#include "engine/ZGPlatform.h"
#include "os/Clock.h"

class ZGScriptPlayer;

// How a run is driven from outside: a script, an end time, or neither.
struct ZGRunScript {
  ZGHeadlessScript script;
  bool hasScript = false;
  int64_t quitAfterMs = -1;  // -1: no end time
  // The virtual clock keeps pace with the real one (for runs that talk to real peers, such
  // as a room host, which answer in real time).
  bool realTime = false;
};

// Makes the player of a run's script and end time (null when there is neither).
std::unique_ptr<ZGScriptPlayer> MakeScriptPlayer(const ZGRunScript& run, ZGGame& game);

// A run without a window: the real frame loop on a memory screen, silent audio and a
// virtual clock that jumps straight to the next frame or the next scripted input.
class ZGHeadlessPlatform : public ZGPlatform {
 public:
  explicit ZGHeadlessPlatform(ZGRunScript run);
  ~ZGHeadlessPlatform() override;

  std::unique_ptr<ZGScreen2D> CreateScreen(ZGGame& game) override;
  std::unique_ptr<ZGSoundManager> CreateSoundManager() override;
  std::unique_ptr<ZGSettingsManager> CreateSettingsManager(const std::string& company,
                                                           const std::string& product) override;
  ZGClock& Clock() override { return clock_; }
  std::unique_ptr<ZGEventSource> CreateEventSource(ZGGame& game, ZGScreen2D& screen) override;

  // Screenshots that could not be written.
  int Failures() const;

 private:
  ZGRunScript run_;
  ZGManualClock clock_;
  ZGScriptPlayer* player_ = nullptr;  // owned by the event source
  int failures_ = 0;
  friend class ZGHeadlessEventSource;
};
