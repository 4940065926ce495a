#pragma once
#include <cstdint>
#include <string>

class ZGFile;

// Sound effects (wave files on a small pool of voices) and background music (tracker
// modules). One instance lives for the whole run. Handles of waves, plays and songs are
// issued from counters and never reused; every operation that takes a handle refuses an
// unknown one. Operations return true for success; before a successful Init everything
// except the four setters and StopAllVoices returns false.
class ZGSoundManager {
 public:
  virtual ~ZGSoundManager() = default;

  // Opens the audio output with up to 32 voices. False when already initialised or when
  // no audio device can be opened (the game then runs silent).
  virtual bool Init(int32_t voices) = 0;
  // Forgets plays that have ended and are not kept. The argument is not used.
  virtual bool Update(float milliseconds) = 0;

  virtual void SetSoundEnabled(bool enabled) { soundOff_ = !enabled; }
  virtual void SetStereoReversed(bool reversed) { stereoReversed_ = reversed; }
  // Kept between 0.01 and 1.0.
  virtual void SetVolume(float volume);
  virtual void SetMusicEnabled(bool enabled) { musicOff_ = !enabled; }

  // Reads a RIFF wave from the stream.
  virtual bool LoadWave(ZGFile* stream, int32_t* waveHandle) = 0;
  // Stops every play of the wave and frees it; true also for an unknown handle.
  virtual bool UnloadWave(int32_t waveHandle) = 0;
  // Starts the wave on the lowest free voice. The play stays "kept" (not forgotten by
  // Update when it ends) until ResumeVoice. The loop flag is not used.
  virtual bool PlayWave(int32_t waveHandle, int32_t* playHandle, bool loop) = 0;
  virtual bool SetVoiceVolume(int32_t playHandle, float volume) = 0;    // 0 .. 1
  virtual bool SetVoicePan(int32_t playHandle, float pan) = 0;          // -1 left .. 1 right
  virtual bool SetVoiceFrequency(int32_t playHandle, float ratio) = 0;  // to the wave's rate
  virtual bool StopVoice(int32_t playHandle) = 0;
  virtual bool StopAllVoices() = 0;
  virtual bool ResumeVoice(int32_t playHandle) = 0;
  virtual bool PauseVoice(int32_t playHandle) = 0;
  // Four reserved voice operations; they do nothing and return false.
  virtual bool ReservedVoiceOp1(int32_t playHandle, float value) = 0;
  virtual bool ReservedVoiceOp2(int32_t playHandle, float value) = 0;
  virtual bool ReservedVoiceOp3(int32_t playHandle) = 0;
  virtual bool ReservedVoiceOp4(int32_t playHandle) = 0;

  // Loads a ".mod", ".s3m" or ".xm" file by its disk path. A file that fails to load gives
  // the handle -1 and false.
  virtual bool LoadSong(const std::string& fileName, int32_t* songHandle) = 0;
  virtual bool UnloadSong(int32_t songHandle) = 0;
  // Stops the current song and starts this one, played once to its end.
  virtual bool PlaySong(int32_t songHandle) = 0;
  virtual bool StopSong() = 0;
  virtual bool IsSongPlaying() = 0;

  bool IsSoundEnabled() const { return !soundOff_; }
  bool IsStereoReversed() const { return stereoReversed_; }
  bool IsMusicEnabled() const { return !musicOff_; }
  float GetVolume() const { return masterVolume_; }

 protected:
  bool soundOff_ = false;
  bool stereoReversed_ = false;
  bool musicOff_ = false;
  float masterVolume_ = 1.0f;
};

// A sound manager without any output: it never initialises, so every effect and song
// request fails quietly. For headless runs and tests that do not listen.
class ZGSilentSoundManager : public ZGSoundManager {
 public:
  bool Init(int32_t) override { return false; }
  bool Update(float) override { return false; }
  bool LoadWave(ZGFile*, int32_t*) override { return false; }
  bool UnloadWave(int32_t) override { return false; }
  bool PlayWave(int32_t, int32_t*, bool) override { return false; }
  bool SetVoiceVolume(int32_t, float) override { return false; }
  bool SetVoicePan(int32_t, float) override { return false; }
  bool SetVoiceFrequency(int32_t, float) override { return false; }
  bool StopVoice(int32_t) override { return false; }
  bool StopAllVoices() override { return false; }
  bool ResumeVoice(int32_t) override { return false; }
  bool PauseVoice(int32_t) override { return false; }
  bool ReservedVoiceOp1(int32_t, float) override { return false; }
  bool ReservedVoiceOp2(int32_t, float) override { return false; }
  bool ReservedVoiceOp3(int32_t) override { return false; }
  bool ReservedVoiceOp4(int32_t) override { return false; }
  bool LoadSong(const std::string&, int32_t* songHandle) override;
  bool UnloadSong(int32_t) override { return false; }
  bool PlaySong(int32_t) override { return false; }
  bool StopSong() override { return false; }
  bool IsSongPlaying() override { return false; }
};
