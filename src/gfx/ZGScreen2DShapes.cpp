// Tiling, lines, rectangles and panels.
#include <algorithm>
#include <cstdlib>

#include "gfx/BlitRows.h"
#include "gfx/FrameLock.h"
#include "gfx/ZGScreen2D.h"

namespace {

// Walks the tiles along one axis of a tiled area: the first tile starts at source offset
// first, the others at 0. Only tiles that reach into [visibleFrom, visibleTo) are visited,
// so a huge area costs no more than the screen it covers. draw(position, source, length).
template <class Draw>
void ForEachTile(int64_t start, int64_t length, int64_t tile, int64_t first, int64_t visibleFrom,
                 int64_t visibleTo, Draw draw) {
  const int64_t end = start + length;
  int64_t pos = start, src = first;
  // When the first, possibly partial tile ends before the visible part, whole tiles are jumped in
  // one division. With start -1000, tile 64, first 10 and visibleFrom 0, the second tile starts at
  // -946; 14 more tiles bring pos to -50, and that tile reaches column 13.
  if (pos + (tile - src) <= visibleFrom) {
    const int64_t second = pos + (tile - src);
    pos = second + std::max<int64_t>(0, (visibleFrom - second) / tile) * tile;
    src = 0;
  }
  while (pos < end && pos < visibleTo) {
    // The last tile is cut where the area ends. The tile size must be above zero or pos would not
    // advance, which is why the callers refuse images with an empty side.
    const int64_t len = std::min(tile - src, end - pos);
    if (pos >= INT32_MIN && pos <= INT32_MAX) draw(int32_t(pos), int32_t(src), int32_t(len));
    pos += tile - src;
    src = 0;
  }
}

// The remainder in C++ takes the sign of the dividend, so it is shifted into [0, m): -3 with m 64
// gives 61.
int64_t PositiveModulo(int64_t v, int64_t m) {
  return ((v % m) + m) % m;
}

}  // namespace

int ZGScreen2D::TileImageOffset(ZGImageHandle handle, int32_t firstSx, int32_t firstSy, int32_t x,
                                int32_t y, int32_t w, int32_t h, bool colorKey) {
  const ZGImage* image = FindImage(handle);
  if (!image || image->width == 0 || image->height == 0) return 0;
  // Held across the whole tiling, while each Blit below takes a nested lock of its own.
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  const int64_t iw = image->width, ih = image->height;
  // Tile positions are before the hot spot is subtracted; the screen is seen through it.
  ForEachTile(y, h, ih, PositiveModulo(firstSy, ih), int64_t(image->hotSpotY),
              int64_t(image->hotSpotY) + height_, [&](int32_t ty, int32_t srcY, int32_t th) {
                // With a hot spot of 10 on a 640-pixel-wide screen the visible range is 10 to 650,
                // since a tile at position 10 lands on screen column 0.
                ForEachTile(x, w, iw, PositiveModulo(firstSx, iw), int64_t(image->hotSpotX),
                            int64_t(image->hotSpotX) + width_,
                            [&](int32_t tx, int32_t srcX, int32_t tw) {
                              Blit(image, tx, ty, srcX, srcY, tw, th, colorKey);
                            });
              });
  return 1;
}

int ZGScreen2D::TileImage(ZGImageHandle handle, int32_t x, int32_t y, int32_t w, int32_t h,
                          bool colorKey) {
  return TileImageOffset(handle, 0, 0, x, y, w, h, colorKey);
}

int ZGScreen2D::TileImageAlpha(ZGImageHandle handle, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t alpha, bool colorKey) {
  const ZGImage* image = FindImage(handle);
  if (!image || image->width == 0 || image->height == 0) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ForEachTile(y, h, image->height, 0, image->hotSpotY, int64_t(image->hotSpotY) + height_,
              [&](int32_t ty, int32_t srcY, int32_t th) {
                ForEachTile(x, w, image->width, 0, image->hotSpotX,
                            int64_t(image->hotSpotX) + width_,
                            [&](int32_t tx, int32_t srcX, int32_t tw) {
                              BlitAlpha(image, tx, ty, srcX, srcY, tw, th, alpha, colorKey);
                            });
              });
  return 1;
}

int ZGScreen2D::ModulateRect(int32_t x, int32_t y, int32_t w, int32_t h, ZGColor color) {
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  if (!clipToDirty_) AddWholeScreenDirty();
  const int64_t left = x, top = y;
  const ZGRect area{int32_t(std::clamp<int64_t>(left, 0, width_)),
                    int32_t(std::clamp<int64_t>(left + w, 0, width_)),
                    int32_t(std::clamp<int64_t>(top, 0, height_)),
                    int32_t(std::clamp<int64_t>(top + h, 0, height_))};
  // An area that is empty after clamping skips ClipRegion and gives the default rectangle, so no
  // rows are walked.
  const ZGRect clip = area.IsEmpty() ? ZGRect{} : ClipRegion(area);
  const pixel555::Factors k = pixel555::ModulationFactors(color);
  for (int32_t r = clip.top; r < clip.bottom; ++r)
    blitrows::ModulateInPlace(lock.Row(r) + clip.left, clip.Width(), k);
  return 1;
}

namespace {

// One run of a line: opaque colours are written, others blended by their alpha.
void PaintRun(uint16_t* d, int32_t n, ZGColor color) {
  const uint16_t c = ColorTo555(color);
  if (color.a == 255)
    blitrows::Fill(d, n, c);
  else
    blitrows::BlendFill(d, n, c, color.a);
}

}  // namespace

int ZGScreen2D::HLine(int32_t y, int32_t x1, int32_t x2, ZGColor color) {
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  // A line wholly left or right of the screen draws nothing (clamping would move it onto the
  // edge column).
  if (y < 0 || y >= height_ || x1 > x2 || x2 < 0 || x1 >= width_) return 1;
  // Both ends are inclusive, hence the + 1 in the length: x1 -5 and x2 3 paint columns 0 to 3,
  // four pixels.
  const int32_t a = std::clamp(x1, 0, width_ - 1), b = std::clamp(x2, 0, width_ - 1);
  PaintRun(lock.Row(y) + a, b - a + 1, color);
  return 1;
}

int ZGScreen2D::VLine(int32_t x, int32_t y1, int32_t y2, ZGColor color) {
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  if (x < 0 || x >= width_ || y1 > y2 || y2 < 0 || y1 >= height_) return 1;
  const int32_t a = std::clamp(y1, 0, height_ - 1), b = std::clamp(y2, 0, height_ - 1);
  // Runs of one pixel go through PaintRun, so alpha is handled the same way as in HLine.
  for (int32_t y = a; y <= b; ++y) PaintRun(lock.Row(y) + x, 1, color);
  return 1;
}

namespace {

// The steps k in [0, n) at which pos0 + k * step, in 8.8 fixed point, lands in [0, size).
void StepRange(int64_t pos0, int64_t step, int64_t size, int64_t& from, int64_t& to) {
  // The last position inside is one short of the next pixel: for size 640 it is 163839, which
  // shifts down to 639.
  const int64_t lo = 0, hi = size * 256 - 1;  // fixed-point positions inside the screen
  // Plain division rounds toward zero, which would be off by one for negative quotients: -7 / 2
  // must give -4 here, not -3.
  auto floorDiv = [](int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
  };
  auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
  if (step == 0) {
    // Without movement on this axis the position is inside for all steps or for none; in the
    // latter case the range is emptied.
    if (pos0 < lo || pos0 > hi) to = from;  // never inside
    return;
  }
  int64_t first, last;
  // With pos0 -512, step 128 and size 10, first is 4 and last is 23; step 24 would already be
  // pixel 10. A negative step swaps which screen edge is met first.
  if (step > 0) {
    first = ceilDiv(lo - pos0, step);
    last = floorDiv(hi - pos0, step);
  } else {
    first = ceilDiv(hi - pos0, step);
    last = floorDiv(lo - pos0, step);
  }
  // The result is intersected with the range passed in, so calling this for x and then y leaves
  // the steps that are on screen in both.
  from = std::max(from, first);
  to = std::min(to, last + 1);
}

}  // namespace

int ZGScreen2D::Line(ZGPoint p1, ZGPoint p2, ZGColor color) {
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  const int64_t dx = int64_t(p2.x) - p1.x, dy = int64_t(p2.y) - p1.y;
  // The longer axis moves about one pixel per step. From (0,0) to (10,4), n is 10, stepX 256 and
  // stepY 102, so step 5 lands on row 510 >> 8 = 1. The divisor of at least 1 covers equal points,
  // for which n is 0 and no step is walked. Steps stop before n, so p2 itself is not drawn.
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  const int64_t stepX = dx * 256 / std::max<int64_t>(n, 1);
  const int64_t stepY = dy * 256 / std::max<int64_t>(n, 1);
  const int64_t x0 = int64_t(p1.x) * 256, y0 = int64_t(p1.y) * 256;
  // Only the steps that land on the screen are walked, however far apart the ends are.
  int64_t from = 0, to = n;
  StepRange(x0, stepX, width_, from, to);
  StepRange(y0, stepY, height_, from, to);
  const uint16_t c = ColorTo555(color);
  for (int64_t k = from; k < to; ++k) {
    const int64_t px = (x0 + k * stepX) >> 8, py = (y0 + k * stepY) >> 8;
    if (px >= 0 && px < width_ && py >= 0 && py < height_) lock.Row(int32_t(py))[px] = c;
  }
  return 1;
}

namespace {

// Panel offsets its edges in 64 bits and narrows them here, so an edge at the limit of int32_t
// sticks there instead of wrapping to the other side.
int32_t Saturate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// The right and bottom lines lie on rect.right and rect.bottom themselves, whereas FillRect stops
// just before them.
int ZGScreen2D::FrameRect(const ZGRect& rect, ZGColor color) {
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  VLine(rect.left, rect.top, rect.bottom, color);
  VLine(rect.right, rect.top, rect.bottom, color);
  HLine(rect.top, rect.left, rect.right, color);
  HLine(rect.bottom, rect.left, rect.right, color);
  return 1;
}

int ZGScreen2D::FillRect(const ZGRect& rect, ZGColor color) {
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  if (rect.IsEmpty()) return 1;
  const ZGRect clip = ClipRegion(rect);
  if (clip.IsEmpty()) return 1;
  // Whole rows of an unpadded buffer are one run.
  if (color.a == 255 && clip.left == 0 && clip.right == width_ && framePitch_ == width_ * 2) {
    blitrows::Fill(lock.Row(clip.top), int64_t(clip.Width()) * clip.Height(), ColorTo555(color));
    return 1;
  }
  for (int32_t r = clip.top; r < clip.bottom; ++r)
    PaintRun(lock.Row(r) + clip.left, clip.Width(), color);
  return 1;
}

int ZGScreen2D::Panel(const ZGRect& rect, ZGColor fill, ZGColor light, ZGColor dark) {
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  // Filled first, because the border lines are drawn over the outermost pixels of the same area.
  FillRect(rect, fill);
  const int64_t l = rect.left, r = rect.right, t = rect.top, b = rect.bottom;
  // A single border colour covers all four corners. With two colours, the light lines stop one
  // pixel early and the dark ones start one pixel late, so the top-right and bottom-left corners
  // keep the fill. For left 10 and right 20, the light top runs from 10 to 18 and the dark bottom
  // from 11 to 19.
  if (light == dark) {
    HLine(rect.top, rect.left, Saturate(r - 1), light);
    VLine(rect.left, rect.top, Saturate(b - 1), light);
    VLine(Saturate(r - 1), rect.top, Saturate(b - 1), dark);
  } else {
    HLine(rect.top, rect.left, Saturate(r - 2), light);
    VLine(rect.left, rect.top, Saturate(b - 2), light);
    VLine(Saturate(r - 1), Saturate(t + 1), Saturate(b - 1), dark);
  }
  HLine(Saturate(b - 1), light == dark ? rect.left : Saturate(l + 1), Saturate(r - 1), dark);
  return 1;
}
