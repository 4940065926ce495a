#pragma once
#include <string>
#include <vector>

#include "Assets.h"

struct NamedSound {
  std::string path;  // archive path, "common/Sounds/..."
  PcmSound pcm;
  int bitsPerSample = 16;
};

// Every sound effect the game plays, synthesised.
std::vector<NamedSound> MakeSounds();
