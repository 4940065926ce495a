// The engine's music tracks: looping waves from the resource cache, one voice each.
#include "base/Systems.h"
#include "engine/ZGGame.h"
#include "gfx/ZGResourceCache.h"
#include "sound/ZGSoundManager.h"

// Without a resource cache the track is still filed, with a null resource, so PlayMusicTrack finds
// the id but starts no voice for it.
void ZGGame::AddMusicTrack(int32_t id, const std::string& fileName) {
  ZGResourceCache* cache = Systems().resourceCache;
  MusicTrack track;
  track.resource = cache ? cache->OpenSound(fileName) : nullptr;
  musicTracks_[id] = track;
}

// An unknown id, or a run without a sound manager, returns early and leaves currentTrack_ as it
// was.
void ZGGame::PlayMusicTrack(int32_t id, int32_t argument) {
  auto it = musicTracks_.find(id);
  if (it == musicTracks_.end()) return;
  MusicTrack& track = it->second;
  ZGSoundManager* sound = Systems().soundManager;
  if (!sound) return;
  // A track that already holds a voice keeps it, so playing it again passes on the new argument
  // without starting a second loop. A failed PlayWave leaves -1, and the next call tries again.
  if (track.voice == -1 && track.resource) {
    int32_t voice = -1;
    if (sound->PlayWave(track.resource->soundHandle, &voice, true)) {
      track.voice = voice;
      sound->SetVoiceVolume(voice, 0.0f);
    }
  }
  sound->ReservedVoiceOp1(track.voice, static_cast<float>(argument));
  currentTrack_ = id;
}

void ZGGame::StopMusicTrack(int32_t argument) {
  auto it = musicTracks_.find(currentTrack_);
  if (it == musicTracks_.end()) return;
  if (ZGSoundManager* sound = Systems().soundManager)
    sound->ReservedVoiceOp2(it->second.voice, static_cast<float>(argument));
  // With the voice forgotten, IsMusicTrackPlaying turns false and the next PlayMusicTrack starts a
  // fresh one; currentTrack_ still names the track.
  it->second.voice = -1;
}

bool ZGGame::IsMusicTrackPlaying() const {
  auto it = musicTracks_.find(currentTrack_);
  return it != musicTracks_.end() && it->second.voice != -1;
}

void ZGGame::ShutDown() {
  ZGResourceCache* cache = Systems().resourceCache;
  for (auto& [id, track] : musicTracks_) {
    if (cache && track.resource) cache->ReleaseSound(track.resource);
    track.resource = nullptr;
    track.voice = -1;
  }
  musicTracks_.clear();
}
