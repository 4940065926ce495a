// Drawing the play field: background, bricks and every object.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "gameplay/CVBallImages.h"
#include "gameplay/CVGameplay.h"
#include "gfx/ZGScreen2D.h"

namespace {

// Channels are signed and wider than a byte, so a blend may run past 255 before ToPixel clamps it.
struct Rgb {
  int32_t r, g, b;
};

// Red sits in the highest of three 5-bit fields. Shifting left by 3 gives multiples of 8, so full
// white comes back as 248, not 255.
Rgb FromPixel(uint16_t p) {
  return {((p >> 10) & 31) << 3, ((p >> 5) & 31) << 3, (p & 31) << 3};
}

// Clamps before narrowing: a sum of 300 becomes 255, where a bare cast to uint8_t would wrap to
// 44.
uint16_t ToPixel(Rgb c) {
  return ColorTo555(ZGColor::FromRGBA(static_cast<uint8_t>(std::clamp(c.r, 0, 255)),
                                      static_cast<uint8_t>(std::clamp(c.g, 0, 255)),
                                      static_cast<uint8_t>(std::clamp(c.b, 0, 255))));
}

// Unlike ToPixel this does not clamp, so callers must pass channels from 0 to 255.
ZGColor Rgba(int32_t r, int32_t g, int32_t b) {
  return ZGColor::FromRGBA(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                           static_cast<uint8_t>(b));
}

}  // namespace

// Paints in layers: background, bricks, then the living objects in list order, later ones over
// earlier ones. RememberDrawnFrame comes last, so that the next MarkChangedAreas compares with
// this picture.
void CVGameplay::Draw() const {
  ZGScreen2D* screen = devices_.screen;
  if (!screen || !screen->IsCreated()) return;
  // Goes back to a kept generator state, so drawing the same frame again gives the same bolts and
  // arcs.
  drawRandom_ = drawRandomAtUpdate_;
  // Without a MarkChangedAreas call since the last Draw nothing tells what changed, so the whole
  // screen is repainted. The flag is cleared below because marks hold for one frame only.
  if (!changesMarked_)
    screen->AddDirtyRect(ZGRect{0, screen->GetWidth(), 0, screen->GetHeight()}, false);
  changesMarked_ = false;
  DrawBackground(*screen);
  DrawBricks(*screen);
  // Objects that died in this frame's pass are gone from the picture even before EndFrame
  // takes them out of the list.
  for (const CVPlayObject& o : objects_) {
    if (o.dead == 0) DrawObject(*screen, o);
  }
  RememberDrawnFrame();
}

// With centred set, x and y name the middle of the picture, otherwise its top left corner. An
// alpha of 256 or more takes the plain blit; a negative one counts as 0.
void CVGameplay::DrawListImage(ZGScreen2D& screen, const CVImageList& list, int32_t index,
                               int32_t x, int32_t y, int32_t alpha, bool colorKey,
                               bool centred) const {
  // A picture the list does not have is simply not drawn.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  const CVListImage& image = list[static_cast<size_t>(index)];
  if (image.handle == kNoImage) return;
  if (centred) {
    x -= image.width / 2;
    y -= image.height / 2;
  }
  if (alpha >= 256)
    screen.BlitImage(image.handle, x, y, 0, 0, -1, -1, colorKey);
  else
    screen.BlitImageAlpha(image.handle, x, y, 0, 0, -1, -1, std::max(0, alpha), colorKey);
}

// Tries the set's picture, reloads the set once if a blit fails, and falls back to black; the
// rails then go on top. Mode 2 or a missing set leads straight to black.
void CVGameplay::DrawBackground(ZGScreen2D& screen) const {
  const int32_t w = screen.GetWidth();
  const int32_t h = screen.GetHeight();
  CVPlayMedia* media = devices_.media;
  const int mode = media ? media->BackgroundMode() : 0;
  // Each dirty part on its own: one blit of the whole picture would be clipped to the box
  // around all of them and paint over bricks in between that this frame does not redraw.
  const std::span<const ZGRect> dirty = screen.GetDirtyRects();
  // Copied, so the loops below walk a fixed list whatever the drawing calls do to the screen's
  // own.
  const std::vector<ZGRect> parts(dirty.begin(), dirty.end());
  auto blitParts = [&](int32_t handle) {
    // Source and target positions are the same, so the picture lines up with the screen's top left
    // corner whichever part is repainted. The first failed blit ends the pass and lets the caller
    // try something else.
    for (const ZGRect& r : parts) {
      if (r.IsEmpty()) continue;
      if (!screen.BlitImage(handle, r.left, r.top, r.left, r.top, r.Width(), r.Height(), false))
        return false;
    }
    return true;
  };
  bool drawn = false;
  if (mode != 2 && set_) {
    const int32_t index = working_.background;
    const bool present = index >= 0 && static_cast<size_t>(index) < set_->backgroundImages.size() &&
                         set_->backgroundImages[static_cast<size_t>(index)].handle != kNoImage;
    if (present) {
      drawn = blitParts(set_->backgroundImages[static_cast<size_t>(index)].handle);
      if (!drawn) {
        // The pictures may have been lost (a display change); load them once more.
        set_->Release();
        set_->Cache(devices_.media);
        // The index is checked again because the reloaded list may differ in size from the one
        // tested above.
        if (static_cast<size_t>(index) < set_->backgroundImages.size())
          drawn = blitParts(set_->backgroundImages[static_cast<size_t>(index)].handle);
      }
    }
  }
  if (!drawn)
    for (const ZGRect& r : parts) screen.FillRect(r, Rgba(0, 0, 0));
  // The rails at both sides, where the dirty parts cross them (lines are not clipped).
  for (const ZGRect& r : parts) {
    // bottom is the last row to draw, hence the - 1. A part wholly above or below the screen ends
    // with top > bottom and is skipped.
    const int32_t top = std::max(0, r.top), bottom = std::min(h, r.bottom) - 1;
    if (top > bottom) continue;
    for (int32_t i = 0; i < 18; ++i) {
      // Brightest in the middle of the rail: i = 0 gives 0, i = 9 gives 255 and i = 17 gives 255 -
      // 226 = 29. The right rail takes the same values counted inward from its edge.
      const int32_t v = 255 - std::abs(i - 9) * 255 / 9;
      if (i >= r.left && i < r.right) screen.VLine(i, top, bottom, Rgba(v, v, v));
      if (w - 1 - i >= r.left && w - 1 - i < r.right)
        screen.VLine(w - 1 - i, top, bottom, Rgba(v, v, v));
    }
  }
  if (!network_) DrawListImage(screen, paddleImages_, 16, w - 64, 3, 256, true, false);
}

void CVGameplay::DrawBricks(ZGScreen2D& screen) const {
  if (!set_) return;
  // In a network game the upper rows show the opponent's bricks, which CVGameplayNet draws itself.
  const int32_t firstRow = network_ ? static_cast<int32_t>(working_.rows) / 2 : 0;
  // Most bricks lie outside the parts a frame of play repaints: those are skipped before
  // any drawing work (a whole repaint draws them all).
  const std::span<const ZGRect> dirty = screen.GetDirtyRects();
  // A single rect over the full screen means a whole repaint, where testing brick by brick would
  // gain nothing.
  const bool whole =
      dirty.size() == 1 && dirty[0].Contains(ZGRect{0, screen.GetWidth(), 0, screen.GetHeight()});
  for (int32_t c = 0; c < static_cast<int32_t>(working_.columns); ++c) {
    for (int32_t r = firstRow; r < static_cast<int32_t>(working_.rows); ++r) {
      const int32_t v = working_.At(c, r);
      if (v > 0 && (whole || screen.MayDrawInto(BrickArea(c, r, v))))
        DrawListImage(screen, set_->brickImages, v - 1, set_->CellLeft(c), set_->CellTop(r), 256,
                      true, false);
    }
  }
}

// A kind painted here needs a matching case in ObjectArea, or frames that repaint only the marked
// parts will miss it.
void CVGameplay::DrawObject(ZGScreen2D& screen, const CVPlayObject& o) const {
  const int32_t x = static_cast<int32_t>(o.x);
  const int32_t y = static_cast<int32_t>(o.y);
  switch (o.kind) {
    case kObjPaddle: {
      // The arcs go first, so the paddle's picture lies over them.
      if (ballHeld_ != 0 || catchGuard_ != 0) DrawPaddleArcs(screen);
      if (o.image < 0 || static_cast<size_t>(o.image) >= paddleImages_.size()) break;
      const CVListImage& image = paddleImages_[static_cast<size_t>(o.image)];
      const int32_t hotY = image.height - paddleImages_[0].height;
      DrawListImage(screen, paddleImages_, o.image, x - image.width / 2, y - hotY, o.alpha, true,
                    false);
      break;
    }
    case kObjBall:
      DrawBall(screen, o);
      break;
    case kObjCapsule:
      // The capsule's param counts from 1, so param 1 shows picture 0.
      DrawListImage(screen, powerUpImages_, o.param - 1, x, y, 256, false, true);
      break;
    case kObjLaser:
      screen.VLine(x, y - 8, y + 8, Rgba(255, 150, 50));
      screen.VLine(x - 1, y - 7, y + 7, Rgba(200, 100, 50));
      screen.VLine(x + 1, y - 7, y + 7, Rgba(200, 100, 50));
      break;
    case kObjDebris:
      if (set_)
        DrawListImage(screen, set_->brickImages, o.image, x, y, std::max(0, o.alpha), true, false);
      break;
    case kObjSpark:
      DrawSpark(screen, o);
      break;
    case kObjExplosion:
      // Explosions with another param paint nothing, and ObjectArea gives them an empty area to
      // match.
      if (o.param == 0 && set_) {
        DrawListImage(screen, ice_ ? iceImages_ : fireImages_, o.image, CellCentreX(x),
                      CellCentreY(y), 256, true, true);
      }
      break;
    case kObjLightning:
      DrawLightning(screen, o);
      break;
    default:
      break;  // the second board's effects are drawn by the network game
  }
}

// Blends a cross of five pixels straight into the locked screen. For a spark heldOffset carries a
// colour level: a grey when bit 0 of flags is set, otherwise the green part of a shade between red
// (0) and yellow (255).
void CVGameplay::DrawSpark(ZGScreen2D& screen, const CVPlayObject& o) const {
  const int32_t x = static_cast<int32_t>(o.x);
  const int32_t y = static_cast<int32_t>(o.y);
  // The one pixel margin keeps the arms of the cross inside the pixel buffer; a spark on the very
  // edge is dropped whole.
  if (x < 1 || y < 1 || x >= screen.GetWidth() - 1 || y >= screen.GetHeight() - 1) return;
  ZGLockInfo info;
  if (!screen.Lock(info)) return;
  const int32_t v = o.heldOffset;
  const Rgb colour = (o.flags & 1) ? Rgb{v, v, v} : Rgb{255, v, 0};
  const int32_t a = std::clamp(o.alpha, 0, 255);
  const int32_t offsets[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& d : offsets) {
    // pitch counts bytes, so the row is found in bytes before the cast to 16-bit pixels.
    auto* row = reinterpret_cast<uint16_t*>(info.pixels + static_cast<size_t>(y + d[1]) *
                                                              static_cast<size_t>(info.pitch));
    uint16_t& p = row[x + d[0]];
    const Rgb old = FromPixel(p);
    // The weights add up to 256: old 200, colour 100 and a = 128 give (25600 + 12800) / 256 = 150,
    // which ToPixel then cuts to 5 bits.
    p = ToPixel({(old.r * (256 - a) + colour.r * a) / 256, (old.g * (256 - a) + colour.g * a) / 256,
                 (old.b * (256 - a) + colour.b * a) / 256});
  }
  screen.Unlock();
}

// Works in two passes over an n by n table: the first collects the colour each glass pixel
// refracts, the second blends it in. In a single pass later pixels would read parts of the ball
// already painted instead of the picture behind it.
void CVGameplay::DrawBall(ZGScreen2D& screen, const CVPlayObject& o) const {
  if (!ballImages_) return;
  const int32_t size = std::clamp(o.param, 0, 2);
  const int32_t variant = fireOrIce_ ? (ice_ ? CVBallImages::kIce : CVBallImages::kFire)
                                     : (blitz_ ? CVBallImages::kBlitz : CVBallImages::kNormal);
  const std::vector<CVBallPixel>& table =
      ballImages_->tables[static_cast<size_t>(variant)][static_cast<size_t>(size)];
  const int32_t n = BallImageSide(size);
  const int32_t left = static_cast<int32_t>(o.x) - n / 2;
  const int32_t top = static_cast<int32_t>(o.y) - n / 2;

  // While fire or ice is on, the ball shows the swirling flames of the explosion picture.
  const ZGImage* texture = nullptr;
  int32_t texX = 0, texY = 0;
  if (fireOrIce_) {
    const CVImageList& list = ice_ ? iceImages_ : fireImages_;
    ZGImage* image = nullptr;
    // Width and height must be above zero because the wrapping below divides by them. If one of
    // these tests fails, texture stays null and the ball refracts the screen instead.
    if (list.size() > 46 && list[46].handle != kNoImage &&
        screen.GetImage(list[46].handle, image) && image && image->width > 0 && image->height > 0) {
      texture = image;
      // The sampling centre circles the middle of the picture at radius 16, one turn per 512 units
      // of clock_. At 128 the angle is a quarter turn, so the centre lies 16 pixels below the
      // middle.
      const double angle =
          static_cast<double>(static_cast<int32_t>(clock_) % 512) / 512.0 * 6.283185307179586;
      texX = static_cast<int32_t>(image->width / 2) + static_cast<int32_t>(16.0 * std::cos(angle));
      texY = static_cast<int32_t>(image->height / 2) + static_cast<int32_t>(16.0 * std::sin(angle));
    }
  }
  ZGLockInfo info;
  if (!screen.Lock(info)) return;
  auto pixelAt = [&info](int32_t px, int32_t py) -> uint16_t& {
    return reinterpret_cast<uint16_t*>(info.pixels + static_cast<size_t>(py) *
                                                         static_cast<size_t>(info.pitch))[px];
  };
  std::vector<Rgb> samples(table.size());
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      const CVBallPixel& bp = table[static_cast<size_t>(i * n + j)];
      // With glass 0 the sample has no weight in the blend, so its zeroed entry in samples does no
      // harm.
      if (bp.glass == 0) continue;
      // This dark grey is what the glass shows where the refraction points off the screen.
      Rgb sample{50, 50, 50};
      if (texture) {
        const int32_t tw = static_cast<int32_t>(texture->width),
                      th = static_cast<int32_t>(texture->height);
        // % keeps the sign of its left side, so tw is added and % taken again: with tw = 64, -5
        // becomes 59. The picture thus repeats past its edges.
        const int32_t sx = ((texX + j - n / 2 + bp.dx) % tw + tw) % tw;
        const int32_t sy = ((texY + i - n / 2 + bp.dy) % th + th) % th;
        sample = FromPixel(texture->pixels[static_cast<size_t>(sy * tw + sx)]);
      } else {
        const int32_t sx = left + j + bp.dx, sy = top + i + bp.dy;
        if (sx >= 0 && sy >= 0 && sx < info.width && sy < info.height)
          sample = FromPixel(pixelAt(sx, sy));
      }
      samples[static_cast<size_t>(i * n + j)] = sample;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      const CVBallPixel& bp = table[static_cast<size_t>(i * n + j)];
      const int32_t px = left + j, py = top + i;
      // Tested pixel by pixel, so a ball partly off the screen still shows the part that is on it.
      if (bp.IsClear() || px < 0 || py < 0 || px >= info.width || py >= info.height) continue;
      const Rgb s = samples[static_cast<size_t>(i * n + j)];
      uint16_t& pixel = pixelAt(px, py);
      const Rgb own = FromPixel(pixel);
      // keep and glass are weights out of 256, and r, g, b are added on top: own 200, sample 104,
      // keep 64, glass 192 and r = 20 give 32768 / 256 + 20 = 148. Sums above 255 are clamped by
      // ToPixel.
      pixel = ToPixel({(own.r * bp.keep + s.r * bp.glass) / 256 + bp.r,
                       (own.g * bp.keep + s.g * bp.glass) / 256 + bp.g,
                       (own.b * bp.keep + s.b * bp.glass) / 256 + bp.b});
    }
  }
  screen.Unlock();
}

void CVGameplay::DrawBolt(ZGScreen2D& screen, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int32_t c, bool vertical, bool shiftStart, bool shiftEnd) const {
  // The callers pass c from 127 to 254, so the core keeps full blue and c only moves it toward
  // white. The glow lines are drawn first, so the core covers them where they meet.
  const ZGColor core = Rgba(c, c, 255);
  const ZGColor glow = Rgba(c / 2, c / 2, c);
  // A vertical bolt glows one pixel left and right along its whole length; an arc glows
  // one pixel above and below except at the ends it shares with the paddle.
  for (int32_t side : {-1, 1}) {
    const int32_t s1 = shiftStart ? side : 0;
    const int32_t s2 = shiftEnd ? side : 0;
    if (vertical)
      screen.Line(ZGPoint{x1 + s1, y1}, ZGPoint{x2 + s2, y2}, glow);
    else
      screen.Line(ZGPoint{x1, y1 + s1}, ZGPoint{x2, y2 + s2}, glow);
  }
  screen.Line(ZGPoint{x1, y1}, ZGPoint{x2, y2}, core);
}

void CVGameplay::DrawLightning(ZGScreen2D& screen, const CVPlayObject& o) const {
  if (!set_) return;
  const int32_t cx = CellCentreX(static_cast<int32_t>(o.x));
  const int32_t cy = CellCentreY(static_cast<int32_t>(o.y));
  // About one step per 40 pixels of height: cy = 200 gives n = 5 and points at y = 0, 40, 80, 120,
  // 160 and 200.
  const int32_t n = cy / 40;
  for (int bolt = 0; bolt < 3; ++bolt) {
    // From the top of the screen above the cell, through n + 1 jagged points, to its centre.
    int32_t px = cx, py = 0;
    for (int32_t k = 0; k <= n; ++k) {
      const int32_t jitter = static_cast<int32_t>(drawRandom_.Next() % 150) - 75;
      // The jitter shrinks on the way down: up to 75 pixels at k = 0, and nothing at k = n, so the
      // three bolts meet over the cell. max(1, n) avoids a division by zero when cy is below 40.
      const int32_t nx = cx + jitter * (n - k) / std::max(1, n);
      const int32_t ny = k * cy / std::max(1, n);
      const int32_t c = 127 + static_cast<int32_t>(drawRandom_.Next() % 128);
      DrawBolt(screen, px, py, nx, ny, c, true, true, true);
      px = nx;
      py = ny;
    }
  }
}

void CVGameplay::DrawPaddleArcs(ZGScreen2D& screen) const {
  const float span = 0.92f * paddleHalfWidth_;
  const int32_t x0 = static_cast<int32_t>(paddleX_ - span);
  const int32_t x3 = static_cast<int32_t>(paddleX_ + span);
  const int32_t y0 = static_cast<int32_t>(paddleY_) - 10;
  // At least 1, because it is the divisor of the random draws below. With x0 = 60 and x3 = 140
  // half is 40, so x1 falls in 60 to 99 and x2 in 100 to 139.
  const uint32_t half = static_cast<uint32_t>(std::max(1, (x3 - x0) / 2));
  for (int arc = 0; arc < 2; ++arc) {
    const int32_t c = 127 + static_cast<int32_t>(drawRandom_.Next() % 128);
    // One random point in each half of the span, 1 to 20 pixels above the paddle line.
    const int32_t x1 = x0 + static_cast<int32_t>(drawRandom_.Next() % half);
    const int32_t y1 =
        static_cast<int32_t>(paddleY_) - 20 + static_cast<int32_t>(drawRandom_.Next() % 20);
    const int32_t x2 =
        x0 + static_cast<int32_t>(half) + static_cast<int32_t>(drawRandom_.Next() % half);
    const int32_t y2 =
        static_cast<int32_t>(paddleY_) - 20 + static_cast<int32_t>(drawRandom_.Next() % 20);
    // Both arcs share their first and last point and differ only in the two between. The flags
    // below turn off the glow's shift at those outer ends, so glow and core meet there.
    const int32_t xs[4] = {x0, x1, x2, x3};
    const int32_t ys[4] = {y0, y1, y2, y0};
    for (int s = 0; s < 3; ++s)
      DrawBolt(screen, xs[s], ys[s], xs[s + 1], ys[s + 1], c, false, s > 0, s < 2);
  }
}
