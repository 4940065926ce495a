#pragma once
#include <memory>
#include <string>

#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "util/ZGEntityRef.h"

class ZGEntityDialogFrame;

// A movable window over a scene: a frame, a title, an optional countdown that closes it.
class ZGEntityDialogBoxType : public ZGEntity2DGUIElementType {
 public:
  ZGEntityDialogBoxType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindDialogBox || ZGEntity2DGUIElementType::IsA(kind);
  }

  ZGEntityRef frameRef;
  int32_t width = 64;
  int32_t height = 64;
  std::string title;
  float timeOut = 0.0f;
};

class ZGEntityDialogBox : public ZGEntity2DGUIElement {
 public:
  explicit ZGEntityDialogBox(ZGEntityBaseType* type);
  ~ZGEntityDialogBox() override;

  int Think(float elapsed) override;
  int Draw() override;
  void SetPosition(ZGPoint point) override;
  void SetSize(int32_t width, int32_t height) override;
  void SetRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Invalidate() override;

  // The input hooks the owner scene routes; 1 takes the event.
  virtual int MouseUp(ZGPoint point, int32_t button);
  virtual int AuxInput(int32_t, int32_t) { return 1; }
  virtual int MouseDown(ZGPoint point, int32_t button);
  virtual int MouseWheel(int32_t) { return 1; }
  virtual int KeyPress(int32_t key);
  virtual int AuxInput2(int32_t) { return 0; }

  // Stores the result and asks the owner to close the box.
  void Close(int32_t result);
  // Set by the owner scene's AddDialog.
  void Attach(ZGEntity2DScene* owner, int32_t id, ZGDialogCloseCallback callback,
              ZGEntity2DScene* context);
  // Runs the close callback (or the default); true lets the box close.
  bool RunCloseCallback();

  void StartDrag(ZGPoint grab) {
    dragging_ = true;
    grab_ = grab;
  }
  void StopDrag() { dragging_ = false; }
  bool IsDragging() const { return dragging_; }
  bool IsTimed() const { return timed_; }
  // Stops a countdown for good and puts the plain title back.
  void StopCountdown();
  // A timed box closes itself after `ms`.
  void SetTimeOut(float ms);
  int32_t GetResult() const { return result_; }
  int32_t GetDialogId() const { return id_; }
  ZGEntity2DScene* GetOwner() const { return owner_; }
  ZGEntityDialogFrame* GetFrame() const { return frame_.get(); }
  // Where content starts inside the frame ((0, 0) without a frame).
  ZGPoint ClientOffset() const;
  std::string GetTitle() const;
  bool ContainsStrictly(ZGPoint p) const {
    return x_ < p.x && p.x < x_ + width_ && y_ < p.y && p.y < y_ + height_;
  }

 protected:
  ZGEntityDialogBoxType* DialogType() const;

  std::unique_ptr<ZGEntityDialogFrame> frame_;

 private:
  ZGEntity2DScene* owner_ = nullptr;
  bool dragging_ = false;
  ZGPoint grab_;
  int32_t result_ = 0;
  int32_t id_ = 0;
  float remaining_ = 0.0f;
  bool timed_ = false;
  int32_t shownSeconds_ = -1;
  ZGDialogCloseCallback callback_;
  ZGEntity2DScene* context_ = nullptr;
  bool inCallback_ = false;
};
