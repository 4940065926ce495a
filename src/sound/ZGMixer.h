#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "sound/ZGWave.h"

class ZGSong;

// The software mixer: 32 voices playing waves at any rate, volume 0..63 and pan 0..255,
// plus one song, summed into 44.1 kHz 16-bit stereo. Every operation takes the one lock,
// so changes made on the main thread reach the thread that renders between two blocks,
// never in the middle of one.
class ZGMixer {
 public:
  static constexpr int32_t kRate = 44100;
  static constexpr int32_t kVoices = 32;
  static constexpr int32_t kMaxVolume = 63;
  static constexpr int32_t kCenterPan = 128;
  // Master value at which the mix is neither raised nor lowered.
  static constexpr int32_t kUnityMaster = 256;

  // Starts the wave from its beginning on the voice with the given settings. The mixer
  // shares the wave, so unloading it elsewhere never pulls samples from under a voice.
  void PlayOnVoice(int32_t voice, std::shared_ptr<const ZGWave> wave, int32_t volume, int32_t pan,
                   uint32_t frequency);
  // Continues a stopped voice where it stopped (nothing once its wave has played out).
  void StartVoice(int32_t voice);
  void StopVoice(int32_t voice);
  void StopAllVoices();
  void SetVoiceVolume(int32_t voice, int32_t volume);         // 0..63
  void SetVoicePan(int32_t voice, int32_t pan);               // 0 left, 128 centre, 255 right
  void SetVoiceFrequency(int32_t voice, uint32_t frequency);  // Hz
  bool IsVoicePlaying(int32_t voice);

  // Master value 0..256 over everything; songs also get their own volume 0..64.
  void SetMasterValue(int32_t value);
  // The song must be started; the mixer renders it until it ends or is detached.
  void AttachSong(ZGSong* song, int32_t volume);
  // Returns the song that was attached (also one that has ended), so the owner can stop it.
  ZGSong* DetachSong();
  bool IsSongPlaying();

  // Mixing thread: writes frames of interleaved left/right samples.
  void Render(int16_t* out, int32_t frames);

 private:
  struct Voice {
    std::shared_ptr<const ZGWave> wave;
    uint64_t position = 0;  // frames, 32.32 fixed point
    uint64_t step = 0;
    int32_t volume = 0;
    int32_t pan = kCenterPan;
    bool playing = false;
  };

  static bool ValidVoice(int32_t voice) { return voice >= 0 && voice < kVoices; }
  static uint64_t StepFor(uint32_t frequency);
  void MixVoice(Voice& voice, float* mix, int32_t frames) const;
  void MixSong(float* mix, int32_t frames);

  std::mutex mutex_;
  std::array<Voice, kVoices> voices_;
  int32_t master_ = kUnityMaster;
  ZGSong* song_ = nullptr;
  int32_t songVolume_ = 0;
  bool songPlaying_ = false;
};
