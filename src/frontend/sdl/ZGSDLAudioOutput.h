#pragma once
#include <cstdint>
#include <string>

#include "sound/ZGAudioOutput.h"

// The default SDL audio device, asked for 44.1 kHz signed 16-bit stereo (SDL converts when
// the device wants something else). SDL's audio thread pulls every block from the mixer.
class ZGSDLAudioOutput : public ZGAudioOutput {
 public:
  ~ZGSDLAudioOutput() override;
  bool Open(ZGMixer& mixer) override;
  void Close() override;
  std::string ErrorText() const override { return error_; }

 private:
  static void Callback(void* userdata, uint8_t* stream, int length);

  ZGMixer* mixer_ = nullptr;
  uint32_t device_ = 0;
  bool subsystemStarted_ = false;
  std::string error_;
};
