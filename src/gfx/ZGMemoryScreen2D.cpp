/*
 * Stands in for a window with a second buffer: drawing changes the frame buffer, and BufferUpdate
 * copies the dirty rectangles across. Both buffers have the same size and pitch, so one byte
 * offset serves both. Create must succeed before updates work, and an open lock blocks Create and
 * BufferUpdate. Cursor, priority and minimise calls just record state.
 */
#include "gfx/ZGMemoryScreen2D.h"

#include <algorithm>
#include <cstring>

ZGMemoryScreen2D::ZGMemoryScreen2D(ZGGame* game) : ZGScreen2D(game) {}

ZGMemoryScreen2D::~ZGMemoryScreen2D() {
  ZGMemoryScreen2D::Close();
}

int ZGMemoryScreen2D::Create(ZGScreenDescription& description, const std::string& title) {
  if (lockCount_ > 0) return 0;
  // The old screen goes before the new format is checked, so an unsupported depth or a failed
  // allocation leaves no screen at all.
  if (created_) Close();
  const ZGPixelFormat format = PixelFormatForDepth(description.pixelFormat.bitsPerPixel);
  if (format.bitsPerPixel == 0) return 0;
  if (!AllocateFrameBuffer(description.width, description.height, format.bitsPerPixel)) return 0;
  window_.assign(frame_.size(), 0);
  title_ = title;
  width_ = description.width;
  height_ = description.height;
  pixelFormat_ = format;
  fullScreen_ = description.fullScreen;
  // The caller gets the full format back, masks included, although just the depth was read from
  // it.
  description.pixelFormat = format;
  created_ = true;
  minimized_ = false;
  Repaint();
  return 1;
}

int ZGMemoryScreen2D::Close() {
  FreeAllImages();
  ReleaseFrameBuffer();
  window_.clear();
  created_ = false;
  return 1;
}

int ZGMemoryScreen2D::BufferUpdate() {
  if (lockCount_ > 0 || !created_) return 0;
  const int32_t bpp = pixelFormat_.bitsPerPixel / 8;
  // The list is copied before the dirty rectangles are cleared, so it can still be queried after
  // the update.
  lastPresented_.assign(GetDirtyRects().begin(), GetDirtyRects().end());
  for (const ZGRect& r : lastPresented_) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      // At 2 bytes a pixel and a pitch of 1280, row 2 and left 10 give 2560 + 20 = 2580.
      const size_t at = size_t(y) * size_t(framePitch_) + size_t(r.left) * size_t(bpp);
      std::memcpy(window_.data() + at, frame_.data() + at, size_t(r.Width()) * size_t(bpp));
    }
  }
  ++presentCount_;
  ClearDirtyRects();
  return 1;
}

int ZGMemoryScreen2D::Minimize(bool minimize) {
  // In windowed mode the request is ignored but still reports success.
  if (fullScreen_) minimized_ = minimize;
  return 1;
}

void ZGMemoryScreen2D::SetHighPriority(bool high) {
  highPriority_ = high;
}

void ZGMemoryScreen2D::ShowSystemCursor(bool show) {
  if (show == !systemCursorHidden_) return;
  systemCursorHidden_ = !show;
}

void ZGMemoryScreen2D::SetCursorPos(ZGPoint position) {
  cursor_ = position;
}

void ZGMemoryScreen2D::GetCursorPos(ZGPoint& position) {
  position = cursor_;
}

ZGLockInfo ZGMemoryScreen2D::GetPresented() {
  ZGLockInfo info;
  if (!created_) return info;
  info.bytesPerPixel = pixelFormat_.bitsPerPixel / 8;
  info.width = width_;
  info.height = height_;
  info.pitch = framePitch_;
  // The pointer leads into the window buffer itself, so it must not be kept past Close or another
  // Create.
  info.pixels = window_.data();
  return info;
}
