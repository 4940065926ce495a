/*
 * Keeps the frame buffer and the list of dirty rectangles, and works out which pixels an image
 * copy may write. PlanBlit cuts a destination down through ClipRegion to its dirty part, so an
 * area must be marked before it is drawn; with an empty list it plans nothing. Lock works only
 * once a frame buffer is allocated, and locks are counted so that they can nest.
 */
#include "gfx/ZGScreen2D.h"

#include <algorithm>
#include <cstring>

namespace {

// Rectangle arithmetic in 64 bits so that far-off positions cannot overflow.
struct Rect64 {
  int64_t left, right, top, bottom;
};

// A rectangle wholly off the screen collapses onto an edge: on a 640-pixel width, columns 700 to
// 750 become 640 to 640, which is empty. Clamping also makes the narrowing to 32 bits lossless.
ZGRect ClampToScreen(const Rect64& r, int32_t width, int32_t height) {
  ZGRect out{int32_t(std::clamp<int64_t>(r.left, 0, width)),
             int32_t(std::clamp<int64_t>(r.right, 0, width)),
             int32_t(std::clamp<int64_t>(r.top, 0, height)),
             int32_t(std::clamp<int64_t>(r.bottom, 0, height))};
  return out;
}

}  // namespace

ZGScreen2D::ZGScreen2D(ZGGame* game) : ZGScreen(game) {}

ZGScreen2D::~ZGScreen2D() = default;

bool ZGScreen2D::AllocateFrameBuffer(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel % 8 != 0) return false;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 16 bits take 10 bytes, and (10 + 3) & ~3
  // gives 12.
  const int64_t pitch = (int64_t(width) * (bitsPerPixel / 8) + 3) & ~int64_t(3);
  if (pitch * height > (int64_t(1) << 30)) return false;
  framePitch_ = int32_t(pitch);
  frame_.assign(size_t(pitch) * size_t(height), 0);
  return true;
}

void ZGScreen2D::ReleaseFrameBuffer() {
  frame_.clear();
  // Clearing alone would keep the vector's capacity; this asks for the memory to be given back.
  frame_.shrink_to_fit();
  framePitch_ = 0;
}

int ZGScreen2D::Lock(ZGLockInfo& info) {
  if (frame_.empty()) return 0;
  // Each successful Lock needs one Unlock, since ToggleFullScreen refuses to run while the count
  // is above 0.
  ++lockCount_;
  info.bytesPerPixel = pixelFormat_.bitsPerPixel / 8;
  info.width = width_;
  info.height = height_;
  info.pitch = framePitch_;
  info.pixels = frame_.data();
  return 1;
}

void ZGScreen2D::Unlock() {
  if (lockCount_ > 0) --lockCount_;
}

void ZGScreen2D::Repaint() {
  std::fill(frame_.begin(), frame_.end(), uint8_t(0));
  // Emptying the list first leaves the whole screen as its single rectangle instead of merging it
  // into the first of several.
  ClearDirtyRects();
  AddWholeScreenDirty();
}

// --- Dirty list ---

bool ZGScreen2D::AppendOrMerge(const ZGRect& r) {
  for (int32_t i = 0; i < dirtyCount_; ++i) {
    ZGRect& s = dirty_[size_t(i)];
    // The comparisons include equality, so rectangles that merely share an edge merge: columns 0
    // to 10 and 10 to 20 become 0 to 20. The grown rectangle is not compared with the others, so
    // stored rectangles may overlap.
    if (s.right >= r.left && r.right >= s.left && s.bottom >= r.top && r.bottom >= s.top) {
      s = BoundingRect(s, r);
      return true;
    }
  }
  if (dirtyCount_ >= kMaxDirtyRects) return false;
  dirty_[size_t(dirtyCount_++)] = r;
  return true;
}

void ZGScreen2D::AddWholeScreenDirty() {
  if (width_ <= 0 || height_ <= 0) return;
  if (!AppendOrMerge(ScreenRect())) {
    dirtyCount_ = 1;
    dirty_[0] = ScreenRect();
  }
}

int ZGScreen2D::AddDirtyRect(const ZGRect& rect, bool clear) {
  if (rect.IsEmpty()) return 0;
  ZGLockInfo info;
  // Without a frame buffer the lock fails; the rectangle is still recorded, but nothing is
  // cleared.
  const bool locked = Lock(info) != 0;
  const ZGRect part = IntersectRects(rect, ScreenRect());
  // A rectangle wholly off the screen marks nothing and must not use up a slot.
  if (!part.IsEmpty()) {
    if (!AppendOrMerge(part)) {
      // The list is full and nothing touches the new part, so the whole screen replaces it.
      // Clearing below still covers only the part asked for.
      dirtyCount_ = 1;
      dirty_[0] = ScreenRect();
    }
    if (clear && locked && pixelFormat_.bitsPerPixel == 16) {
      for (int32_t y = part.top; y < part.bottom; ++y)
        std::fill_n(FrameRow(y) + part.left, part.Width(), uint16_t(0));
    } else if (clear && locked) {
      const int32_t bpp = pixelFormat_.bitsPerPixel / 8;
      for (int32_t y = part.top; y < part.bottom; ++y)
        std::memset(frame_.data() + size_t(y) * size_t(framePitch_) + size_t(part.left) * bpp, 0,
                    size_t(part.Width()) * size_t(bpp));
    }
  }
  if (locked) Unlock();
  return 1;
}

int ZGScreen2D::AddDirtyRectsOffset(std::span<const ZGRect> rects, ZGPoint offset) {
  // Counts every rectangle as a new slot, even if some would merge: 60 stored plus 40 new exceed
  // 99, so the whole screen is marked instead.
  if (size_t(dirtyCount_) + rects.size() > size_t(kMaxDirtyRects)) {
    dirtyCount_ = 0;
    AddWholeScreenDirty();
    return 0;
  }
  for (const ZGRect& r : rects) {
    const Rect64 moved{int64_t(r.left) + offset.x, int64_t(r.right) + offset.x,
                       int64_t(r.top) + offset.y, int64_t(r.bottom) + offset.y};
    AddDirtyRect(ClampToScreen(moved, width_, height_), false);
  }
  return 1;
}

int ZGScreen2D::AddDirtyRects(std::span<const ZGRect> rects) {
  return AddDirtyRectsOffset(rects, ZGPoint{0, 0});
}

void ZGScreen2D::ClearDirtyRects() {
  dirtyCount_ = 0;
}

void ZGScreen2D::SetClipToDirty(bool clip) {
  clipToDirty_ = clip;
}

// The span views the live list, so later additions or a clear change what it refers to.
std::span<const ZGRect> ZGScreen2D::GetDirtyRects() const {
  return std::span<const ZGRect>(dirty_.data(), size_t(dirtyCount_));
}

ZGRect ZGScreen2D::ClipRegion(const ZGRect& d) const {
  const ZGRect onScreen = IntersectRects(d, ScreenRect());
  if (onScreen.IsEmpty()) return ZGRect{};
  if (dirtyCount_ > kMaxDirtyRects) return onScreen;
  ZGRect box{};
  for (int32_t i = 0; i < dirtyCount_; ++i) {
    const ZGRect part = IntersectRects(onScreen, dirty_[size_t(i)]);
    if (part.IsEmpty()) continue;
    // The result is one box, so it can include clean pixels: dirty columns 0 to 10 and 90 to 100
    // of the same rows give 0 to 100.
    box = BoundingRect(box, part);
    if (box.Contains(onScreen)) break;
  }
  return box;
}

bool ZGScreen2D::PlanBlit(int32_t imageWidth, int32_t imageHeight, int32_t hotX, int32_t hotY,
                          int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          ZGBlitPlan& plan) const {
  const int64_t iw = imageWidth, ih = imageHeight;
  // With an image 100 wide and sx 90, a w of -1 or 50 gives 10 columns. A negative sx widens the
  // limit, and inImage then cuts off the columns before the image's left edge.
  const int64_t cw = (w == -1) ? iw - sx : std::min<int64_t>(w, iw - sx);
  const int64_t ch = (h == -1) ? ih - sy : std::min<int64_t>(h, ih - sy);
  if (cw <= 0 || ch <= 0) return false;
  const int64_t left = int64_t(x) - hotX, top = int64_t(y) - hotY;
  const Rect64 dest{left, left + cw, top, top + ch};
  // The columns and rows whose source pixel lies inside the image.
  const Rect64 inImage{left + std::max<int64_t>(0, -int64_t(sx)), left + cw,
                       top + std::max<int64_t>(0, -int64_t(sy)), top + ch};
  const ZGRect destOnScreen = ClampToScreen(dest, width_, height_);
  if (destOnScreen.IsEmpty()) return false;
  const ZGRect clip =
      IntersectRects(ClipRegion(destOnScreen), ClampToScreen(inImage, width_, height_));
  if (clip.IsEmpty()) return false;
  plan.clip = clip;
  // Clipping on the left or top moves the source start equally: with sx 0 and left at -5, the clip
  // begins at 0 and srcLeft is 5.
  plan.srcLeft = int32_t(sx + (clip.left - left));
  plan.srcTop = int32_t(sy + (clip.top - top));
  // For an image 50 rows high with sy 0 and no clipping at the top this is 49, the bottom row;
  // each row clipped off the top lowers it by one.
  plan.flipBase = int32_t(ih - 1 - sy - (clip.top - top));
  return true;
}
