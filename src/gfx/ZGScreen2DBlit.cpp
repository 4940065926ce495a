// The blit family: plain, upside-down, alpha, modulated, coloured, additive, masked, scaled.
#include <algorithm>
#include <vector>

#include "gfx/BlitRows.h"
#include "gfx/FrameLock.h"
#include "gfx/ZGScreen2D.h"

namespace {

// Image rows are packed with no padding, so the row stride is the width itself: in a 64-pixel-wide
// image, row 2 and column 5 give element 133. The row is widened to size_t before the
// multiplication so a large image can't overflow 32 bits. There is no range check, so row and
// column must already be clipped to the image.
const uint16_t* SourceRow(const ZGImage& image, int32_t row, int32_t column) {
  return image.pixels.data() + size_t(row) * image.width + size_t(column);
}

// The sizes must match exactly because MaskedRows finds a mask byte with the image's own row,
// column and width. The null test comes first and short-circuits the rest. The pixel count is
// checked as well, since the stored width and height alone don't prove that the buffer is that
// large.
bool MaskFits(const ZGBitmap* mask, const ZGImage& image) {
  return mask && mask->bitsPerPixel == 8 && mask->width == int32_t(image.width) &&
         mask->height == int32_t(image.height) &&
         mask->pixels.size() >= size_t(image.width) * size_t(image.height);
}

// Before the mask blend, the source pixel may be modulated or have a colour added.
enum class MaskSource { kPlain, kModulated, kColored };

}  // namespace

// The handle is resolved once here and the drawing is left to the pointer version, which the
// tiling code calls directly for each tile. An unknown handle gives 0.
int ZGScreen2D::BlitImage(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                          int32_t w, int32_t h, bool colorKey) {
  const ZGImage* image = FindImage(handle);
  return image ? Blit(image, x, y, sx, sy, w, h, colorKey) : 0;
}

int ZGScreen2D::Blit(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                     int32_t h, bool colorKey) {
  if (!image) return 0;
  // The tiling methods call this while they hold a ZGFrameLock of their own, so the lock has to
  // work when nested.
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  // This runs before the plan is made, so even a blit that turns out to be fully clipped marks the
  // screen when clipToDirty_ is off.
  if (!clipToDirty_) AddWholeScreenDirty();
  ZGBlitPlan plan;
  if (PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
               y, sx, sy, w, h, plan)) {
    // The plan holds the clipped area, and the callback gets one run of it at a time: the
    // destination pointer, the image row and column where the run starts, and its length in
    // pixels. No further bounds checks are made in the callback.
    ForEachPlanRow(lock, plan, false, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
      const uint16_t* s = SourceRow(*image, row, col);
      colorKey ? blitrows::CopyKeyed(d, s, n) : blitrows::Copy(d, s, n);
    });
  }
  // A blit with nothing visible still counts as success; 0 is kept for a missing image or an
  // unusable frame.
  return 1;
}

int ZGScreen2D::BlitImageAlpha(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                               int32_t w, int32_t h, int32_t alpha, bool colorKey) {
  const ZGImage* image = FindImage(handle);
  return image ? BlitAlpha(image, x, y, sx, sy, w, h, alpha, colorKey) : 0;
}

int ZGScreen2D::BlitAlpha(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                          int32_t w, int32_t h, int32_t alpha, bool colorKey) {
  if (!image) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  if (!PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
                y, sx, sy, w, h, plan))
    return 1;
  // The comparison uses the alpha as passed in, before clamping, so the special value is
  // recognised whatever ClampAlpha would turn it into. Without colorKey the same value is just
  // clamped and treated as an ordinary alpha.
  const bool additive = colorKey && alpha == kAdditiveAlpha;
  const int32_t a = pixel555::ClampAlpha(alpha);
  ForEachPlanRow(lock, plan, false, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
    const uint16_t* s = SourceRow(*image, row, col);
    // The order of the tests matters: additive wins over any alpha. After that, 256 means fully
    // opaque, so those runs are copied and the blend is left to the lower weights.
    if (additive)
      blitrows::AddSaturate(d, s, n);
    else if (a == 256 && !colorKey)
      blitrows::Copy(d, s, n);
    else if (a == 256)
      blitrows::CopyKeyed(d, s, n);
    else
      blitrows::Blend(d, s, n, a, colorKey);
  });
  return 1;
}

int ZGScreen2D::BlitImageModulated(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                   int32_t sy, int32_t w, int32_t h, bool colorKey, ZGColor color) {
  const ZGImage* image = FindImage(handle);
  return image ? BlitModulated(image, x, y, sx, sy, w, h, colorKey, color) : 0;
}

int ZGScreen2D::BlitModulated(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                              int32_t w, int32_t h, bool colorKey, ZGColor color) {
  if (!image) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  if (!clipToDirty_) AddWholeScreenDirty();
  ZGBlitPlan plan;
  if (!PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
                y, sx, sy, w, h, plan))
    return 1;
  // The factors depend on the colour alone, so they are worked out once for all rows, and only
  // after the plan has shown that something will be drawn.
  const pixel555::Factors k = pixel555::ModulationFactors(color);
  ForEachPlanRow(lock, plan, false, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
    blitrows::Modulate(d, SourceRow(*image, row, col), n, k, colorKey);
  });
  return 1;
}

int ZGScreen2D::BlitImageFlipped(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                 int32_t w, int32_t h, bool colorKey) {
  const ZGImage* image = FindImage(handle);
  return image ? BlitFlipped(image, x, y, sx, sy, w, h, colorKey) : 0;
}

int ZGScreen2D::BlitFlipped(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                            int32_t w, int32_t h, bool colorKey) {
  if (!image) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  if (PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
               y, sx, sy, w, h, plan)) {
    // The true argument is what turns the picture over. ForEachPlanRow then pairs screen rows with
    // image rows in reverse, and the callback just uses the row it is given, exactly as in Blit.
    ForEachPlanRow(lock, plan, true, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
      const uint16_t* s = SourceRow(*image, row, col);
      colorKey ? blitrows::CopyKeyed(d, s, n) : blitrows::Copy(d, s, n);
    });
  }
  return 1;
}

int ZGScreen2D::BlitImageScaled(ZGImageHandle handle, int32_t x, int32_t y, int32_t dw, int32_t dh,
                                int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool colorKey) {
  const ZGImage* image = FindImage(handle);
  return image ? BlitScaled(image, x, y, dw, dh, sx, sy, sw, sh, colorKey) : 0;
}

int ZGScreen2D::BlitScaled(const ZGImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh,
                           int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool colorKey) {
  if (!image) return 0;
  const int64_t iw = image->width, ih = image->height;
  // A size of -1 means everything from the source offset to the image edge; other sizes are capped
  // at that remainder. With an image 100 wide and sx 30, sw -1 gives 70, sw 90 gives 70 and sw 20
  // gives 20. An offset past the edge makes the result negative, which is caught further down. The
  // 64-bit type keeps the subtraction from overflowing.
  const int64_t srcW = (sw == -1) ? iw - sx : std::min<int64_t>(sw, iw - sx);
  const int64_t srcH = (sh == -1) ? ih - sy : std::min<int64_t>(sh, ih - sy);
  // Equal sizes need no scaling, so the row copies of Blit do the work. This happens before the
  // lock is taken, as Blit takes its own.
  if (srcW == dw && srcH == dh) return Blit(image, x, y, sx, sy, dw, dh, colorKey);
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  if (!clipToDirty_) AddWholeScreenDirty();
  // This must come before the steps are computed, because they divide by dw and dh.
  if (dw <= 0 || dh <= 0 || srcW <= 0 || srcH <= 0) return 1;
  const int64_t left = x, top = y;
  // The members are filled in the order left, right, top, bottom. Both edges are clamped
  // separately in 64 bits, so x + dw can't wrap: on a 640-pixel-wide screen, x -20 and dw 100 give
  // 0 to 80. A target wholly off one side collapses to an empty rectangle.
  const ZGRect dest{int32_t(std::clamp<int64_t>(left, 0, width_)),
                    int32_t(std::clamp<int64_t>(left + dw, 0, width_)),
                    int32_t(std::clamp<int64_t>(top, 0, height_)),
                    int32_t(std::clamp<int64_t>(top + dh, 0, height_))};
  if (dest.IsEmpty()) return 1;
  const ZGRect clip = ClipRegion(dest);
  if (clip.IsEmpty()) return 1;
  // Nearest neighbour: the source position of the first drawn column is
  // (clip left - left + sx) x step, advanced by the step for each further column and
  // truncated (rows likewise); -1 where it falls outside the image.
  const float xStep = float(srcW) / float(dw), yStep = float(srcH) / float(dh);
  auto sourceIndex = [](float position, int64_t limit) -> int32_t {
    // Written as a negated comparison so that NaN is refused too. Positions between -1 and 0 pass
    // and truncate to column or row 0. The second test against limit is needed because a large
    // limit can round up when converted to float.
    if (!(position > -1.0f) || position >= float(limit)) return -1;
    const int64_t i = int64_t(position);  // truncates toward zero
    return i < limit ? int32_t(i) : -1;
  };
  // The source columns are the same for each row, so they are computed once and the inner loop
  // only looks them up.
  std::vector<int32_t> columns(size_t(clip.Width()));
  float column = float(int64_t(clip.left) - left + sx) * xStep;
  for (size_t i = 0; i < columns.size(); ++i, column += xStep)
    columns[i] = sourceIndex(column, iw);
  float rowPosition = float(int64_t(clip.top) - top + sy) * yStep;
  for (int32_t r = clip.top; r < clip.bottom; ++r, rowPosition += yStep) {
    const int32_t row = sourceIndex(rowPosition, ih);
    // A row outside the image leaves the screen untouched there; the loop header still advances
    // rowPosition, so later rows keep their place.
    if (row < 0) continue;
    const uint16_t* s = image->pixels.data() + size_t(row) * image->width;
    uint16_t* d = lock.Row(r) + clip.left;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] < 0) continue;
      const uint16_t p = s[columns[i]];
      // Pixel value 0 is the transparent one, and it is skipped only when colorKey is set.
      if (!colorKey || p) d[i] = p;
    }
  }
  return 1;
}

int ZGScreen2D::BlitImageColored(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                 int32_t w, int32_t h, bool colorKey, ZGColor color) {
  const ZGImage* image = FindImage(handle);
  if (!image) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  if (!clipToDirty_) AddWholeScreenDirty();
  ZGBlitPlan plan;
  if (!PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
                y, sx, sy, w, h, plan))
    return 1;
  // The colour, already weighted by its own alpha, becomes a single 16-bit value that is added to
  // each source pixel in the rows below.
  const uint16_t p = pixel555::AlphaScaledPixel(color);
  ForEachPlanRow(lock, plan, false, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
    blitrows::AddWrap(d, SourceRow(*image, row, col), n, p, colorKey);
  });
  return 1;
}

int ZGScreen2D::BlitSurface(const ZGRawSurface& surface, int32_t x, int32_t y, int32_t sx,
                            int32_t sy, int32_t w, int32_t h, bool colorKey) {
  // The surface is the caller's memory rather than a table entry, so its format is checked here,
  // before the frame is locked. Only 16-bit pixels are taken, as the rows are copied without
  // conversion.
  if (surface.bitsPerPixel != 16 || !surface.pixels || surface.width < 0 || surface.height < 0)
    return 0;
  // The pitch is in bytes. Zero or a negative value means packed rows, so a width of 100 gives
  // 200. A positive pitch shorter than a row is refused on the next line, because reading a full
  // row would run into the following one.
  const int64_t pitch = surface.pitch > 0 ? surface.pitch : int64_t(surface.width) * 2;
  if (pitch < int64_t(surface.width) * 2) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  // A raw surface has no hot spot, hence the two zeros.
  if (PlanBlit(surface.width, surface.height, 0, 0, x, y, sx, sy, w, h, plan)) {
    const auto* base = static_cast<const uint8_t*>(surface.pixels);
    ForEachPlanRow(lock, plan, false, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
      // The row offset is counted in bytes and must be added before the cast, the column in pixels
      // and after it. With pitch 256, row 3 and column 10 the run starts at byte 768 + 20 = 788.
      const auto* s = reinterpret_cast<const uint16_t*>(base + size_t(row) * size_t(pitch)) + col;
      colorKey ? blitrows::CopyKeyed(d, s, n) : blitrows::Copy(d, s, n);
    });
  }
  return 1;
}

int ZGScreen2D::BlitImageAdditive(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                  int32_t sy, int32_t w, int32_t h, int32_t intensity) {
  const ZGImage* image = FindImage(handle);
  if (!image) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  if (!PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
                y, sx, sy, w, h, plan))
    return 1;
  // Clamped once up front, so the row function gets an intensity in the same range as an alpha.
  const int32_t i = pixel555::ClampAlpha(intensity);
  ForEachPlanRow(lock, plan, false, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
    blitrows::Additive(d, SourceRow(*image, row, col), n, i);
  });
  return 1;
}

namespace {

// The shared body of the four masked blits: the mask value (scaled by alpha / 256) blends
// the (optionally modulated or coloured) source into the frame buffer; source 0 is skipped.
template <class Prepare>
void MaskedRows(const ZGFrameLock& lock, const ZGBlitPlan& plan, const ZGImage& image,
                const ZGBitmap& mask, int32_t alpha, Prepare prepare) {
  ForEachPlanRow(lock, plan, false, [&](uint16_t* d, int32_t row, int32_t col, int32_t n) {
    const uint16_t* s = SourceRow(image, row, col);
    // The image width serves as the mask's stride too, which holds only because each caller has
    // passed MaskFits first.
    const uint8_t* m = mask.pixels.data() + size_t(row) * image.width + size_t(col);
    for (int32_t i = 0; i < n; ++i) {
      // The key test looks at the original pixel, before prepare changes it, so a pixel that
      // modulation darkens to 0 is still blended in.
      if (!s[i]) continue;
      // The product is scaled back by 256: mask 200 with alpha 128 gives weight 100. Mask 255 with
      // alpha 256 gives 255, the highest weight that can occur here.
      const int32_t weight = (int32_t(m[i]) * alpha) >> 8;
      d[i] = pixel555::Blend(prepare(s[i]), d[i], weight);
    }
  });
}

}  // namespace

int ZGScreen2D::BlitImageMasked(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                int32_t w, int32_t h, const ZGBitmap* mask) {
  const ZGImage* image = FindImage(handle);
  // A mask that doesn't fit is refused with 0 before the frame is locked, so nothing is drawn
  // unmasked in its place.
  if (!image || !MaskFits(mask, *image)) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  if (PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
               y, sx, sy, w, h, plan))
    MaskedRows(lock, plan, *image, *mask, 256, [](uint16_t s) { return s; });
  return 1;
}

int ZGScreen2D::BlitImageMaskedAlpha(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                     int32_t sy, int32_t w, int32_t h, const ZGBitmap* mask,
                                     int32_t alpha) {
  const ZGImage* image = FindImage(handle);
  if (!image || !MaskFits(mask, *image)) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  if (PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
               y, sx, sy, w, h, plan))
    MaskedRows(lock, plan, *image, *mask, pixel555::ClampAlpha(alpha),
               [](uint16_t s) { return s; });
  return 1;
}

int ZGScreen2D::BlitImageMaskedModulated(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                         int32_t sy, int32_t w, int32_t h, const ZGBitmap* mask,
                                         ZGColor color) {
  const ZGImage* image = FindImage(handle);
  if (!image || !MaskFits(mask, *image)) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  // The lambda passed to MaskedRows captures these factors by reference, so they must stay alive
  // in this scope until all rows are done.
  const pixel555::Factors k = pixel555::ModulationFactors(color);
  if (PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
               y, sx, sy, w, h, plan))
    MaskedRows(lock, plan, *image, *mask, 256,
               [&](uint16_t s) { return pixel555::Modulate(s, k); });
  return 1;
}

int ZGScreen2D::BlitImageMaskedColored(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                       int32_t sy, int32_t w, int32_t h, const ZGBitmap* mask,
                                       ZGColor color) {
  const ZGImage* image = FindImage(handle);
  if (!image || !MaskFits(mask, *image)) return 0;
  ZGFrameLock lock(*this);
  if (!lock.Usable()) return 0;
  ZGBlitPlan plan;
  // As in BlitImageColored the colour is reduced to one pixel value first; here the sum is then
  // blended by the mask rather than written directly.
  const uint16_t p = pixel555::AlphaScaledPixel(color);
  if (PlanBlit(int32_t(image->width), int32_t(image->height), image->hotSpotX, image->hotSpotY, x,
               y, sx, sy, w, h, plan))
    MaskedRows(lock, plan, *image, *mask, 256, [&](uint16_t s) { return pixel555::AddWrap(s, p); });
  return 1;
}
