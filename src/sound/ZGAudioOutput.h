#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ZGMixer;

// Where mixed sound goes: an audio device that pulls 44.1 kHz 16-bit stereo from the mixer
// on its own thread, or an offline sink that tests drive by hand.
class ZGAudioOutput {
 public:
  virtual ~ZGAudioOutput() = default;
  // Starts pulling from the mixer; false when there is no device to play on.
  virtual bool Open(ZGMixer& mixer) = 0;
  // Stops pulling; after it returns the mixer is no longer touched.
  virtual void Close() = 0;
  // Why the last Open failed, for the log.
  virtual std::string ErrorText() const { return {}; }
};

// Renders only when asked, on the caller's thread: the offline output of tests, benchmarks
// and headless runs. Constructed unavailable it behaves like a machine without a device.
class ZGOfflineAudioOutput : public ZGAudioOutput {
 public:
  explicit ZGOfflineAudioOutput(bool available = true) : available_(available) {}
  bool Open(ZGMixer& mixer) override;
  void Close() override { mixer_ = nullptr; }
  std::string ErrorText() const override { return available_ ? "" : "no audio device"; }

  bool IsOpen() const { return mixer_ != nullptr; }
  // The next frames of the mix, interleaved left/right; silence while closed.
  std::vector<int16_t> Render(int32_t frames);

 private:
  bool available_;
  ZGMixer* mixer_ = nullptr;
};
