/*
 * Lays out a text over a row of buttons in a dialog and turns a click or key into the dialog's
 * result. SetText and SetButtons each measure their parts and call SizeBox, which adds the frame
 * and calls SetSize; that stores the places of the parts relative to the client area. Think, Draw
 * and MouseUp turn those places into screen positions just before using a part, so the parts
 * follow the box when it moves. A part that did not resolve is null and is skipped.
 */
#include "gui/ZGEntityMessageBox.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gui/ZGEntityDialogFrame.h"

ZGEntityMessageBoxType::ZGEntityMessageBoxType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntityDialogBoxType(block, registry) {
  if (!block) return;
  // The keys stand in the order of the Part enum, because the index of a key is also the index of
  // its reference.
  static const char* const kKeys[kPartCount] = {"TextEnt", "OKButtonEnt", "YesButtonEnt",
                                                "NoButtonEnt", "CancelButtonEnt"};
  for (int i = 0; i < kPartCount; ++i)
    if (block->FindKey(kKeys[i])) ReadEntityRef(*block, registry, partRefs[i]);
}

ZGEntityMessageBoxType::~ZGEntityMessageBoxType() = default;

ZGEntityBase* ZGEntityMessageBoxType::CreateEntity() {
  return new ZGEntityMessageBox(this);
}

ZGEntityMessageBox::ZGEntityMessageBox(ZGEntityBaseType* type) : ZGEntityDialogBox(type) {
  MakeParts();
}

ZGEntityMessageBoxType* ZGEntityMessageBox::MessageType() const {
  return dynamic_cast<ZGEntityMessageBoxType*>(GetType());
}

void ZGEntityMessageBox::MakeParts() {
  ZGEntityMessageBoxType* type = MessageType();
  ZGEntityRegistry* registry = type ? type->GetRegistry() : nullptr;
  if (!registry) return;
  for (int i = 0; i < ZGEntityMessageBoxType::kPartCount; ++i)
    parts_[i] = registry->Create<ZGEntity2DGUIElement>(type->partRefs[i], kKindElement);
}

void ZGEntityMessageBox::SetText(const std::string& text) {
  text_ = text;
  shown_[ZGEntityMessageBoxType::kText] = true;
  if (ZGEntity2DGUIElement* part = PartAt(ZGEntityMessageBoxType::kText)) {
    part->SetString(kPropText, text);
    // Wrapped text is measured after it is wrapped again for the new words.
    part->Think(0.0f);
    uint32_t w = 0, h = 0;
    part->GetUInt(kPropTextWidth, w);
    part->GetUInt(kPropTextHeight, h);
    textWidth_ = static_cast<int32_t>(w);
    textHeight_ = static_cast<int32_t>(h);
  }
  SizeBox();
}

void ZGEntityMessageBox::SetButtons(uint32_t buttons) {
  using T = ZGEntityMessageBoxType;
  shown_[T::kOK] = (buttons & kButtonsOK) != 0;
  shown_[T::kYes] = (buttons & kButtonsYes) != 0;
  shown_[T::kNo] = (buttons & kButtonsNo) != 0;
  shown_[T::kCancel] = (buttons & kButtonsCancel) != 0;
  if (buttons != 0) {
    buttonsHeight_ = 0;
    buttonsWidth_ = 0;
    bool any = false;
    for (int part = T::kOK; part <= T::kCancel; ++part) {
      ZGEntity2DGUIElement* button = PartAt(part);
      if (!shown_[part] || !button) continue;
      int32_t w = 0, h = 0;
      button->GetInt(kPropImageWidth, w);
      button->GetInt(kPropImageHeight, h);
      // The 10 is the gap above the row and between buttons. Two shown buttons 80 and 60 wide and
      // 24 high give a height of 34 and a width of 90 + 70 = 160, which becomes 150 without the
      // last gap.
      buttonsHeight_ = std::max(buttonsHeight_, h + 10);
      buttonsWidth_ += w + 10;
      any = true;
    }
    if (any) buttonsWidth_ -= 10;
  }
  SizeBox();
}

void ZGEntityMessageBox::SizeBox() {
  // A text of 200 by 30 over a button row of 150 by 34 asks for 200 by 64 before the frame's share
  // is added.
  const int32_t w = std::max(textWidth_, buttonsWidth_);
  const int32_t h = buttonsHeight_ + textHeight_;
  if (frame_)
    SetSize(w + frame_->GetExtraWidth(), frame_->GetExtraHeight() + h);
  else
    SetSize(w, h);
}

void ZGEntityMessageBox::SetSize(int32_t width, int32_t height) {
  using T = ZGEntityMessageBoxType;
  width = std::max(width, 150);
  height = std::max(height, 50);
  // The client offset is taken off x here and added again in PartPosition, which centres the parts
  // on the whole box and not on its client area; y stays counted from the client's top.
  const ZGPoint client = ClientOffset();
  partPos_[T::kText] = {width / 2 - client.x, 0};
  // In a box 200 wide with a client offset of 0, buttons of 80 and 60 start at (200 - 150) / 2 =
  // 25 and at 25 + 80 + 10 = 115.
  int32_t x = (width - buttonsWidth_) / 2 - client.x;
  for (int part = T::kOK; part <= T::kCancel; ++part) {
    ZGEntity2DGUIElement* button = PartAt(part);
    if (!shown_[part] || !button) continue;
    partPos_[part] = {x, textHeight_ + 10};
    int32_t w = 0;
    button->GetInt(kPropImageWidth, w);
    x += w + 10;
  }
  ZGEntityDialogBox::SetSize(width, height);
}

ZGPoint ZGEntityMessageBox::PartPosition(int part) const {
  const ZGPoint client = ClientOffset();
  return {x_ + partPos_[part].x + client.x, y_ + partPos_[part].y + client.y};
}

void ZGEntityMessageBox::PlacePart(int part) {
  if (ZGEntity2DGUIElement* element = PartAt(part)) element->SetPosition(PartPosition(part));
}

int ZGEntityMessageBox::Think(float elapsed) {
  // Hidden parts are placed and think too, unlike in Draw and MouseUp, which skip them.
  for (int part = 0; part < ZGEntityMessageBoxType::kPartCount; ++part) {
    ZGEntity2DGUIElement* element = PartAt(part);
    if (!element) continue;
    PlacePart(part);
    element->Think(elapsed);
  }
  return ZGEntityDialogBox::Think(elapsed);
}

int ZGEntityMessageBox::Draw() {
  ZGEntityDialogBox::Draw();
  for (int part = 0; part < ZGEntityMessageBoxType::kPartCount; ++part) {
    ZGEntity2DGUIElement* element = PartAt(part);
    if (!element || !shown_[part]) continue;
    PlacePart(part);
    element->SetAlpha(alpha_);
    element->Draw();
  }
  return 1;
}

int ZGEntityMessageBox::MouseUp(ZGPoint point, int32_t button) {
  // The buttons are tested against the current mouse position from the services; the event's own
  // point goes only to the box's handler.
  const ZGPoint mouse = Services().MousePosition();
  for (int part = ZGEntityMessageBoxType::kOK; part <= ZGEntityMessageBoxType::kCancel; ++part) {
    ZGEntity2DGUIElement* element = PartAt(part);
    if (!element || !shown_[part]) continue;
    PlacePart(part);
    if (element->Click(mouse)) {
      Close(part);  // the part numbers are the results
      // The box's own release still follows: it stops the countdown of a timed box whose
      // close was refused and ends a drag. A closed box is deleted only at the next frame.
      ZGEntityDialogBox::MouseUp(point, button);
      return 1;
    }
  }
  return ZGEntityDialogBox::MouseUp(point, button);
}

// Enter, N and Y work only while their button is shown, but Escape closes in either case, as a
// cancel or as a plain close. Other keys are swallowed: the result is 1 and the box's own KeyPress
// is not called.
int ZGEntityMessageBox::KeyPress(int32_t key) {
  using T = ZGEntityMessageBoxType;
  if (key == kGuiKeyEnter && shown_[T::kOK])
    Close(kDialogOK);
  else if (key == kGuiKeyEscape)
    Close(shown_[T::kCancel] ? kDialogCancel : kDialogClosed);
  else if ((key == 'N' || key == 'n') && shown_[T::kNo])
    Close(kDialogNo);
  else if ((key == 'Y' || key == 'y') && shown_[T::kYes])
    Close(kDialogYes);
  return 1;
}
