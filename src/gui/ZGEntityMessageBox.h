#pragma once
#include <memory>
#include <string>

#include "gui/ZGEntityDialogBox.h"

// A dialog with a text and up to four standard buttons (OK, Yes, No, Cancel).
class ZGEntityMessageBoxType : public ZGEntityDialogBoxType {
 public:
  enum Part { kText, kOK, kYes, kNo, kCancel, kPartCount };
  ZGEntityMessageBoxType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~ZGEntityMessageBoxType() override;
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindMessageBox || ZGEntityDialogBoxType::IsA(kind);
  }

  ZGEntityRef partRefs[kPartCount];
};

class ZGEntityMessageBox : public ZGEntityDialogBox {
 public:
  explicit ZGEntityMessageBox(ZGEntityBaseType* type);

  void SetText(const std::string& text);
  const std::string& GetText() const { return text_; }
  void SetButtons(uint32_t buttons);
  void SetSize(int32_t width, int32_t height) override;
  int Think(float elapsed) override;
  int Draw() override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  bool IsShown(int part) const { return shown_[part]; }
  // The box's own text or button (null when its reference does not resolve). Every box
  // makes its own parts, so two open boxes of one type never show each other's text.
  ZGEntity2DGUIElement* PartAt(int part) const { return parts_[part].get(); }
  // A part's place on the screen.
  ZGPoint PartPosition(int part) const;

 private:
  ZGEntityMessageBoxType* MessageType() const;
  void MakeParts();
  void SizeBox();
  void PlacePart(int part);

  std::unique_ptr<ZGEntity2DGUIElement> parts_[ZGEntityMessageBoxType::kPartCount];
  std::string text_;
  int32_t textWidth_ = 0;
  int32_t textHeight_ = 0;
  // Includes the gap of 10 above the buttons.
  int32_t buttonsHeight_ = 0;
  int32_t buttonsWidth_ = 0;
  bool shown_[ZGEntityMessageBoxType::kPartCount] = {};
  // Offsets from the client area, not screen positions, so they stay right when the box moves.
  ZGPoint partPos_[ZGEntityMessageBoxType::kPartCount] = {};
};
