/*
 * Runs a screen of GUI elements with dialogs, a cursor and tool tips above them. The type reads
 * element entries, and its Load sorts them by priority and creates the instances, which scenes of
 * that type share. Think runs before Draw: it updates elements and dialogs, moves the cursor, ages
 * the tips and marks changed areas. Draw then paints elements, top elements, dialogs, tip and
 * cursor in that order. Mouse and key input goes to open dialogs through Route, while
 * ClickTopElement serves the elements. open_ keeps the newest dialog first, and a closed one waits
 * in closed_ until the next Think.
 */
#include "gui/ZGEntity2DScene.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGDirtyParts.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntity2DGUIText.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGEntityMessageBox.h"

namespace {
// Life a tip gets back whenever ShowToolTip is called again for its element. Alpha follows life
// below 255, so 305 - 255 = 50 units pass after the last call before the fade begins.
constexpr float kToolTipLife = 305.0f;
// Opaque once faded in, so the text under the tip (a button's) never shows through it.
constexpr uint8_t kToolTipMaxAlpha = 255;
constexpr int32_t kToolTipMargin = 2;

// Caps the upper end only; a negative priority stays negative and sorts ahead of 0.
int32_t ClampPriority(int32_t priority) {
  return std::min(priority, kMaxPriority);
}
}  // namespace

// ---------------------------------------------------------------- type

ZGEntity2DSceneType::ZGEntity2DSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntityBaseType(&registry) {
  if (!block) return;
  int32_t count = 0;
  if (block->FindKey("NumGUIElements")) block->GetInt(count);
  // Only the upper end needs a limit, since a negative count just skips the loop.
  count = std::min(count, kMaxNumberedElements);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string prefix = "GUIElement" + std::to_string(i);
    ZGEntityRef ref;
    if (block->FindKey(prefix + "Ent")) ReadEntityRef(*block, registry, ref);
    int32_t pos[2] = {0, 0};
    if (block->FindKey(prefix + "Pos")) block->GetInts(pos, 2);
    int32_t priority = 0;
    if (block->FindKey(prefix + "Priority")) block->GetInt(priority);
    // An entry is added even when its keys are missing, with an empty reference, position 0,0 and
    // priority 0.
    AddEntry(ref, pos[0], pos[1], priority);
  }
  if (block->FindKey("CursorEnt")) ReadEntityRef(*block, registry, cursorRef);
  int32_t pos[2] = {0, 0};
  if (block->FindKey("CursorEntPos") && block->GetInts(pos, 2)) cursorPos = {pos[0], pos[1]};
  if (block->FindKey("CursorMoveTimeOut")) block->GetInt(cursorMoveTimeOut);
  if (block->FindKey("MessageBoxEnt")) ReadEntityRef(*block, registry, messageBoxRef);
  if (block->FindKey("ToolTipTextEnt")) ReadEntityRef(*block, registry, toolTipTextRef);
  if (block->FindKey("ToolTipBGCol")) block->GetColor(toolTipBackground);
  if (block->FindKey("TransType")) block->GetInt(transType);
}

ZGEntity2DSceneType::~ZGEntity2DSceneType() {
  // Virtual dispatch in a destructor would not reach a derived override, so the call names this
  // class's own Unload.
  ZGEntity2DSceneType::Unload();
}

ZGEntityBase* ZGEntity2DSceneType::CreateEntity() {
  return new ZGEntity2DScene(this);
}

// The returned pointer stays good while the entry is in entries_: the vector holds pointers, so
// growing it or sorting it in Load does not move the entry itself. The element is not created
// until Load runs.
ZGSceneEntry* ZGEntity2DSceneType::AddEntry(const ZGEntityRef& ref, int32_t x, int32_t y,
                                            int32_t priority) {
  auto entry = std::make_unique<ZGSceneEntry>();
  entry->ref = ref;
  entry->x = x;
  entry->y = y;
  entry->priority = ClampPriority(priority);
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

ZGSceneEntry* ZGEntity2DSceneType::AddNamedElement(const std::string& prefix,
                                                   ZGDefinitionBlock* block) {
  ZGEntityRef ref;
  int32_t pos[2] = {0, 0};
  int32_t priority = 0;
  if (block && GetRegistry()) {
    if (block->FindKey(prefix + "Ent")) ReadEntityRef(*block, *GetRegistry(), ref);
    // Position and priority keys carry "Ent" here, unlike the numbered elements: prefix "Ok" reads
    // OkEnt, OkEntPos and OkEntPriority, while the constructor reads GUIElement1Pos.
    if (block->FindKey(prefix + "EntPos")) block->GetInts(pos, 2);
    if (block->FindKey(prefix + "EntPriority")) block->GetInt(priority);
  }
  return AddEntry(ref, pos[0], pos[1], priority);
}

int ZGEntity2DSceneType::Load(bool reload) {
  // A call made while this type is already loading returns at once, so types that lead back to
  // each other cannot recurse without end.
  if (IsLoading()) return 1;
  if (reload) Unload();
  // Loaded or not: elements that could not be made are tried again, and every element's
  // type fetches what it still misses.
  ZGTypeLoadScope scope(*this);
  // Ascending order makes a higher priority draw later and so lie on top. The sort is stable, so
  // entries of equal priority keep the order in which they were added.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const auto& a, const auto& b) { return a->priority < b->priority; });
  ZGEntityRegistry* registry = GetRegistry();
  if (registry) {
    for (auto& entry : entries_) {
      // An element that already exists keeps its present position; the entry's position is applied
      // only when the element is created.
      if (entry->instance) {
        if (entry->instance->GetType()) entry->instance->GetType()->Load(false);
        continue;
      }
      entry->instance = registry->Create<ZGEntity2DGUIElement>(entry->ref, kKindElement);
      if (!entry->instance) continue;
      if (entry->instance->GetType()) entry->instance->GetType()->Load(false);
      entry->instance->SetPosition({entry->x, entry->y});
    }
    if (!cursor_ && !cursorRef.IsEmpty()) {
      cursor_ = registry->Create<ZGEntity2DGUIElement>(cursorRef, kKindElement);
      if (cursor_) {
        if (cursor_->GetType()) cursor_->GetType()->Load(false);
        cursor_->SetPosition(cursorPos);
      }
    }
    if (!toolTipText_ && !toolTipTextRef.IsEmpty())
      toolTipText_ = registry->Create<ZGEntity2DGUIElement>(toolTipTextRef, kKindElement);
  }
  SetLoadedFlag(true);
  return 1;
}

// Instances go, but entries and references stay, so a later Load can build the elements again.
// Element pointers obtained before this call must not be used after it.
void ZGEntity2DSceneType::Unload() {
  for (auto& entry : entries_) entry->instance.reset();
  cursor_.reset();
  toolTipText_.reset();
  SetLoadedFlag(false);
}

// ---------------------------------------------------------------- scene

ZGEntity2DScene::ZGEntity2DScene(ZGEntityBaseType* type) : ZGEntityBase(type) {
  // Loading with false keeps instances that already exist, so a second scene of the same type does
  // not reset the elements of the first.
  if (type) type->Load(false);
}

ZGEntity2DScene::~ZGEntity2DScene() = default;

ZGEntity2DSceneType* ZGEntity2DScene::SceneType() const {
  return dynamic_cast<ZGEntity2DSceneType*>(GetType());
}

ZGEntityDialogBox* ZGEntity2DScene::OpenDialog(size_t index) const {
  return index < open_.size() ? open_[index].get() : nullptr;
}

// Compares addresses without touching the box, which lets callers test pointers from a copied list
// after a handler may have closed some of them.
bool ZGEntity2DScene::IsOpen(const ZGEntityDialogBox* box) const {
  return std::any_of(open_.begin(), open_.end(), [box](const auto& d) { return d.get() == box; });
}

void ZGEntity2DScene::MarkDirty(const ZGRect& rect) const {
  if (ZGScreen2D* screen = Services().Screen(); screen && !rect.IsEmpty())
    screen->AddDirtyRect(rect, false);
}

int ZGEntity2DScene::Think(float elapsed) {
  ZGEntityBase::Think(elapsed);
  // Boxes closed earlier are destroyed here and not in CloseDialog, because a box can be closed
  // from inside one of its own methods.
  closed_.clear();
  ZGEntity2DSceneType* type = SceneType();

  // Handlers may open or close dialogs while the list is walked: walk a copy and skip
  // the boxes that left in the meantime (closed boxes live until the next frame).
  std::vector<ZGEntityDialogBox*> oldestFirst;
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) oldestFirst.push_back(it->get());
  if (!modal_ || open_.empty()) {
    if (type)
      for (const auto& entry : type->Entries())
        if (entry->instance) entry->instance->Think(elapsed);
    for (ZGEntityDialogBox* box : oldestFirst)
      if (IsOpen(box)) box->Think(elapsed);
  } else if (!oldestFirst.empty()) {
    // The elements stop thinking under a modal dialog: the looks the pointer gave them go.
    if (type)
      for (const auto& entry : type->Entries())
        if (entry->instance) entry->instance->PointerGone();
    // The newest box is last in this list and the only one that thinks. With three boxes open, 0
    // and 1 lose their pointer looks and 2 thinks.
    for (size_t i = 0; i + 1 < oldestFirst.size(); ++i) oldestFirst[i]->PointerGone();
    oldestFirst.back()->Think(elapsed);
  }

  if (ZGEntity2DGUIElement* cursor = type ? type->Cursor() : nullptr) {
    cursor->Think(elapsed);
    const ZGPoint mouse = Services().MousePosition();
    ZGRect rect;
    if (mouse == cursorLast_) {
      mouseIdle_ += elapsed;
    } else {
      mouseIdle_ = 0.0f;
      cursor->Invalidate();  // where it was
    }
    // A timeout of 0 or less never hides the cursor. Otherwise it hides once the idle time exceeds
    // the timeout, and the next mouse move resets that time and shows it again.
    const bool shown = cursor->IsVisible() &&
                       !(type->cursorMoveTimeOut > 0 && mouseIdle_ > type->cursorMoveTimeOut);
    // The old place must be marked before this call, because afterwards Invalidate covers only the
    // new one.
    cursor->SetPosition(mouse);
    // Only a cursor that moved, appeared or vanished needs drawing again.
    if (mouse != cursorLast_ || shown != cursorShown_) cursor->Invalidate();
    cursorLast_ = mouse;
    cursorShown_ = shown;
  }

  for (std::unique_ptr<ToolTip>* slot : {&current_, &fading_}) {
    ToolTip* tip = slot->get();
    if (!tip) continue;
    // With elapsed 10, a life of 305 drops to 295 and alpha rises by 10 up to 255. Once life is
    // below 255, alpha equals it, so life 200 gives alpha 200. Below zero the area is marked for
    // repainting and the tip is dropped.
    tip->life -= elapsed;
    const float alphaBefore = tip->alpha;
    if (tip->life < 0.0f) {
      MarkDirty(tip->rect);
      slot->reset();
      continue;
    }
    if (tip->life > 255.0f && tip->alpha < 255.0f)
      tip->alpha = std::min(255.0f, tip->alpha + elapsed);
    else if (tip->life < 255.0f)
      tip->alpha = tip->life;
    // A tip that neither fades nor moves looks the same: drawing it again every frame would
    // keep an idle menu busy while the pointer rests on a button. It is still drawn over
    // whatever below it changes.
    if (tip->alpha != alphaBefore) MarkDirty(tip->rect);
  }
  // The text takes the tip's alpha here, before drawing: a change marks the text's area,
  // and an area marked while the frame is being drawn is missing what lies beneath it.
  if (ZGEntity2DGUIElement* text = type ? type->ToolTipText() : nullptr)
    if (current_) text->SetAlpha(static_cast<int32_t>(current_->alpha));
  return 1;
}

void ZGEntity2DScene::DrawEntries(bool top) {
  ZGEntity2DSceneType* type = SceneType();
  if (!type) return;
  for (const auto& entry : type->Entries()) {
    // Priorities from kTopPriority up belong to the top pass and lower ones to the other, so an
    // entry is drawn in exactly one of the two.
    if (!entry->instance || (entry->priority >= kTopPriority) != top) continue;
    if (entry->instance->IsVisible()) entry->instance->Draw();
  }
}

int ZGEntity2DScene::Draw() {
  if (host_) return 1;  // the dialog that shows this scene draws its elements itself
  // The screen clips each drawing to the bounding box of the dirty parts it touches, so a
  // large element spanning two dirty areas repaints the gap between them while the small
  // ones inside the gap are skipped. One dirty area around them all keeps the layers whole.
  const bool keepApart = keepDirtyPartsApart_;
  // The flag holds for one draw only, so KeepDirtyPartsApart has to be called again for each frame
  // that wants separate parts.
  keepDirtyPartsApart_ = false;
  if (ZGScreen2D* screen = Services().Screen(); screen && !keepApart) {
    const auto rects = screen->GetDirtyRects();
    if (rects.size() > 1) {
      ZGRect all;
      for (const ZGRect& r : rects) all = BoundingRect(all, r);
      screen->AddDirtyRect(all, false);
    }
  }
  DrawEntries(false);
  DrawTop();
  // Walking from the back draws the oldest dialog first and leaves the newest on top.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) (*it)->Draw();
  ZGEntity2DSceneType* type = SceneType();
  ZGEntity2DGUIElement* text = type ? type->ToolTipText() : nullptr;
  if (current_ && text) {
    ZGColor background = type->toolTipBackground;
    // Limiting alpha to 255 first keeps the cast within the range of a byte.
    background.a = static_cast<uint8_t>(std::min<float>(current_->alpha, kToolTipMaxAlpha));
    if (ZGScreen2D* screen = Services().Screen()) screen->FillRect(current_->rect, background);
    text->SetAlpha(static_cast<int32_t>(current_->alpha));
    text->Draw();
  }
  if (ZGEntity2DGUIElement* cursor = type ? type->Cursor() : nullptr)
    if (cursorShown_) cursor->Draw();
  return 1;
}

// Call it after the frame's changes are marked and before Draw, which consumes the flag set here.
// The overlays are further areas that must also be repainted whole once touched. The flag is set
// only after a round in which nothing grew.
void ZGEntity2DScene::KeepDirtyPartsApart(std::span<const ZGRect> overlays) {
  ZGEntity2DSceneType* type = SceneType();
  ZGScreen2D* screen = Services().Screen();
  if (!type || !screen) return;
  // An element that a dirty part touches is drawn again: the whole of it must be dirty, so
  // that it is drawn over pixels repainted in this frame. Marking it may join parts that
  // touch further elements, so this goes on until nothing grows.
  const ZGRect onScreen{0, screen->GetWidth(), 0, screen->GetHeight()};
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    bool grew = false;
    for (const auto& entry : type->Entries()) {
      if (!entry->instance || !entry->instance->IsVisible()) continue;
      // Only what is on the screen can be dirty.
      grew =
          MarkWholeWhereTouched(*screen, IntersectRects(entry->instance->DrawnArea(), onScreen)) ||
          grew;
    }
    // The call stands before grew, here and above: the other way round, short-circuiting would
    // skip the marking as soon as one area had grown.
    for (const ZGRect& overlay : overlays)
      grew = MarkWholeWhereTouched(*screen, IntersectRects(overlay, onScreen)) || grew;
    if (!grew) {
      keepDirtyPartsApart_ = true;
      return;
    }
  }
  // Still growing: the parts are joined into one box at the draw, as for any scene.
}

int ZGEntity2DScene::DrawTop() {
  if (host_) return 1;
  DrawEntries(true);
  return 1;
}

// Returns 1 when the input is used up and 0 when the caller may pass it on. Under a modal dialog
// only the newest box gets it, and it counts as used whatever the box answers. Otherwise boxes are
// asked oldest first until one returns 1.
int ZGEntity2DScene::Route(const std::function<int(ZGEntityDialogBox&)>& hook) {
  if (open_.empty()) return 0;
  if (modal_) {
    hook(*open_.front());
    return 1;
  }
  std::vector<ZGEntityDialogBox*> oldestFirst;
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) oldestFirst.push_back(it->get());
  for (ZGEntityDialogBox* box : oldestFirst)
    if (IsOpen(box) && hook(*box) == 1) return 1;
  return 0;
}

int ZGEntity2DScene::MouseUp(ZGPoint point, int32_t button) {
  return Route([&](ZGEntityDialogBox& box) { return box.MouseUp(point, button); });
}
int ZGEntity2DScene::AuxInput(int32_t a, int32_t b) {
  return Route([&](ZGEntityDialogBox& box) { return box.AuxInput(a, b); });
}
int ZGEntity2DScene::MouseDown(ZGPoint point, int32_t button) {
  return Route([&](ZGEntityDialogBox& box) { return box.MouseDown(point, button); });
}
int ZGEntity2DScene::MouseWheel(int32_t delta) {
  return Route([&](ZGEntityDialogBox& box) { return box.MouseWheel(delta); });
}
int ZGEntity2DScene::KeyPress(int32_t key) {
  return Route([&](ZGEntityDialogBox& box) { return box.KeyPress(key); });
}
int ZGEntity2DScene::AuxInput2(int32_t value) {
  return Route([&](ZGEntityDialogBox& box) { return box.AuxInput2(value); });
}

bool ZGEntity2DScene::ClickTopElement(ZGPoint point) {
  ZGEntity2DSceneType* type = SceneType();
  if (!type) return false;
  // Entries are kept in drawing order within each pass, and the top pass comes last.
  std::vector<ZGEntity2DGUIElement*> topmostFirst;
  // Both the passes and the entries are walked backwards, so what was drawn last is asked first.
  for (bool top : {true, false})
    for (auto it = type->Entries().rbegin(); it != type->Entries().rend(); ++it) {
      ZGEntity2DGUIElement* element = (*it)->instance.get();
      if (element && ((*it)->priority >= kTopPriority) == top) topmostFirst.push_back(element);
    }
  // Hidden and disabled elements do not block a click; it falls through to the next one below.
  for (ZGEntity2DGUIElement* element : topmostFirst)
    if (element->IsVisible() && !element->IsDisabled() && element->Click(point)) return true;
  return false;
}

int ZGEntity2DScene::SetCursorFrame(int32_t frame) {
  ZGEntity2DSceneType* type = SceneType();
  ZGEntity2DGUIElement* cursor = type ? type->Cursor() : nullptr;
  if (!cursor) return 0;
  // Marks the area under the old frame before the new frame replaces it.
  cursor->Invalidate();
  return cursor->SetInt(kPropFrame, frame);
}

// cursorShown_ is left alone, so Draw follows the change only after the next Think has compared
// the two and marked the cursor.
int ZGEntity2DScene::SetCursorVisible(bool visible) {
  ZGEntity2DSceneType* type = SceneType();
  ZGEntity2DGUIElement* cursor = type ? type->Cursor() : nullptr;
  if (!cursor) return 0;
  cursor->SetVisible(visible);
  return 1;
}

void ZGEntity2DScene::AddDialog(int32_t id, std::unique_ptr<ZGEntityDialogBox> box,
                                ZGDialogCloseCallback callback, ZGEntity2DScene* context,
                                bool modal) {
  if (!box) return;
  // One modal dialog makes the whole list modal, including boxes added later as non-modal, until
  // CloseDialog has emptied it.
  modal_ = modal_ || modal;
  box->Attach(this, id, std::move(callback), context);
  box->Invalidate();
  // The front is the newest place, and Think, Route and Draw rely on that order.
  open_.insert(open_.begin(), std::move(box));
}

bool ZGEntity2DScene::OnDialogClosed(ZGEntityDialogBox&) {
  return true;
}

void ZGEntity2DScene::CloseDialog(ZGEntityDialogBox* box) {
  auto it =
      std::find_if(open_.begin(), open_.end(), [box](const auto& d) { return d.get() == box; });
  if (it == open_.end()) return;
  // The callback can refuse by returning false, and the box then stays open with the list
  // unchanged.
  if (!box->RunCloseCallback()) return;
  // The callback may have changed the list: look again.
  it = std::find_if(open_.begin(), open_.end(), [box](const auto& d) { return d.get() == box; });
  if (it == open_.end()) return;
  box->Invalidate();
  // Ownership moves to closed_ before the empty slot is erased, so the box outlives this call and
  // its caller may still finish using it.
  closed_.push_back(std::move(*it));
  open_.erase(it);
  if (open_.empty()) modal_ = false;
}

void ZGEntity2DScene::CloseAllDialogs(int32_t result) {
  // Closing changes open_, so the loop walks a copy and skips boxes that an earlier close has
  // already taken away.
  std::vector<ZGEntityDialogBox*> boxes;
  for (const auto& d : open_) boxes.push_back(d.get());
  for (ZGEntityDialogBox* box : boxes)
    if (IsOpen(box)) box->Close(result);
}

// Searches from the oldest dialog and returns the first scene of the wanted kind, or null.
// LoadScene has to come before GetScene so that there is a scene to look at.
ZGEntity2DScene* ZGEntity2DScene::FindDialogScene(uint32_t kind) {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    auto* dialog = dynamic_cast<ZGEntityDialogScene*>(it->get());
    if (!dialog || !dialog->GetType() || !dialog->GetType()->IsA(kKindDialogScene)) continue;
    dialog->LoadScene(false);
    ZGEntity2DScene* scene = dialog->GetScene();
    if (scene && scene->GetType() && scene->GetType()->IsA(kind)) return scene;
  }
  return nullptr;
}

ZGEntityDialogBox* ZGEntity2DScene::ShowMessageBox(const std::string& text, int32_t id,
                                                   uint32_t buttons, ZGDialogCloseCallback callback,
                                                   ZGEntity2DScene* context) {
  ZGEntity2DSceneType* type = SceneType();
  ZGEntityRegistry* registry = GetType() ? GetType()->GetRegistry() : nullptr;
  if (!type || !registry) return nullptr;
  auto box = registry->Create<ZGEntityMessageBox>(type->messageBoxRef, kKindMessageBox);
  if (!box) return nullptr;
  box->SetText(text);
  box->SetButtons(buttons);
  // Centres the box on a 640 by 480 layout: a box of 300 by 200 lands at 170,140. The size is read
  // after text and buttons are set.
  box->SetPosition({(640 - box->GetWidth()) >> 1, (480 - box->GetHeight()) >> 1});
  // The plain pointer is taken before the move, which leaves box empty. The scene owns the box
  // from then on.
  ZGEntityDialogBox* shown = box.get();
  AddDialog(id, std::move(box), std::move(callback), context, true);
  return shown;
}

ZGEntityDialogBox* ZGEntity2DScene::ShowTimedMessageBox(const std::string& text, int32_t timeOut,
                                                        int32_t id, uint32_t buttons,
                                                        ZGDialogCloseCallback callback,
                                                        ZGEntity2DScene* context) {
  ZGEntityDialogBox* box = ShowMessageBox(text, id, buttons, std::move(callback), context);
  // The timeout is set after the box has been opened, and only if one could be made.
  if (box) box->SetTimeOut(static_cast<float>(timeOut));
  return box;
}

void ZGEntity2DScene::LayOutToolTip(ToolTip& tip, int32_t x, int32_t y) {
  ZGEntity2DSceneType* type = SceneType();
  ZGEntity2DGUIElement* text = type ? type->ToolTipText() : nullptr;
  if (!text) return;
  text->SetString(kPropText, tip.text);
  text->SetUInt(kPropJustify, kJustifyLeft);
  // A think of zero length lets the text take in its new string before its width and height are
  // read, without advancing time.
  text->Think(0.0f);
  uint32_t w = 0, h = 0;
  text->GetUInt(kPropTextWidth, w);
  text->GetUInt(kPropTextHeight, h);
  ZGScreen2D* screen = Services().Screen();
  const int32_t screenW = screen ? screen->GetWidth() : 640;
  const int32_t screenH = screen ? screen->GetHeight() : 480;
  // A glyph's cell reaches past its advance (its shadow): the last letter needs that room
  // inside the tip, and the tip a margin inside the screen.
  int32_t overhang = 0;
  if (ZGEntity2DGUIFont* font = text->GetFont())
    if (ZGEntity2DGUIFontType* fontType = font->FontType())
      overhang = std::max(0, fontType->charWidth - font->Advance());
  const auto width = static_cast<int32_t>(w) + overhang, height = static_cast<int32_t>(h);
  // The tip is 8 wider and 6 taller than its text. On a 640 wide screen, a width of 100 limits x
  // to 640 - 100 - 8 - 2 = 530, so the right edge is 638. The outer max wins for a tip too wide to
  // fit, which then starts at the left margin.
  x = std::max(kToolTipMargin, std::min(x, screenW - width - 8 - kToolTipMargin));
  y = std::max(kToolTipMargin, std::min(y, screenH - height - 6 - kToolTipMargin));
  text->SetPosition({x + 4, y + 3});
  // Both the old and the new rectangle are marked, so a tip that shrinks or moves leaves nothing
  // behind.
  MarkDirty(tip.rect);
  tip.rect = {x, x + width + 8, y, y + height + 6};
  MarkDirty(tip.rect);
}

void ZGEntity2DScene::ShowToolTip(ZGEntity2DGUIElement* element, int32_t x, int32_t y,
                                  const std::string& text) {
  ZGEntity2DSceneType* type = SceneType();
  if (!type || !type->ToolTipText()) return;
  // Repeated calls for the same element only renew the tip's life. With unchanged text the tip
  // stays where it was first laid out, even if x and y differ; new text lays it out again.
  if (current_ && current_->element == element) {
    current_->life = kToolTipLife;
    if (current_->text == text) return;
    current_->text = text;
    LayOutToolTip(*current_, x, y);
    return;
  }
  // A different element moves the present tip to fading_, where Think goes on ageing it, and the
  // new tip gets the text element.
  if (current_) fading_ = std::move(current_);
  current_ = std::make_unique<ToolTip>();
  current_->element = element;
  current_->text = text;
  LayOutToolTip(*current_, x, y);
}

float ZGEntity2DScene::ToolTipAlpha() const {
  return current_ ? current_->alpha : 0.0f;
}

ZGRect ZGEntity2DScene::ToolTipRect() const {
  return current_ ? current_->rect : ZGRect{};
}

// The tool tip text supplies the font, so a scene without that element returns null.
ZGEntity2DGUIFont* ZGEntity2DScene::GetDefaultFont() {
  ZGEntity2DSceneType* type = SceneType();
  ZGEntity2DGUIElement* text = type ? type->ToolTipText() : nullptr;
  return text ? text->GetFont() : nullptr;
}

// Goes straight to the element, without the visibility and disabled checks that ClickTopElement
// makes.
bool ZGEntity2DScene::ClickEntry(ZGSceneEntry* entry, ZGPoint point) {
  if (!entry || !entry->instance) return false;
  return entry->instance->Click(point);
}

// Applies one key to the entry's text and hands the result back in text, which stays untouched if
// the entry has no instance. Text fields and combos edit themselves through KeyPress at their own
// caret; other elements are edited here, at the end of the string.
void ZGEntity2DScene::TypeIntoEntry(ZGSceneEntry* entry, int32_t key, std::string& text,
                                    int32_t maxLength) {
  if (!entry || !entry->instance) return;
  ZGEntity2DGUIElement* element = entry->instance.get();
  ZGEntityBaseType* type = element->GetType();
  auto* field = dynamic_cast<ZGEntity2DGUIText*>(element);
  if (field && type && (type->IsA(kKindText) || type->IsA(kKindCombo))) {
    // The limit must be set before the key arrives, so that KeyPress already works with it. A
    // negative limit becomes 0, because the property is unsigned.
    field->SetUInt(kPropMaxLength, static_cast<uint32_t>(std::max(0, maxLength)));
    field->KeyPress(key);
    field->GetString(kPropGetText, text);
    return;
  }
  std::string current;
  element->GetString(kPropGetText, current);
  // Backspace on empty text does nothing. Codes 32 to 126 are the printable ASCII characters, and
  // other keys leave the text as it is.
  if (key == kGuiKeyBackspace) {
    if (!current.empty()) current.pop_back();
  } else if (key >= 32 && key <= 126 && static_cast<int32_t>(current.size()) < maxLength) {
    current += static_cast<char>(key);
  }
  // Whatever came before, the text never leaves here longer than the field allows.
  if (maxLength >= 0 && static_cast<int32_t>(current.size()) > maxLength) current.resize(maxLength);
  element->SetString(kPropText, current);
  text = current;
}
