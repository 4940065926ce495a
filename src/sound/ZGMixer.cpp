/*
 * Sums the playing voices and an optional song into a float buffer, block by block, and converts
 * the result to 16-bit samples. Control calls change voice, song and master state under the same
 * mutex that Render holds, and out-of-range voice numbers are ignored. MixVoice and MixSong take
 * no lock themselves, so they must run inside Render. A voice or song that reaches its end clears
 * its own playing flag, which is how the query methods learn of it.
 */
#include "sound/ZGMixer.h"

#include <algorithm>
#include <cmath>

#include "sound/ZGSong.h"

namespace {

// Frames mixed in one pass over the voices; bounds the stack buffers.
constexpr int32_t kBlockFrames = 512;
// Even 1 Hz gives a step above zero, so a playing voice always moves towards its end.
constexpr uint32_t kMinFrequency = 1;
constexpr uint32_t kMaxFrequency = ZGMixer::kRate * 1024u;

}  // namespace

uint64_t ZGMixer::StepFor(uint32_t frequency) {
  frequency = std::clamp(frequency, kMinFrequency, kMaxFrequency);
  // The step is source frames per output frame with 32 fraction bits: 22050 Hz gives 0x80000000,
  // half a frame.
  return (static_cast<uint64_t>(frequency) << 32) / kRate;
}

void ZGMixer::PlayOnVoice(int32_t voice, std::shared_ptr<const ZGWave> wave, int32_t volume,
                          int32_t pan, uint32_t frequency) {
  if (!ValidVoice(voice)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Voice& v = voices_[voice];
  v.wave = std::move(wave);
  v.position = 0;
  v.step = StepFor(frequency);
  v.volume = std::clamp(volume, 0, kMaxVolume);
  v.pan = std::clamp(pan, 0, 255);
  // A null or empty wave never plays. MixVoice relies on this when it dereferences the wave and
  // takes FrameCount() - 1.
  v.playing = v.wave && v.wave->FrameCount() > 0;
}

void ZGMixer::StartVoice(int32_t voice) {
  if (!ValidVoice(voice)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Voice& v = voices_[voice];
  v.playing = v.wave && (v.position >> 32) < v.wave->FrameCount();
}

void ZGMixer::StopVoice(int32_t voice) {
  if (!ValidVoice(voice)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  voices_[voice].playing = false;
}

void ZGMixer::StopAllVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) v.playing = false;
}

void ZGMixer::SetVoiceVolume(int32_t voice, int32_t volume) {
  if (!ValidVoice(voice)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  voices_[voice].volume = std::clamp(volume, 0, kMaxVolume);
}

void ZGMixer::SetVoicePan(int32_t voice, int32_t pan) {
  if (!ValidVoice(voice)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  voices_[voice].pan = std::clamp(pan, 0, 255);
}

void ZGMixer::SetVoiceFrequency(int32_t voice, uint32_t frequency) {
  if (!ValidVoice(voice)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  voices_[voice].step = StepFor(frequency);
}

bool ZGMixer::IsVoicePlaying(int32_t voice) {
  if (!ValidVoice(voice)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_[voice].playing;
}

void ZGMixer::SetMasterValue(int32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  master_ = std::clamp(value, 0, kUnityMaster);
}

// The song is not owned here. One already attached is replaced without being handed back, so call
// DetachSong first to get it.
void ZGMixer::AttachSong(ZGSong* song, int32_t volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  song_ = song;
  songVolume_ = std::clamp(volume, 0, 64);
  songPlaying_ = song != nullptr;
}

ZGSong* ZGMixer::DetachSong() {
  // Render holds this lock while it uses the song, so once this returns the mixer no longer
  // touches it.
  std::lock_guard<std::mutex> lock(mutex_);
  ZGSong* song = song_;
  song_ = nullptr;
  songPlaying_ = false;
  return song;
}

bool ZGMixer::IsSongPlaying() {
  std::lock_guard<std::mutex> lock(mutex_);
  return songPlaying_;
}

void ZGMixer::MixVoice(Voice& v, float* mix, int32_t frames) const {
  const ZGWave& wave = *v.wave;
  const uint64_t end = static_cast<uint64_t>(wave.FrameCount()) << 32;
  const float level = static_cast<float>(v.volume) / kMaxVolume * master_ / kUnityMaster;
  // Pan splits the level linearly, so at centre (128) the sides get 127/255 and 128/255, about
  // half each.
  const float left = level * static_cast<float>(255 - v.pan) / 255.0f;
  const float right = level * static_cast<float>(v.pan) / 255.0f;
  const int16_t* s = wave.samples.data();
  const size_t last = wave.FrameCount() - 1;
  const bool stereo = wave.channels == 2;
  uint64_t pos = v.position;
  int32_t i = 0;
  for (; i < frames && pos < end; ++i, pos += v.step) {
    // Linear interpolation between this frame and the next (the last one holds).
    const size_t frame = static_cast<size_t>(pos >> 32);
    const size_t next = frame < last ? frame + 1 : frame;
    // The low 32 bits are the fraction of a frame, scaled here to 0..1.
    const float t = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    float l, r;
    if (stereo) {
      l = s[2 * frame] + (s[2 * next] - s[2 * frame]) * t;
      r = s[2 * frame + 1] + (s[2 * next + 1] - s[2 * frame + 1]) * t;
    } else {
      l = r = s[frame] + (s[next] - s[frame]) * t;
    }
    mix[2 * i] += l * left;
    mix[2 * i + 1] += r * right;
  }
  v.position = pos;
  if (pos >= end) v.playing = false;
}

// `frames` must not exceed kBlockFrames, the size of the stack buffer. Render's splitting ensures
// that.
void ZGMixer::MixSong(float* mix, int32_t frames) {
  int16_t buffer[kBlockFrames * 2];
  const bool more = song_->Render(buffer, frames);
  const float gain = static_cast<float>(songVolume_) / 64.0f * master_ / kUnityMaster;
  for (int32_t i = 0; i < frames * 2; ++i) mix[i] += buffer[i] * gain;
  if (!more) songPlaying_ = false;
}

void ZGMixer::Render(int16_t* out, int32_t frames) {
  // Held for the whole call, so a change from another thread applies before or after all the
  // requested frames.
  std::lock_guard<std::mutex> lock(mutex_);
  float mix[kBlockFrames * 2];
  while (frames > 0) {
    // A request for 1200 frames is mixed as 512, 512 and 176.
    const int32_t block = std::min(frames, kBlockFrames);
    std::fill(mix, mix + block * 2, 0.0f);
    for (Voice& v : voices_) {
      if (v.playing) MixVoice(v, mix, block);
    }
    if (song_ && songPlaying_) MixSong(mix, block);
    for (int32_t i = 0; i < block * 2; ++i) {
      // Loud voices can add up beyond 16 bits. Clamping turns 40000 into 32767, where a plain cast
      // could wrap to a negative sample.
      out[i] = static_cast<int16_t>(std::clamp(std::lrint(mix[i]), -32768L, 32767L));
    }
    out += block * 2;
    frames -= block;
  }
}
