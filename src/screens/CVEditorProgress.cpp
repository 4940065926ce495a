/*
 * Shows how far the running clearability check has come. Think reads the proof from the session
 * and keeps a rounded share in shown_, asking for a redraw when it changes; Draw paints from
 * shown_ alone, with a negative value meaning no bar.
 */
#include "screens/CVEditorProgress.h"

#include <algorithm>

#include "files/ZGDefinitionBlock.h"
#include "gameplay/CVGameState.h"
#include "gfx/ZGScreen2D.h"
#include "screens/CVEditorSession.h"

CVEditorProgressType::CVEditorProgressType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  if (!block) return;
  if (block->FindKey("Width")) block->GetInt(width);
  if (block->FindKey("Height")) block->GetInt(height);
  // The lower limit of 1 keeps later sizes positive when the definition gives zero or less.
  width = std::clamp(width, 1, 640);
  height = std::clamp(height, 1, 480);
}

ZGEntityBase* CVEditorProgressType::CreateEntity() {
  return new CVEditorProgress(this);
}

CVEditorProgress::CVEditorProgress(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {
  const auto* t = dynamic_cast<CVEditorProgressType*>(type);
  if (t) wiring_ = t->wiring;
  SetSize(t ? t->width : 200, t ? t->height : 6);
}

void CVEditorProgress::Invalidate() {
  MarkDirty(x_, y_, width_, height_);
}

int CVEditorProgress::Think(float elapsed) {
  ZGEntity2DGUIElement::Think(elapsed);
  wiring_.FillGaps();
  const CVEditorSession* s = wiring_.state ? wiring_.state->editor.get() : nullptr;
  const float now = s && s->proof && !s->proof->Done() ? s->proof->Progress() : -1.0f;
  // Whole steps of the bar's pixels, so that a slow check redraws it only when it grows.
  const float step = 1.0f / static_cast<float>(std::max(width_, 1));
  // Rounds down to whole steps. At width 200 a step is 0.005, so 0.4567 becomes 91 steps, or
  // 0.455, and the bar waits for the next step before it is redrawn.
  const float kept = now < 0 ? -1.0f : static_cast<float>(static_cast<int>(now / step)) * step;
  if (kept != shown_) {
    shown_ = kept;
    Invalidate();
  }
  return 1;
}

int CVEditorProgress::Draw() {
  ZGScreen2D* screen = Screen();
  if (!screen || !IsVisible() || shown_ < 0) return 1;
  screen->FillRect({x_, x_ + width_, y_, y_ + height_}, ZGColor::FromRGBA(185, 120, 30));
  screen->FillRect({x_ + 1, x_ + width_ - 1, y_ + 1, y_ + height_ - 1},
                   ZGColor::FromRGBA(11, 16, 36));
  // The frame takes a pixel on either side: 0.455 of 198 fills 90 pixels.
  const int32_t filled = static_cast<int32_t>(shown_ * static_cast<float>(width_ - 2));
  if (filled > 0)
    screen->FillRect({x_ + 1, x_ + 1 + filled, y_ + 1, y_ + height_ - 1},
                     ZGColor::FromRGBA(242, 193, 78));
  return 1;
}
