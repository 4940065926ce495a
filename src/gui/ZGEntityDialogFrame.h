/*
 * Declares the decoration drawn around a dialog, in two kinds: one of flat colours and one of
 * border pictures. A type object holds the settings and creates the frame entities, which get back
 * to it through FrameType. GetClientOffset tells where the dialog's content begins inside the
 * frame, and GetExtraWidth and GetExtraHeight tell how much the frame adds around it. A message
 * box adds those two to its content size, so the three answers have to agree with what Draw
 * paints.
 */
#pragma once
#include <memory>
#include <string>

#include "gfx/ZGImage.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "util/ZGEntityRef.h"

class ZGEntityDialogBox;
struct ZGImageEntry;

// The decoration of a dialog: the title bar with its text, the close box, the border.
class ZGEntityDialogFrameType : public ZGEntity2DGUIElementType {
 public:
  ZGEntityDialogFrameType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  bool IsA(uint32_t kind) const override {
    return kind == kKindDialogFrame || ZGEntity2DGUIElementType::IsA(kind);
  }

  bool hasTitle = false;
  int32_t titleHeight = 12;
  ZGPoint titleOffset{3, 3};
  ZGEntityRef titleTextRef;
  // Face, highlight and shadow start out as one colour, with an alpha of 224 out of 255, about 88
  // percent opaque.
  ZGColor face = ZGColor::FromRGBA(24, 187, 255, 224);
  ZGColor highlight = ZGColor::FromRGBA(24, 187, 255, 224);
  ZGColor shadow = ZGColor::FromRGBA(24, 187, 255, 224);
  bool sysClose = true;
};

class ZGEntityDialogFrame : public ZGEntity2DGUIElement {
 public:
  explicit ZGEntityDialogFrame(ZGEntityBaseType* type);
  ~ZGEntityDialogFrame() override;

  int Think(float elapsed) override;
  void SetPosition(ZGPoint point) override;
  void SetRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Invalidate() override;

  virtual int MouseUp(ZGPoint point, int32_t button);
  virtual int MouseDown(ZGPoint point, int32_t button);
  virtual void SetTitle(const std::string& title);
  virtual ZGPoint GetClientOffset() const;
  // The plain frame adds nothing to the content; the vector and image frames override both sizes.
  virtual int32_t GetExtraWidth() const { return 0; }
  virtual int32_t GetExtraHeight() const { return 0; }

  void SetOwner(ZGEntityDialogBox* owner) { owner_ = owner; }
  const std::string& GetTitle() const { return title_; }
  ZGEntity2DGUIElement* TitleText() const { return titleText_.get(); }
  ZGRect CloseBoxRect() const;
  bool IsCloseBoxHovered() const { return closeHover_; }

 protected:
  ZGEntityDialogFrameType* FrameType() const;
  // The title bar and close box both frame kinds draw (closeFace is the close box's face).
  void DrawTitleBar(bool barFilled, ZGColor closeFace);

  // A plain pointer, null until SetOwner is called.
  ZGEntityDialogBox* owner_ = nullptr;
  std::string title_;
  // Held by the frame itself, so the pointer from TitleText() dies with the frame and is null
  // while there is no title element.
  std::unique_ptr<ZGEntity2DGUIElement> titleText_;
  bool closeHover_ = false;
};

// Flat colours and bevels ("ZGVectorFrame").
class ZGEntityVectorFrameType : public ZGEntityDialogFrameType {
 public:
  ZGEntityVectorFrameType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
};

class ZGEntityVectorFrame : public ZGEntityDialogFrame {
 public:
  using ZGEntityDialogFrame::ZGEntityDialogFrame;
  int Draw() override;
  ZGPoint GetClientOffset() const override;
  // This is the whole addition to the width, since a message box adds it once: content 200 wide
  // gives a box 220 wide.
  int32_t GetExtraWidth() const override { return 20; }
  int32_t GetExtraHeight() const override;
};

// Tiled border pictures ("ZGImageFrame").
class ZGEntityImageFrameType : public ZGEntityDialogFrameType {
 public:
  enum Piece {
    kBackground,
    kTitle,
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight,
    kTop,
    kLeft,
    kRight,
    kBottom,
    // Stays last: its value, 10, sizes both images and entries_, so a piece added before it gets a
    // slot in each.
    kPieceCount
  };
  ZGEntityImageFrameType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~ZGEntityImageFrameType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;

  ZGImageHandle Handle(Piece piece) const;
  int32_t Width(Piece piece) const;
  int32_t Height(Piece piece) const;

  std::string images[kPieceCount];

 private:
  ZGImageEntry* entries_[kPieceCount] = {};
};

class ZGEntityImageFrame : public ZGEntityDialogFrame {
 public:
  explicit ZGEntityImageFrame(ZGEntityBaseType* type);
  int Draw() override;
  ZGPoint GetClientOffset() const override;
  int32_t GetExtraWidth() const override { return 20; }
  int32_t GetExtraHeight() const override;
};
