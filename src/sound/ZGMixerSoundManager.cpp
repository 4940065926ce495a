/*
 * Turns handle-based requests for effects and songs into settings on the mixer's voices and its
 * song slot. Waves, plays and songs sit in maps keyed by their handles; a play records which wave
 * sounds on which voice, and a voice belongs to at most one play. Init has to open the output
 * before anything can be loaded or played. Controls on an effect look its play up through
 * ActivePlay, and Update drops finished plays that ResumeVoice has released.
 */
#include "sound/ZGMixerSoundManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Log.h"
#include "files/ReadAllBytes.h"

namespace {

// The mixer's master value at full volume; the rest of its range is headroom for several
// voices sounding at once.
constexpr float kMasterScale = 192.0f;
// Songs get half the range of the mixer's song volume at full volume.
constexpr float kSongScale = 32.0f;

// Truncates toward zero and limits to lo..hi; anything that is not a number gives lo.
int32_t TruncClamp(double value, int32_t lo, int32_t hi) {
  // The negated test is what catches NaN, which fails every ordered comparison. Both limits come
  // before the cast because converting an out-of-range value is undefined.
  if (!(value >= lo)) return lo;
  if (value >= hi) return hi;
  return static_cast<int32_t>(value);
}

}  // namespace

ZGMixerSoundManager::ZGMixerSoundManager(std::unique_ptr<ZGAudioOutput> output)
    : output_(std::move(output)) {
  ZGMixerSoundManager::SetVolume(1.0f);
}

ZGMixerSoundManager::~ZGMixerSoundManager() {
  if (!initialised_) return;
  plays_.clear();
  mixer_.StopAllVoices();
  StopCurrentSong();
  // The output's thread must be gone before the mixer, the waves and the songs are.
  output_->Close();
  songs_.clear();
  waves_.clear();
}

bool ZGMixerSoundManager::Init(int32_t voices) {
  if (initialised_) return false;
  // A count of 0 is accepted, and PlayWave then never finds a voice.
  voiceCount_ = std::clamp(voices, 0, kMaxVoices);
  if (!output_ || !output_->Open(mixer_)) {
    LogF("*** No audio device could be opened (%s); running without sound",
         output_ ? output_->ErrorText().c_str() : "no output");
    return false;
  }
  // Replaces a volume set before Init with full volume.
  SetVolume(1.0f);
  initialised_ = true;
  return true;
}

bool ZGMixerSoundManager::Update(float) {
  if (!initialised_) return false;
  for (auto it = plays_.begin(); it != plays_.end();) {
    if (!it->second.kept && !mixer_.IsVoicePlaying(it->second.voice)) {
      it = plays_.erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

void ZGMixerSoundManager::SetVolume(float volume) {
  ZGSoundManager::SetVolume(volume);
  // masterVolume_ is at least 0.01 here, so this does not reach 0: a volume of 0.5 gives 96, and
  // 0.01 gives 1.92, cut to 1.
  masterValue_ = TruncClamp(masterVolume_ * kMasterScale, 0, ZGMixer::kUnityMaster);
  mixer_.SetMasterValue(masterValue_);
}

bool ZGMixerSoundManager::LoadWave(ZGFile* stream, int32_t* waveHandle) {
  if (!initialised_ || !stream) return false;
  std::vector<uint8_t> bytes;
  if (!ReadAllBytes(*stream, bytes)) return false;
  return LoadWaveBytes(bytes.data(), bytes.size(), waveHandle);
}

bool ZGMixerSoundManager::LoadWaveBytes(const uint8_t* data, size_t size, int32_t* waveHandle) {
  if (!initialised_ || !waveHandle) return false;
  auto wave = std::make_shared<ZGWave>();
  if (!ParseWave(data, size, *wave)) return false;
  waves_[nextWave_] = std::move(wave);
  *waveHandle = nextWave_++;
  return true;
}

bool ZGMixerSoundManager::UnloadWave(int32_t waveHandle) {
  if (!initialised_) return false;
  for (auto it = plays_.begin(); it != plays_.end();) {
    if (it->second.wave == waveHandle) {
      mixer_.StopVoice(it->second.voice);
      it = plays_.erase(it);
    } else {
      ++it;
    }
  }
  waves_.erase(waveHandle);
  return true;
}

// The master volume is worked in at the time of the call; a later SetVolume leaves the level
// stored in a play alone.
int32_t ZGMixerSoundManager::LevelFor(float volume) const {
  return TruncClamp(static_cast<double>(masterVolume_) * volume * ZGMixer::kMaxVolume, 0,
                    ZGMixer::kMaxVolume);
}

int32_t ZGMixerSoundManager::PanFor(float pan) const {
  // Reversing only flips the sign. A pan of -1 gives 0, the centre 128, 0.5 gives 192 (64 when
  // reversed), and 1 is held at 127 and gives 255.
  const double p = stereoReversed_ ? -static_cast<double>(pan) : pan;
  return TruncClamp(p * 128.0, -128, 127) + 128;
}

bool ZGMixerSoundManager::PlayWave(int32_t waveHandle, int32_t* playHandle, bool) {
  if (!initialised_ || soundOff_ || !playHandle) return false;
  auto wave = waves_.find(waveHandle);
  if (wave == waves_.end()) return false;
  // A paused play has no claim on its voice, which can be handed out here. With all voices busy
  // the request fails; no running sound is cut off.
  int32_t voice = 0;
  while (voice < voiceCount_ && mixer_.IsVoicePlaying(voice)) ++voice;
  if (voice == voiceCount_) return false;
  // Older plays on this voice (paused or finished but kept) must not reach the new sound.
  std::erase_if(plays_, [voice](const auto& entry) { return entry.second.voice == voice; });
  const uint32_t frequency = wave->second->sampleRate;
  Play play{waveHandle, voice, true, LevelFor(1.0f), PanFor(0.0f)};
  mixer_.PlayOnVoice(voice, wave->second, play.volume, play.pan, frequency);
  plays_[nextPlay_] = play;
  *playHandle = nextPlay_++;
  return true;
}

// The pointer goes straight into plays_ and is dead once that entry is erased.
ZGMixerSoundManager::Play* ZGMixerSoundManager::ActivePlay(int32_t playHandle) {
  if (!initialised_ || soundOff_) return nullptr;
  auto it = plays_.find(playHandle);
  return it == plays_.end() ? nullptr : &it->second;
}

bool ZGMixerSoundManager::SetVoiceVolume(int32_t playHandle, float volume) {
  Play* play = ActivePlay(playHandle);
  if (!play) return false;
  play->volume = LevelFor(volume);
  mixer_.SetVoiceVolume(play->voice, play->volume);
  return true;
}

bool ZGMixerSoundManager::SetVoicePan(int32_t playHandle, float pan) {
  Play* play = ActivePlay(playHandle);
  if (!play) return false;
  play->pan = PanFor(pan);
  mixer_.SetVoicePan(play->voice, play->pan);
  return true;
}

bool ZGMixerSoundManager::SetVoiceFrequency(int32_t playHandle, float ratio) {
  Play* play = ActivePlay(playHandle);
  if (!play) return false;
  auto wave = waves_.find(play->wave);
  if (wave == waves_.end()) return false;
  const double hz = static_cast<double>(wave->second->sampleRate) * ratio;
  // The bounds keep the cast within 32 bits: 22050 at a ratio of 1.5 gives 33075, while a result
  // below 1, from 4.0e9 up or NaN becomes 0.
  const uint32_t frequency = hz >= 1.0 && hz < 4.0e9 ? static_cast<uint32_t>(hz) : 0;
  mixer_.SetVoiceFrequency(play->voice, frequency);
  return true;
}

bool ZGMixerSoundManager::StopVoice(int32_t playHandle) {
  Play* play = ActivePlay(playHandle);
  if (!play) return false;
  mixer_.StopVoice(play->voice);
  plays_.erase(playHandle);
  return true;
}

// The play records stay, so kept handles remain known; Update clears out the others.
bool ZGMixerSoundManager::StopAllVoices() {
  mixer_.StopAllVoices();
  return true;
}

bool ZGMixerSoundManager::ResumeVoice(int32_t playHandle) {
  Play* play = ActivePlay(playHandle);
  if (!play) return false;
  mixer_.StartVoice(play->voice);
  // From now on Update may forget the play as soon as its voice is no longer playing.
  play->kept = false;
  return true;
}

bool ZGMixerSoundManager::PauseVoice(int32_t playHandle) {
  Play* play = ActivePlay(playHandle);
  if (!play) return false;
  mixer_.StopVoice(play->voice);
  // Without this, Update could find the voice silent and erase the play, leaving nothing to
  // resume.
  play->kept = true;
  return true;
}

int32_t ZGMixerSoundManager::VoiceOfPlay(int32_t playHandle) const {
  auto it = plays_.find(playHandle);
  return it == plays_.end() ? -1 : it->second.voice;
}

int32_t ZGMixerSoundManager::VoiceVolumeOfPlay(int32_t playHandle) const {
  auto it = plays_.find(playHandle);
  return it == plays_.end() ? -1 : it->second.volume;
}

int32_t ZGMixerSoundManager::VoicePanOfPlay(int32_t playHandle) const {
  auto it = plays_.find(playHandle);
  return it == plays_.end() ? -1 : it->second.pan;
}

bool ZGMixerSoundManager::LoadSong(const std::string& fileName, int32_t* songHandle) {
  if (songHandle) *songHandle = -1;
  if (!initialised_ || !songHandle) return false;
  std::unique_ptr<ZGSong> song = ZGSong::LoadFile(fileName);
  if (!song) return false;
  songs_[nextSong_] = std::move(song);
  *songHandle = nextSong_++;
  return true;
}

bool ZGMixerSoundManager::UnloadSong(int32_t songHandle) {
  if (!initialised_) return false;
  auto it = songs_.find(songHandle);
  if (it == songs_.end()) return true;
  // The mixer was given a plain pointer to the song, so it must be detached before the erase
  // destroys it.
  if (it->second.get() == currentSong_) StopCurrentSong();
  songs_.erase(it);
  return true;
}

// Detaching comes first because Render may run on the mixing thread only while the song is
// started.
void ZGMixerSoundManager::StopCurrentSong() {
  mixer_.DetachSong();
  if (currentSong_) currentSong_->Stop();
  currentSong_ = nullptr;
}

// The old song stops even when the new handle is unknown or Start fails, and the result is still
// true; false means not initialised, or sound or music switched off.
bool ZGMixerSoundManager::PlaySong(int32_t songHandle) {
  if (!initialised_ || soundOff_ || musicOff_) return false;
  StopCurrentSong();
  auto it = songs_.find(songHandle);
  if (it != songs_.end() && it->second->Start(ZGMixer::kRate)) {
    currentSong_ = it->second.get();
    // The level is worked out once, when the song is attached: a volume of 0.5 gives 16.
    mixer_.AttachSong(currentSong_, TruncClamp(masterVolume_ * kSongScale, 0, 64));
  }
  return true;
}

bool ZGMixerSoundManager::StopSong() {
  if (!initialised_) return false;
  StopCurrentSong();
  return true;
}

bool ZGMixerSoundManager::IsSongPlaying() {
  if (!initialised_) return false;
  return mixer_.IsSongPlaying();
}
