#pragma once
#include <cstdint>

// The program's icon for its window, as a Windows program carries its icon as a resource:
// the desktop icon's design drawn by the data generator at build time and compiled in
// (WindowIconPixels.cpp in the build tree), so the window has it before any data is found.
struct ZGWindowIconPixels {
  int32_t size = 0;               // width and height in pixels
  const uint8_t* rgba = nullptr;  // size * size pixels: red, green, blue, straight alpha
};

ZGWindowIconPixels WindowIconPixels();
