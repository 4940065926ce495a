/*
 * Hands out mixed frames on request, two samples per frame, and zeroes while no mixer is attached.
 */
#include "sound/ZGAudioOutput.h"

#include "sound/ZGMixer.h"

bool ZGOfflineAudioOutput::Open(ZGMixer& mixer) {
  if (!available_) return false;
  mixer_ = &mixer;
  return true;
}

std::vector<int16_t> ZGOfflineAudioOutput::Render(int32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames > 0 ? frames : 0) * 2, 0);
  if (mixer_ && frames > 0) mixer_->Render(out.data(), frames);
  return out;
}
