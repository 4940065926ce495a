/*
 * Limits the volume shared by the managers and fails the silent one's song loads.
 */
#include "sound/ZGSoundManager.h"

#include <algorithm>

void ZGSoundManager::SetVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.01f, 1.0f);
}

bool ZGSilentSoundManager::LoadSong(const std::string&, int32_t* songHandle) {
  if (songHandle) *songHandle = -1;
  return false;
}
