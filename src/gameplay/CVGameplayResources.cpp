// Pictures and sounds of the play field.
#include <algorithm>

#include "gameplay/CVBallImages.h"
#include "gameplay/CVGameplay.h"
#include "sound/ZGSoundManager.h"

namespace {

// The position in this table is the sound number used for waves_ and PlaySound, so the order must
// match the kSnd constants.
constexpr const char* kSoundFiles[kSoundCount] = {
    "boing.wav",    "effect.wav",   "bang.wav",     "ao-laser.wav",     "bassdrum.wav",
    "byeball.wav",  "wowpulse.wav", "saucer.wav",   "orchestr.wav",     "effect2.wav",
    "sweepdow.wav", "peow!.wav",    "fanfare.wav",  "padexplo.wav",     "ricochet.wav",
    "swordswi.wav", "gunfire.wav",  "humm.wav",     "glass.wav",        "orchblas.wav",
    "ChChing.wav",  "xplosht1.wav", "xploshor.wav", "HighVoltage8.wav", "Thunder8.wav",
    "FireLow8.wav", "Ticking.wav"};

constexpr const char* kPowerUpList = "common/images/PowerUps.img";
constexpr const char* kPaddleList = "common/images/Paddle.img";
constexpr const char* kFireList = "common/images/FireExplosion.img";
constexpr const char* kIceList = "common/images/IceExplosion.img";

}  // namespace

const char* SoundFileName(int32_t n) {
  return n >= 0 && n < kSoundCount ? kSoundFiles[n] : nullptr;
}

// Returns true at once when everything is loaded, but only after caching the current board set,
// which may have changed since. Without media it still succeeds, with no pictures or sounds.
bool CVGameplay::LoadResources(bool force) {
  if (set_ && !set_->Cache(devices_.media)) return false;
  if (resourcesLoaded_ && !force) return true;
  if (resourcesLoaded_) {
    // A forced load starts from nothing.
    CVBoardSet* set = set_;
    UnloadResources();
    set_ = set;
    // UnloadResources has just released the set, so it must be cached a second time.
    if (set_ && !set_->Cache(devices_.media)) return false;
  }
  CVPlayMedia* media = devices_.media;
  if (media) {
    struct ListSlot {
      const char* path;
      CVImageList* list;
    } lists[] = {{kPowerUpList, &powerUpImages_},
                 {kPaddleList, &paddleImages_},
                 {kFireList, &fireImages_},
                 {kIceList, &iceImages_}};
    for (size_t i = 0; i < 4; ++i) {
      if (media->LoadImageList(lists[i].path, false, *lists[i].list)) continue;
      // Undoes the lists loaded before the failure: if the third fails, the first two are
      // released. The failed one kept nothing, and resourcesLoaded_ stays false.
      for (size_t k = 0; k < i; ++k) {
        media->ReleaseImageList(lists[k].path, *lists[k].list);
        lists[k].list->clear();
      }
      return false;
    }
    // A sound that cannot be loaded leaves -1 in its slot and does not fail the load; PlaySound
    // then skips it.
    for (int32_t n = 0; n < kSoundCount; ++n)
      waves_[static_cast<size_t>(n)] =
          media->LoadSound(std::string("common/Sounds/") + kSoundFiles[n]);
  }
  // A reload in the middle of a game (a new background, a full-screen switch) brings the
  // balls back with everything else.
  if (ballImagesWanted_ && !ballImages_) PrepareBallImages();
  resourcesLoaded_ = true;
  return true;
}

// Leaves ballImagesWanted_ alone, so the next LoadResources rebuilds the ball pictures. Handles
// are given back before the lists are cleared, and the waves are set to -1 so that a second call
// does not unload them again.
void CVGameplay::UnloadResources() {
  if (set_) set_->Release();
  CVPlayMedia* media = devices_.media;
  if (media) {
    media->ReleaseImageList(kPowerUpList, powerUpImages_);
    media->ReleaseImageList(kPaddleList, paddleImages_);
    media->ReleaseImageList(kFireList, fireImages_);
    media->ReleaseImageList(kIceList, iceImages_);
    for (int32_t& wave : waves_) {
      if (wave >= 0) media->UnloadSound(wave);
    }
  }
  powerUpImages_.clear();
  paddleImages_.clear();
  fireImages_.clear();
  iceImages_.clear();
  waves_.fill(-1);
  ballImages_.reset();
  resourcesLoaded_ = false;
}

void CVGameplay::PrepareBallImages() {
  ballImagesWanted_ = true;
  ballImages_ = std::make_unique<CVBallImages>();
  BuildBallImages(*ballImages_);
}

// Returns the voice for a later StopVoice, or -1 when nothing plays.
int32_t CVGameplay::PlaySound(int32_t n, float x, float pitch, float volume) {
  // Only the 27 sounds of the play field exist.
  if (n < 0 || n >= kSoundCount) return -1;
  const int32_t wave = waves_[static_cast<size_t>(n)];
  ZGSoundManager* sound = devices_.sound;
  if (wave < 0 || !sound) return -1;
  int32_t voice = -1;
  if (!sound->PlayWave(wave, &voice, false)) return -1;
  // Maps the play field to the stereo range: x of 0 gives -1, the middle 0 and kScreenW 1. Pan,
  // pitch and volume are set before ResumeVoice so that the sound is heard with them from its
  // start.
  sound->SetVoicePan(voice, (x / static_cast<float>(kScreenW) - 0.5f) * 2.0f);
  sound->SetVoiceFrequency(voice, pitch);
  sound->SetVoiceVolume(voice, std::clamp(volume, 0.0f, 1.0f));
  sound->ResumeVoice(voice);
  return voice;
}

// Accepts the -1 of a failed PlaySound, so callers need not test for it.
void CVGameplay::StopVoice(int32_t voice) {
  if (voice < 0) return;
  if (ZGSoundManager* sound = devices_.sound) sound->StopVoice(voice);
}

void CVGameplay::StopAllSounds() {
  if (ZGSoundManager* sound = devices_.sound) sound->StopAllVoices();
}
