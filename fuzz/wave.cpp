// RIFF wave parsing from arbitrary bytes, and mixing what it accepts.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sound/ZGMixer.h"
#include "sound/ZGWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto wave = std::make_shared<ZGWave>();
  if (!ParseWave(data, size, *wave)) return 0;
  if (wave->FrameCount() == 0 || wave->samples.size() % wave->channels != 0) __builtin_trap();
  // Play a little of it at an odd rate, so the mixer reads across the whole wave.
  static ZGMixer mixer;
  mixer.PlayOnVoice(0, wave, 63, 200, wave->sampleRate * 3 + 7);
  int16_t out[2 * 256];
  mixer.Render(out, 256);
  mixer.StopVoice(0);
  return 0;
}
