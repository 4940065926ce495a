// Which parts of the screen a frame of play changes, so that only those are repainted and
// presented.
#include <algorithm>
#include <cstdlib>

#include "gameplay/CVBallImages.h"
#include "gameplay/CVGameplay.h"
#include "gfx/ZGScreen2D.h"

namespace {

// A lightning bolt wanders this far either side of the line down to its cell, and its glow
// one pixel more.
constexpr int32_t kBoltReach = 77;

// How far a ball's refraction reads the pixels around it.
int32_t BallReach(const std::vector<CVBallPixel>& table) {
  // The larger of the two axes counts for all four sides: an entry of (-3, 7) gives 7. An empty
  // table gives 0.
  int32_t reach = 0;
  for (const CVBallPixel& p : table) reach = std::max({reach, std::abs(p.dx), std::abs(p.dy)});
  return reach;
}

}  // namespace

// Repeats the tests and the centring of DrawListImage, so the two must change together. Right and
// bottom are exclusive: a 33 pixel wide image centred on x = 100 covers 84 up to, but not
// including, 117.
ZGRect CVGameplay::ListImageArea(const CVImageList& list, int32_t index, int32_t x, int32_t y,
                                 bool centred) const {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
  const CVListImage& image = list[static_cast<size_t>(index)];
  if (image.handle == kNoImage) return {};
  if (centred) {
    x -= image.width / 2;
    y -= image.height / 2;
  }
  return {x, x + image.width, y, y + image.height};
}

// Cell value v shows brick image v - 1. Zero and negative cells draw nothing, so they have no
// area, just as DrawBricks skips them.
ZGRect CVGameplay::BrickArea(int32_t column, int32_t row, int32_t value) const {
  if (!set_ || value <= 0) return {};
  return ListImageArea(set_->brickImages, value - 1, set_->CellLeft(column), set_->CellTop(row),
                       false);
}

// Must cover what DrawObject paints for the same object, with the position truncated the same way.
// A pixel painted outside this area could stay on the screen once the object moves on.
ZGRect CVGameplay::ObjectArea(const CVPlayObject& o) const {
  const int32_t x = static_cast<int32_t>(o.x);
  const int32_t y = static_cast<int32_t>(o.y);
  switch (o.kind) {
    case kObjPaddle: {
      ZGRect area;
      if (o.image >= 0 && static_cast<size_t>(o.image) < paddleImages_.size()) {
        const CVListImage& image = paddleImages_[static_cast<size_t>(o.image)];
        // A picture taller than picture 0 is shifted up by the difference, so their lower edges
        // line up: with heights 20 and 28 it starts 8 pixels higher.
        const int32_t hotY = image.height - paddleImages_[0].height;
        area = ListImageArea(paddleImages_, o.image, x - image.width / 2, y - hotY, false);
      }
      if (ballHeld_ != 0 || catchGuard_ != 0) {
        // The arcs over a paddle that holds the ball, with their glow.
        const float span = 0.92f * paddleHalfWidth_;
        const int32_t py = static_cast<int32_t>(paddleY_);
        area =
            BoundingRect(area, ZGRect{static_cast<int32_t>(paddleX_ - span) - 2,
                                      static_cast<int32_t>(paddleX_ + span) + 3, py - 22, py - 7});
      }
      return area;
    }
    case kObjBall: {
      if (!ballImages_) return {};
      const int32_t size = std::clamp(o.param, 0, 2);
      const int32_t variant = fireOrIce_ ? (ice_ ? CVBallImages::kIce : CVBallImages::kFire)
                                         : (blitz_ ? CVBallImages::kBlitz : CVBallImages::kNormal);
      const int32_t n = BallImageSide(size);
      // The pixels the refraction reads are repainted too, so the ball bends this frame's
      // picture, not the last one's.
      const int32_t reach =
          fireOrIce_
              ? 0
              : BallReach(
                    ballImages_->tables[static_cast<size_t>(variant)][static_cast<size_t>(size)]);
      // With n = 20, x = 100 and a reach of 5, the ball covers 90 to 110 and the area 85 to 115.
      const int32_t left = x - n / 2, top = y - n / 2;
      return {left - reach, left + n + reach, top - reach, top + n + reach};
    }
    case kObjCapsule:
      return ListImageArea(powerUpImages_, o.param - 1, x, y, true);
    case kObjLaser:
      return {x - 1, x + 2, y - 8, y + 9};
    case kObjDebris:
      return set_ ? ListImageArea(set_->brickImages, o.image, x, y, false) : ZGRect{};
    case kObjSpark:
      return {x - 1, x + 2, y - 1, y + 2};
    case kObjExplosion:
      if (o.param != 0 || !set_) return {};
      return ListImageArea(ice_ ? iceImages_ : fireImages_, o.image, CellCentreX(x), CellCentreY(y),
                           true);
    case kObjLightning: {
      if (!set_) return {};
      const int32_t cx = CellCentreX(x), cy = CellCentreY(y);
      // The jitter in DrawLightning stays within 75 pixels and the glow adds one. The area starts
      // at 0 because the bolts come down from the top of the screen.
      return {cx - kBoltReach, cx + kBoltReach + 1, 0, cy + 2};
    }
    default:
      return {};
  }
}

// Call it before Draw: it compares the present state with what RememberDrawnFrame kept, and
// changesMarked_ tells Draw not to add the whole screen.
void CVGameplay::MarkChangedAreas() const {
  ZGScreen2D* screen = devices_.screen;
  if (!screen || !screen->IsCreated()) return;
  changesMarked_ = true;
  const int mode = devices_.media ? devices_.media->BackgroundMode() : 0;
  // A difference in one of these can touch the whole picture. The size tests also keep
  // drawn_.cells[i] below within its bounds.
  if (!drawn_.valid || drawn_.set != set_ || drawn_.background != working_.background ||
      drawn_.backgroundMode != mode || drawn_.columns != working_.columns ||
      drawn_.rows != working_.rows || drawn_.cells.size() != working_.cells.size()) {
    screen->AddDirtyRect(ZGRect{0, screen->GetWidth(), 0, screen->GetHeight()}, false);
    return;
  }
  for (int32_t c = 0; c < static_cast<int32_t>(working_.columns); ++c) {
    for (int32_t r = 0; r < static_cast<int32_t>(working_.rows); ++r) {
      const size_t i = static_cast<size_t>(c) * working_.rows + static_cast<size_t>(r);
      const int32_t before = drawn_.cells[i], now = working_.cells[i];
      if (before == now) continue;
      screen->AddDirtyRect(BoundingRect(BrickArea(c, r, before), BrickArea(c, r, now)), false);
    }
  }
  // The old areas are needed as well as the new ones, or a moved or vanished object would leave
  // its last picture behind.
  for (const ZGRect& area : drawn_.objects) screen->AddDirtyRect(area, false);
  for (const CVPlayObject& o : objects_) {
    if (o.dead == 0) screen->AddDirtyRect(ObjectArea(o), false);
  }
  MarkChangedExtras(*screen);
}

// Keeps areas, not objects, since an area also depends on state such as ice_ or ballHeld_ that may
// differ by the next frame.
void CVGameplay::RememberDrawnFrame() const {
  drawn_.valid = true;
  drawn_.set = set_;
  drawn_.background = working_.background;
  drawn_.backgroundMode = devices_.media ? devices_.media->BackgroundMode() : 0;
  drawn_.columns = working_.columns;
  drawn_.rows = working_.rows;
  drawn_.cells = working_.cells;
  drawn_.objects.clear();
  for (const CVPlayObject& o : objects_) {
    if (o.dead != 0) continue;
    const ZGRect area = ObjectArea(o);
    if (!area.IsEmpty()) drawn_.objects.push_back(area);
  }
}
