/*
 * SDL's audio thread calls back for each block, and the mixer renders straight into SDL's buffer.
 * Close undoes Open in reverse order and copes with a half-opened state.
 */
#include "frontend/sdl/ZGSDLAudioOutput.h"

#include <SDL.h>

#include "sound/ZGMixer.h"

ZGSDLAudioOutput::~ZGSDLAudioOutput() {
  Close();
}

bool ZGSDLAudioOutput::Open(ZGMixer& mixer) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  subsystemStarted_ = true;
  // Set before the device opens, because the callback uses it without a null check.
  mixer_ = &mixer;
  SDL_AudioSpec wanted{};
  wanted.freq = ZGMixer::kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &ZGSDLAudioOutput::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    // Read before Close, whose SDL calls could change the error text.
    error_ = SDL_GetError();
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void ZGSDLAudioOutput::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
    device_ = 0;
  }
  if (subsystemStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
  }
  mixer_ = nullptr;
}

void ZGSDLAudioOutput::Callback(void* userdata, uint8_t* stream, int length) {
  auto* self = static_cast<ZGSDLAudioOutput*>(userdata);
  // A frame is two 16-bit samples, 4 bytes, so 4096 bytes make 1024 frames.
  const int frames = length / static_cast<int>(2 * sizeof(int16_t));
  self->mixer_->Render(reinterpret_cast<int16_t*>(stream), frames);
}
