#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/ZGImage.h"

// One picture of an image list as the play field uses it: its screen handle (kNoImage when
// it is not in the screen's table), its size and its name in the list.
struct CVListImage {
  ZGImageHandle handle = kNoImage;
  int32_t width = 0;
  int32_t height = 0;
  std::string name;
};
using CVImageList = std::vector<CVListImage>;

// Where the play engine and the board sets get pictures, sounds and texts. The game gives
// one over the resource cache and the sound manager to the engines it makes; without one,
// nothing loads, nothing is drawn or heard, and the play itself is unchanged.
class CVPlayMedia {
 public:
  virtual ~CVPlayMedia() = default;
  // Loads an image list and registers its pictures with the screen (optionally at half
  // brightness). False, with nothing kept, when the list cannot be loaded.
  virtual bool LoadImageList(const std::string& path, bool halfBrightness, CVImageList& out) = 0;
  virtual void ReleaseImageList(const std::string& path, CVImageList& list) = 0;
  // A wave handle of the sound manager, -1 when the sound cannot be loaded.
  virtual int32_t LoadSound(const std::string& path) = 0;
  virtual void UnloadSound(int32_t wave) = 0;
  // The whole content of a text file; false when missing.
  virtual bool ReadText(const std::string& path, std::string& text) = 0;
  // The background mode setting: 0 full picture, 1 half brightness, 2 none.
  virtual int BackgroundMode() { return 0; }
};
