#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

// A 256-colour picture: one palette index a pixel, rows top to bottom.
struct PalettePicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
  std::array<Rgba, 256> palette{};
};

// One frame of an image list: either a true-colour canvas (stored as 16-bit pixels, where
// fully transparent pixels become the colour key) or a 256-colour picture.
struct ListFrame {
  std::string name;
  Canvas rgba;
  PalettePicture palette;
  bool isPalette = false;
};

struct ImageList {
  std::vector<ListFrame> frames;
  void Add(const std::string& name, const Canvas& c) { frames.push_back({name, c, {}, false}); }
  void Add(const std::string& name, const PalettePicture& p) {
    frames.push_back({name, {}, p, true});
  }
};

// Mono PCM sound, signed 16-bit samples.
struct PcmSound {
  uint32_t sampleRate = 22050;
  std::vector<int16_t> samples;
};

// Converts a straight-alpha canvas to what a colour-keyed blit shows: pixels below half
// coverage vanish, edge pixels are matted onto a dark tone, and no opaque pixel may fall on
// the colour key (every channel below 8 turns into black after the 5-bit conversion).
Canvas KeyedForScreen(const Canvas& c, Rgba matte = {18, 20, 34, 255});

// Rendering of a palette picture as a canvas (for the contact sheet).
Canvas PaletteToCanvas(const PalettePicture& p);
