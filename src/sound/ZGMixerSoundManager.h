#pragma once
#include <map>
#include <memory>
#include <vector>

#include "sound/ZGAudioOutput.h"
#include "sound/ZGMixer.h"
#include "sound/ZGSong.h"
#include "sound/ZGSoundManager.h"
#include "sound/ZGWave.h"

// The sound manager over the project's own mixer. Waves and songs live here on the main
// thread; the mixer plays them on whatever thread the audio output renders from.
class ZGMixerSoundManager : public ZGSoundManager {
 public:
  static constexpr int32_t kMaxVoices = ZGMixer::kVoices;

  explicit ZGMixerSoundManager(std::unique_ptr<ZGAudioOutput> output);
  ~ZGMixerSoundManager() override;

  bool Init(int32_t voices) override;
  bool Update(float milliseconds) override;
  void SetVolume(float volume) override;

  bool LoadWave(ZGFile* stream, int32_t* waveHandle) override;
  bool UnloadWave(int32_t waveHandle) override;
  bool PlayWave(int32_t waveHandle, int32_t* playHandle, bool loop) override;
  bool SetVoiceVolume(int32_t playHandle, float volume) override;
  bool SetVoicePan(int32_t playHandle, float pan) override;
  bool SetVoiceFrequency(int32_t playHandle, float ratio) override;
  bool StopVoice(int32_t playHandle) override;
  bool StopAllVoices() override;
  bool ResumeVoice(int32_t playHandle) override;
  bool PauseVoice(int32_t playHandle) override;
  bool ReservedVoiceOp1(int32_t, float) override { return false; }
  bool ReservedVoiceOp2(int32_t, float) override { return false; }
  bool ReservedVoiceOp3(int32_t) override { return false; }
  bool ReservedVoiceOp4(int32_t) override { return false; }

  bool LoadSong(const std::string& fileName, int32_t* songHandle) override;
  bool UnloadSong(int32_t songHandle) override;
  bool PlaySong(int32_t songHandle) override;
  bool StopSong() override;
  bool IsSongPlaying() override;

  // LoadWave over bytes already in memory.
  bool LoadWaveBytes(const uint8_t* data, size_t size, int32_t* waveHandle);

  bool IsInitialised() const { return initialised_; }
  int32_t VoiceCount() const { return voiceCount_; }
  // The voice a play is on, or -1 for an unknown play.
  int32_t VoiceOfPlay(int32_t playHandle) const;
  size_t PlayCount() const { return plays_.size(); }
  // The master value the mixer got from the last SetVolume.
  int32_t MasterValue() const { return masterValue_; }
  // The settings the voice of a play was last given, as the mixer sees them.
  int32_t VoiceVolumeOfPlay(int32_t playHandle) const;
  int32_t VoicePanOfPlay(int32_t playHandle) const;

 private:
  struct Play {
    int32_t wave = -1;
    int32_t voice = -1;
    bool kept = true;
    int32_t volume = 0;
    int32_t pan = ZGMixer::kCenterPan;
  };

  // The play when the manager is running, sound is on and the handle is known.
  Play* ActivePlay(int32_t playHandle);
  int32_t LevelFor(float volume) const;
  int32_t PanFor(float pan) const;
  void StopCurrentSong();

  std::unique_ptr<ZGAudioOutput> output_;
  ZGMixer mixer_;
  bool initialised_ = false;
  int32_t voiceCount_ = 0;
  int32_t masterValue_ = 0;
  std::map<int32_t, std::shared_ptr<const ZGWave>> waves_;
  std::map<int32_t, Play> plays_;
  std::map<int32_t, std::unique_ptr<ZGSong>> songs_;
  ZGSong* currentSong_ = nullptr;
  int32_t nextWave_ = 0;
  int32_t nextPlay_ = 0;
  int32_t nextSong_ = 0;
};
