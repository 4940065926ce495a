#pragma once

#include <memory>
#include <string>

class ZGClock;
class ZGConnectionManager;
class ZGEventSource;
class ZGGame;
class ZGScreen2D;
class ZGSettingsManager;
class ZGSoundManager;

// What differs between a windowed and a headless run: the screen, the audio, the clock and
// where input comes from.
class ZGPlatform {
 public:
  virtual ~ZGPlatform() = default;
  virtual std::unique_ptr<ZGScreen2D> CreateScreen(ZGGame& game) = 0;
  virtual std::unique_ptr<ZGSoundManager> CreateSoundManager() = 0;
  virtual std::unique_ptr<ZGSettingsManager> CreateSettingsManager(const std::string& company,
                                                                   const std::string& product) = 0;
  // The connection layer over real UDP sockets.
  virtual std::unique_ptr<ZGConnectionManager> CreateConnectionManager();
  // The clock every timer of the run reads.
  virtual ZGClock& Clock() = 0;
  // Input for the frame loop; made once the screen exists.
  virtual std::unique_ptr<ZGEventSource> CreateEventSource(ZGGame& game, ZGScreen2D& screen) = 0;
  // Tells the player why the game cannot start, where standard error is not seen (a
  // message box for a windowed game). Standard error and the log are written by the caller.
  virtual void ShowStartupError(const std::string& /*text*/) {}
  // Tells the player something they must know but that does not stop the game (a settings
  // file kept aside), where standard error is not seen. The caller writes standard error
  // and the log.
  virtual void ShowNotice(const std::string& /*text*/) {}
};
