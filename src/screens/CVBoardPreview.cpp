/*
 * Keeps two 640x480 pictures, the one shown before and the one shown now, and turns from one to
 * the other line by line. Show swaps the pictures and renders the new set, Think advances one
 * angle per screen line, and Draw scales and mixes both pictures according to those angles. A line
 * at kFlipHalfTurn has finished turning, and animating_ stays set until the last line gets there.
 */
#include "screens/CVBoardPreview.h"

#include <algorithm>

#include "files/ZGDefinitionBlock.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVPlayMedia.h"
#include "gfx/ZGScreen2D.h"
#include "screens/PreviewFlip.h"
#include "settings/CVSettings.h"

CVBoardPreviewType::CVBoardPreviewType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  if (!block) return;
  if (block->FindKey("Width")) block->GetInt(width);
  if (block->FindKey("Height")) block->GetInt(height);
  // The element may not be larger than the picture it is scaled from, and a negative size becomes
  // 0, for which Draw does nothing.
  width = std::clamp(width, 0, CVBoardPreview::kPictureW);
  height = std::clamp(height, 0, CVBoardPreview::kPictureH);
}

ZGEntityBase* CVBoardPreviewType::CreateEntity() {
  return new CVBoardPreview(this);
}

CVBoardPreview::CVBoardPreview(ZGEntityBaseType* type)
    : ZGEntity2DGUIElement(type),
      old_(size_t(kPictureW) * kPictureH, 0),
      new_(size_t(kPictureW) * kPictureH, 0) {
  const CVBoardPreviewType* t = PreviewType();
  const int32_t w = t ? t->width : 256, h = t ? t->height : 192;
  SetSize(w, h);
  // One angle per element line. Draw indexes this by line up to height_, so the two sizes must
  // stay equal.
  angles_.assign(static_cast<size_t>(h), kFlipHalfTurn);
}

CVBoardPreviewType* CVBoardPreview::PreviewType() const {
  return dynamic_cast<CVBoardPreviewType*>(GetType());
}

void CVBoardPreview::Show(int32_t setIndex) {
  // The create-game scene calls this on each Think, so an unchanged index must neither render
  // again nor restart the turn.
  if (setIndex == shown_) return;
  CVBoardPreviewType* t = PreviewType();
  if (t) t->wiring.FillGaps();
  CVGameState* state = t ? t->wiring.state : nullptr;
  previous_ = shown_;
  shown_ = setIndex;
  Invalidate();
  // An index outside the list counts as "none": both pictures go black at once, without a turn,
  // and shown_ becomes -1 whatever index was asked for.
  if (!state || setIndex < 0 || static_cast<size_t>(setIndex) >= state->boardSets.size()) {
    shown_ = -1;
    std::fill(old_.begin(), old_.end(), 0);
    std::fill(new_.begin(), new_.end(), 0);
    animating_ = false;
    std::fill(angles_.begin(), angles_.end(), kFlipHalfTurn);
    return;
  }
  CVBoardSet& set = *state->boardSets[static_cast<size_t>(setIndex)];
  // The set's images are needed just while Render copies their pixels. A set that was already
  // cached is in use elsewhere and keeps its images; one cached here is released again.
  const bool wasCached = set.IsCached();
  set.Cache(t->wiring.media);
  // The swap must come before Render, which overwrites new_: the picture shown so far becomes the
  // one to turn away from.
  old_.swap(new_);
  Render(set);
  if (!wasCached) set.Release();
  const auto h = static_cast<int32_t>(angles_.size());
  for (int32_t i = 0; i < h; ++i) angles_[static_cast<size_t>(i)] = InitialFlipAngle(i, h);
  animating_ = true;
}

void CVBoardPreview::CopyImage(int32_t handle, int32_t x, int32_t y, bool colorKey) {
  CVBoardPreviewType* t = PreviewType();
  ZGScreen2D* screen = t ? t->wiring.screen : nullptr;
  ZGImage* image = nullptr;
  if (!screen || handle < 0 || !screen->GetImage(handle, image) || !image) return;
  const auto w = static_cast<int32_t>(image->width), h = static_cast<int32_t>(image->height);
  for (int32_t row = 0; row < h; ++row) {
    // Pixels outside the picture are skipped one by one, so an image may hang over any edge.
    const int32_t ty = y + row;
    if (ty < 0 || ty >= kPictureH) continue;
    for (int32_t col = 0; col < w; ++col) {
      const int32_t tx = x + col;
      if (tx < 0 || tx >= kPictureW) continue;
      const uint16_t p = image->pixels[size_t(row) * size_t(w) + size_t(col)];
      // With colorKey set, pixel value 0 is transparent and leaves what lies beneath.
      if (colorKey && p == 0) continue;
      new_[size_t(ty) * kPictureW + size_t(tx)] = p;
    }
  }
}

void CVBoardPreview::Render(CVBoardSet& set) {
  std::fill(new_.begin(), new_.end(), 0);
  if (set.boards.empty()) return;
  const CVBoard& board = set.boards.front();
  CVBoardPreviewType* t = PreviewType();
  int mode = 0;
  if (t && t->wiring.media)
    mode = t->wiring.media->BackgroundMode();
  else if (t && t->wiring.settings)
    mode = t->wiring.settings->backgroundMode;
  const int32_t bg = board.background;
  // The background goes first so that the bricks land on top. Mode 2 leaves it black.
  if (mode != 2 && bg >= 0 && static_cast<size_t>(bg) < set.backgroundImages.size())
    CopyImage(set.backgroundImages[static_cast<size_t>(bg)].handle, 0, 0, false);
  // Cell values count from 1, with 0 for an empty cell: value 3 uses brickImages[2]. Values beyond
  // the list draw nothing.
  auto brick = [&](int32_t c, int32_t r, int32_t v) {
    if (v <= 0 || static_cast<size_t>(v - 1) >= set.brickImages.size()) return false;
    CopyImage(set.brickImages[static_cast<size_t>(v - 1)].handle, set.CellLeft(c), set.CellTop(r),
              true);
    return true;
  };
  const auto columns = static_cast<int32_t>(board.columns), rows = static_cast<int32_t>(board.rows);
  bool upperDrawn = false;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t v = board.At(c, r);
      // A brick counts as drawn when its value names a brick, pictures or not.
      if (v > 0 && r < 10) upperDrawn = true;
      brick(c, r, v);
    }
  // A board with nothing in its top ten rows gets the lower ten mirrored into them: row 0 shows
  // row 19 and row 9 shows row 10. Fewer than 20 rows could not supply row 19.
  if (upperDrawn || rows < 20) return;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < 10; ++r) brick(c, r, board.At(c, 19 - r));
}

int CVBoardPreview::Think(float elapsed) {
  ZGEntity2DGUIElement::Think(elapsed);
  if (!animating_) return 1;
  for (float& angle : angles_)
    if (angle < kFlipHalfTurn) angle += elapsed * kFlipSpeed;
  // The last line decides when the turn is over. Setting all angles to the exact end value also
  // removes any overshoot from the final step.
  if (angles_.empty() || angles_.back() >= kFlipHalfTurn) {
    animating_ = false;
    std::fill(angles_.begin(), angles_.end(), kFlipHalfTurn);
  }
  Invalidate();
  return 1;
}

void CVBoardPreview::Invalidate() {
  MarkDirty(x_, y_, width_, height_);
}

int CVBoardPreview::Draw() {
  ZGScreen2D* screen = Screen();
  if (!screen || !IsVisible() || width_ <= 0 || height_ <= 0) return 1;
  // The lines are composed here and drawn through the screen, which keeps them inside the
  // areas being redrawn (a dialog over the preview stays on top).
  frame_.resize(size_t(width_) * size_t(height_));
  for (int32_t i = 0; i < height_; ++i) {
    const size_t sourceRow = size_t(i) * kPictureH / size_t(height_);
    const float angle = animating_ ? angles_[static_cast<size_t>(i)] : kFlipHalfTurn;
    ComposePreviewLine(old_.data() + sourceRow * kPictureW, new_.data() + sourceRow * kPictureW,
                       angle, width_, kPictureW, frame_.data() + size_t(i) * size_t(width_));
  }
  ZGRawSurface surface;
  surface.pixels = frame_.data();
  surface.width = width_;
  surface.height = height_;
  screen->BlitSurface(surface, x_, y_, 0, 0, width_, height_, false);
  return 1;
}
