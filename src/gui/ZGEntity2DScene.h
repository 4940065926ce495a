#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "entity/ZGEntityBase.h"
#include "gui/ZGGuiProperties.h"
#include "util/ZGEntityRef.h"
#include "util/ZGGeometry.h"

class ZGDefinitionBlock;
class ZGEntity2DGUIElement;
class ZGEntity2DGUIFont;
class ZGEntityDialogBox;
class ZGEntity2DScene;

// One placed element of a scene: where it goes, when it is drawn and the live instance
// (null until the scene type loads, or when the reference does not resolve).
struct ZGSceneEntry {
  int32_t priority = 0;
  int32_t x = 0;
  int32_t y = 0;
  std::unique_ptr<ZGEntity2DGUIElement> instance;
  ZGEntityRef ref;
};

// Elements drawn at this priority and above come in the second pass (DrawTop).
constexpr int32_t kTopPriority = 500;
constexpr int32_t kMaxPriority = 999;
constexpr int32_t kMaxNumberedElements = 64;

// Dialog results.
enum : int32_t {
  kDialogClosed = 0,
  kDialogOK = 1,
  kDialogYes = 2,
  kDialogNo = 3,
  kDialogCancel = 4,
  kDialogTimedOut = 99,
};
// Message-box button sets.
enum : uint32_t { kButtonsOK = 1, kButtonsYes = 2, kButtonsNo = 4, kButtonsCancel = 8 };

// Decides whether a dialog may close (true) once it has a result.
using ZGDialogCloseCallback = std::function<bool(ZGEntityDialogBox& box)>;

// The definition of a screen: its placed elements, the cursor, the tool-tip text, the
// message box it shows and the transition it hands over with.
class ZGEntity2DSceneType : public ZGEntityBaseType {
 public:
  ZGEntity2DSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~ZGEntity2DSceneType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindScene || ZGEntityBaseType::IsA(kind);
  }

  // Reads prefix + "Ent", "EntPos" and "EntPriority" and appends the entry (derived types
  // call it in their constructors for each element they need by name).
  ZGSceneEntry* AddNamedElement(const std::string& prefix, ZGDefinitionBlock* block);
  ZGSceneEntry* AddEntry(const ZGEntityRef& ref, int32_t x, int32_t y, int32_t priority);

  const std::vector<std::unique_ptr<ZGSceneEntry>>& Entries() const { return entries_; }
  ZGEntity2DGUIElement* Cursor() const { return cursor_.get(); }
  ZGEntity2DGUIElement* ToolTipText() const { return toolTipText_.get(); }

  ZGEntityRef cursorRef;
  ZGPoint cursorPos;
  int32_t cursorMoveTimeOut = 0;
  ZGEntityRef messageBoxRef{"ZGMessageBox", "messagebox"};
  ZGEntityRef toolTipTextRef;
  ZGColor toolTipBackground = ZGColor::FromRGBA(64, 96, 180, 255);
  int32_t transType = -1;

 private:
  std::vector<std::unique_ptr<ZGSceneEntry>> entries_;
  std::unique_ptr<ZGEntity2DGUIElement> cursor_;
  std::unique_ptr<ZGEntity2DGUIElement> toolTipText_;
};

// One screen of the game. The frame loop holds exactly one current scene, passes it the
// input events of every frame and then lets it think and draw. It keeps a stack of open
// dialogs with modal input capture, the tool tip and the cursor. The input operations
// return 1 when something took the event.
class ZGEntity2DScene : public ZGEntityBase {
 public:
  // The scene loads its type as it is made.
  explicit ZGEntity2DScene(ZGEntityBaseType* type);
  ~ZGEntity2DScene() override;

  int Think(float elapsed) override;
  int Draw() override;
  // Draws the elements of priority 500 and above.
  virtual int DrawTop();
  virtual int MouseUp(ZGPoint point, int32_t button);
  virtual int AuxInput(int32_t a, int32_t b);
  virtual int MouseDown(ZGPoint point, int32_t button);
  virtual int MouseWheel(int32_t delta);
  // Scenes that answer the right button say so; the others never see it (their clicks
  // mean the left button whatever button came).
  virtual bool WantsRightButton() const { return false; }
  virtual int KeyPress(int32_t key);
  virtual int AuxInput2(int32_t value);
  virtual int SetCursorFrame(int32_t frame);
  virtual int SetCursorVisible(bool visible);
  // Takes the box; the newest dialog goes on top. An empty callback lets `context` (or
  // this scene) decide through OnDialogClosed.
  virtual void AddDialog(int32_t id, std::unique_ptr<ZGEntityDialogBox> box,
                         ZGDialogCloseCallback callback, ZGEntity2DScene* context, bool modal);
  // A dialog has a result; true lets it close.
  virtual bool OnDialogClosed(ZGEntityDialogBox& box);

  // The font the frame-rate readout uses: the tool-tip text's font; null without one.
  virtual ZGEntity2DGUIFont* GetDefaultFont();

  // A modal message box made from the type's "MessageBoxEnt", centred on the screen; null
  // when that reference does not resolve.
  ZGEntityDialogBox* ShowMessageBox(const std::string& text, int32_t id, uint32_t buttons,
                                    ZGDialogCloseCallback callback = {},
                                    ZGEntity2DScene* context = nullptr);
  // The same, closing itself with 99 after timeOut milliseconds.
  ZGEntityDialogBox* ShowTimedMessageBox(const std::string& text, int32_t timeOut, int32_t id,
                                         uint32_t buttons, ZGDialogCloseCallback callback = {},
                                         ZGEntity2DScene* context = nullptr);
  // Runs the box's callback; unless it refuses, the box leaves the open list and is
  // deleted at the start of the next Think.
  void CloseDialog(ZGEntityDialogBox* box);
  void CloseAllDialogs(int32_t result);
  // The scene inside the first open dialog scene (oldest first) whose type answers kind.
  ZGEntity2DScene* FindDialogScene(uint32_t kind);
  // Shows (or keeps alive) the tool tip of an element at x, y.
  void ShowToolTip(ZGEntity2DGUIElement* element, int32_t x, int32_t y, const std::string& text);

  static bool ClickEntry(ZGSceneEntry* entry, ZGPoint point);
  // Offers a click to the visible, enabled elements from the topmost down (the reverse of
  // the drawing order) and stops at the first that takes it: the element the player sees
  // under the pointer answers, not a backdrop drawn beneath it.
  bool ClickTopElement(ZGPoint point);
  // Feeds one key into an entry's text (bounded by maxLength) and reads the text back.
  static void TypeIntoEntry(ZGSceneEntry* entry, int32_t key, std::string& text, int32_t maxLength);

  ZGEntity2DSceneType* SceneType() const;
  void SetHostDialog(ZGEntityDialogBox* host) { host_ = host; }
  ZGEntityDialogBox* GetHostDialog() const { return host_; }
  bool IsModal() const { return modal_; }
  size_t OpenDialogCount() const { return open_.size(); }
  size_t ClosedDialogCount() const { return closed_.size(); }
  // Newest first.
  ZGEntityDialogBox* OpenDialog(size_t index) const;
  bool IsToolTipShown() const { return current_ != nullptr; }
  float ToolTipAlpha() const;
  ZGRect ToolTipRect() const;
  bool IsCursorShown() const { return cursorShown_; }

 protected:
  // Draws the elements of one pass (below 500, or 500 and above).
  void DrawEntries(bool top);
  // Keeps this frame's dirty parts apart rather than joining them into one box around all
  // of them, after marking the whole of every visible element that a part touches: for a
  // scene that repaints each part under its elements itself, so that no element is drawn
  // again over pixels nobody repainted. `overlays` are areas the scene draws over the field
  // with see-through pixels, marked whole in the same way. It holds for the next Draw only.
  void KeepDirtyPartsApart(std::span<const ZGRect> overlays = {});

 private:
  struct ToolTip {
    ZGEntity2DGUIElement* element = nullptr;
    ZGRect rect;
    float alpha = 0.0f;
    float life = 305.0f;
    std::string text;
  };
  bool IsOpen(const ZGEntityDialogBox* box) const;
  // Offers an event to the dialogs as the routing rules say.
  int Route(const std::function<int(ZGEntityDialogBox&)>& hook);
  void LayOutToolTip(ToolTip& tip, int32_t x, int32_t y);
  void MarkDirty(const ZGRect& rect) const;

  std::vector<std::unique_ptr<ZGEntityDialogBox>> open_;  // newest first
  std::vector<std::unique_ptr<ZGEntityDialogBox>> closed_;
  bool modal_ = false;
  std::unique_ptr<ToolTip> current_;
  std::unique_ptr<ToolTip> fading_;
  ZGPoint cursorLast_{-100000, -100000};
  float mouseIdle_ = 0.0f;
  bool cursorShown_ = false;
  bool keepDirtyPartsApart_ = false;
  ZGEntityDialogBox* host_ = nullptr;
};
