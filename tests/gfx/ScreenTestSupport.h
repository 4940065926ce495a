#pragma once
#include <functional>
#include <memory>

#include "gfx/ZGMemoryScreen2D.h"

// A created memory screen with the whole screen dirty and the frame buffer black.
inline std::unique_ptr<ZGMemoryScreen2D> MakeScreen(int32_t width = 640, int32_t height = 480) {
  auto screen = std::make_unique<ZGMemoryScreen2D>();
  ZGScreenDescription description{width, height, PixelFormatForDepth(16), false};
  if (!screen->Create(description, "Corvent")) return nullptr;
  return screen;
}

// Files an image whose pixels come from the given function under a new handle.
inline ZGImageHandle AddImage(ZGScreen2D& screen, uint32_t width, uint32_t height,
                              const std::function<uint16_t(uint32_t, uint32_t)>& pixel) {
  auto image = std::make_unique<ZGImage>();
  image->width = width;
  image->height = height;
  image->pixels.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) image->pixels[size_t(y) * width + x] = pixel(x, y);
  ZGImageHandle handle = kNoImage;
  screen.AddImage(std::move(image), handle);
  return handle;
}

inline uint16_t PixelAt(ZGScreen2D& screen, int32_t x, int32_t y) {
  ZGLockInfo info;
  if (!screen.Lock(info)) return 0xFFFF;
  const uint16_t p =
      reinterpret_cast<const uint16_t*>(info.pixels + size_t(y) * size_t(info.pitch))[x];
  screen.Unlock();
  return p;
}

inline void FillFrame(ZGScreen2D& screen, uint16_t value) {
  ZGLockInfo info;
  if (!screen.Lock(info)) return;
  for (int32_t y = 0; y < info.height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(info.pixels + size_t(y) * size_t(info.pitch));
    for (int32_t x = 0; x < info.width; ++x) row[x] = value;
  }
  screen.Unlock();
}

// Number of frame-buffer pixels that differ from value.
inline int CountOther(ZGScreen2D& screen, uint16_t value) {
  int n = 0;
  for (int32_t y = 0; y < screen.GetHeight(); ++y)
    for (int32_t x = 0; x < screen.GetWidth(); ++x) n += PixelAt(screen, x, y) != value;
  return n;
}
