/*
 * Runs an image button whose looks and sound entries belong to the type and are shared by the
 * buttons made from it. A look therefore has to be placed on a button, with its position and
 * alpha, before that button lets it think, draw or mark itself. Think refreshes the hit rectangle
 * from the main look and tracks the pointer, Draw picks the look and records whether the pressed
 * one was shown, and the next Think uses that record to decide on redraws. Click and Invalidate
 * rely on the hit rectangle left by the last Think.
 */
#include "gui/ZGEntity2DGUIButton.h"

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGResourceCache.h"
#include "sound/ZGSoundManager.h"

using T = ZGEntity2DGUIButtonType;

ZGEntity2DGUIButtonType::ZGEntity2DGUIButtonType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  static const char* const kLookKeys[kLookCount] = {"MainImageEnt", "DownImageEnt",
                                                    "HighlightImageEnt", "DisabledImageEnt"};
  static const char* const kSoundKeys[kSoundCount] = {"ContentSound", "ClickSound", "DownSound"};
  for (int i = 0; i < kLookCount; ++i)
    if (block->FindKey(kLookKeys[i])) ReadEntityRef(*block, registry, lookRefs[i]);
  for (int i = 0; i < kSoundCount; ++i)
    if (block->FindKey(kSoundKeys[i])) block->GetString(sounds[i]);
  int32_t value = 0;
  // Any nonzero number means true; an absent or unreadable value leaves the default, true.
  if (block->FindKey("HighlightAsFrame") && block->GetInt(value)) highlightAsFrame = value != 0;
}

ZGEntity2DGUIButtonType::~ZGEntity2DGUIButtonType() {
  // The base destructor can no longer reach this override, so the sound entries have to go back to
  // the cache here.
  ZGEntity2DGUIButtonType::Unload();
}

ZGEntityBase* ZGEntity2DGUIButtonType::CreateEntity() {
  return new ZGEntity2DGUIButton(this);
}

int ZGEntity2DGUIButtonType::Load(bool reload) {
  // Being loaded already, or in the middle of loading, counts as success. With reload set,
  // BeginLoad has run Unload first, so the slots below start empty.
  if (!BeginLoad(reload)) return 1;
  ZGTypeLoadScope scope(*this);
  if (GetRegistry())
    for (int i = 0; i < kLookCount; ++i)
      if (!looks_[i])
        looks_[i] = GetRegistry()->Create<ZGEntity2DGUIElement>(lookRefs[i], kKindUnknown);
  if (ZGResourceCache* cache = Services().Cache())
    for (int i = 0; i < kSoundCount; ++i)
      if (!soundEntries_[i] && !sounds[i].empty()) soundEntries_[i] = cache->OpenSound(sounds[i]);
  // Set even when a look or sound could not be had: a plain Load does not try again, a reload
  // does.
  SetLoadedFlag(true);
  return 1;
}

void ZGEntity2DGUIButtonType::Unload() {
  for (auto& look : looks_) look.reset();
  ZGResourceCache* cache = Services().Cache();
  for (ZGSoundEntry*& entry : soundEntries_) {
    if (entry && cache) cache->ReleaseSound(entry);
    // Clearing the pointer keeps a second Unload, such as the one from the destructor, from
    // releasing the entry twice.
    entry = nullptr;
  }
  SetLoadedFlag(false);
}

void ZGEntity2DGUIButtonType::Play(Sound sound) const {
  ZGSoundManager* manager = Services().Sound();
  const ZGSoundEntry* entry = soundEntries_[sound];
  if (!manager || !entry || entry->soundHandle < 0) return;
  int32_t voice = -1;
  manager->PlayWave(entry->soundHandle, &voice, false);
}

ZGEntity2DGUIButtonType* ZGEntity2DGUIButton::ButtonType() const {
  return dynamic_cast<ZGEntity2DGUIButtonType*>(GetType());
}

ZGEntity2DGUIElement* ZGEntity2DGUIButton::Look(T::Look look) const {
  ZGEntity2DGUIButtonType* type = ButtonType();
  return type ? type->LookAt(look) : nullptr;
}

// Needed before each use, not once: with two buttons at x 10 and x 200, the shared look stands
// wherever the last one put it.
ZGEntity2DGUIElement* ZGEntity2DGUIButton::Place(T::Look look) {
  ZGEntity2DGUIElement* element = Look(look);
  if (!element) return nullptr;
  element->SetPosition({x_, y_});
  element->LendAlpha(alpha_);
  return element;
}

// The pressed state belongs to this button. Other properties go to the shared main look, so
// setting one affects the other buttons of the type too.
int ZGEntity2DGUIButton::SetInt(uint32_t id, int32_t value) {
  if (id == kPropButtonPressed) {
    // Compared as truth values: setting 2 on a button already pressed with 1 is no change and asks
    // for no redraw.
    if ((value != 0) != pressed_) {
      pressed_ = value != 0;
      Invalidate();
    }
    return 1;
  }
  if (ZGEntity2DGUIElement* main = Look(T::kMain)) return main->SetInt(id, value);
  return ZGEntity2DGUIElement::SetInt(id, value);
}

int ZGEntity2DGUIButton::GetInt(uint32_t id, int32_t& value) {
  if (id == kPropButtonPressed) {
    value = pressed_ ? 1 : 0;
    return 1;
  }
  // The main look exists only after a load, and callers may ask for image sizes before the first
  // Think.
  if (ZGEntity2DGUIButtonType* type = ButtonType()) type->EnsureLoaded();
  if (ZGEntity2DGUIElement* main = Look(T::kMain)) return main->GetInt(id, value);
  return ZGEntity2DGUIElement::GetInt(id, value);
}

// The hit rectangle does not move here; Think computes it from the new position.
void ZGEntity2DGUIButton::SetPosition(ZGPoint point) {
  ZGEntity2DGUIElement::SetPosition(point);
  for (T::Look look : {T::kMain, T::kDown, T::kHighlight})
    if (ZGEntity2DGUIElement* element = Look(look)) element->SetPosition(point);
}

bool ZGEntity2DGUIButton::IsPressed() const {
  return (hovered_ && Services().LeftButtonHeld()) || pressed_;
}

int ZGEntity2DGUIButton::Think(float elapsed) {
  ZGEntity2DGUIButtonType* type = ButtonType();
  // Must come before the first Place, which finds no looks in an unloaded type.
  if (type) type->EnsureLoaded();
  if (ZGEntity2DGUIElement* main = Place(T::kMain)) {
    main->Think(elapsed);
    int32_t w = 0, h = 0;
    main->GetInt(kPropImageWidth, w);
    main->GetInt(kPropImageHeight, h);
    // The size comes from the main look alone. At x 100 with width 40 the rectangle runs from 100
    // to 140, and as Inside leaves out the edges, 101 to 139 react. A look that reports no size
    // leaves an empty rectangle, which the pointer cannot hit.
    hit_ = {x_, x_ + w, y_, y_ + h};
    width_ = w;
    height_ = h;
  }
  for (T::Look look : {T::kDown, T::kHighlight, T::kDisabled})
    if (ZGEntity2DGUIElement* element = Place(look)) element->Think(elapsed);

  const ZGPoint mouse = Services().MousePosition();
  const bool held = Services().LeftButtonHeld();
  if (Inside(mouse)) {
    if (!hovered_) {
      hovered_ = true;
      refreshHover_ = true;
      if (!enterSoundPlayed_ && type) {
        type->Play(T::kContentSound);
        enterSoundPlayed_ = true;
      }
    }
    if (held) {
      // Draw sets shownDown_, so the pressed look is marked again on each held frame until it has
      // really been drawn.
      if (!shownDown_)
        if (ZGEntity2DGUIElement* down = Place(T::kDown)) down->Invalidate();
      if (!downSoundPlayed_ && type) {
        type->Play(T::kDownSound);
        downSoundPlayed_ = true;
      }
    } else {
      downSoundPlayed_ = false;  // one sound per press
      // The mouse button was let go over the button while the pressed look is still on screen.
      if (shownDown_) Invalidate();
    }
  } else {
    if (hovered_) {
      // Cleared before Invalidate, which picks the looks to mark by this flag.
      hovered_ = false;
      refreshHover_ = true;
      Invalidate();
    }
    // Leaving rearms both sounds: dragging out and back in with the mouse button held plays them
    // again.
    enterSoundPlayed_ = false;
    downSoundPlayed_ = false;
  }
  // Covers entering and leaving. On leaving, Invalidate marks the highlight only when it is a
  // frame, so a highlight that replaces the main look would otherwise not be marked here.
  if (refreshHover_) {
    if (ZGEntity2DGUIElement* highlight = Place(T::kHighlight)) highlight->Invalidate();
    refreshHover_ = false;
  }
  // The base class runs fade, pulse and tool tip, the last with the width and height set above.
  return ZGEntity2DGUIElement::Think(elapsed);
}

void ZGEntity2DGUIButton::PointerGone() {
  if (!hovered_ && !shownDown_) return;
  Invalidate();  // the hover or pressed look, where it is
  // The flags change between the two calls because Invalidate chooses looks by hovered_. If the
  // pointer is still inside at the next Think, it counts as a new entry.
  hovered_ = false;
  shownDown_ = false;
  enterSoundPlayed_ = false;
  downSoundPlayed_ = false;
  Invalidate();  // the normal look
}

int ZGEntity2DGUIButton::Draw() {
  ZGEntity2DGUIButtonType* type = ButtonType();
  if (!visible_ || !type) return 0;
  const bool held = Services().LeftButtonHeld();
  shownDown_ = false;
  if (disabled_) {
    ZGEntity2DGUIElement* look = Place(T::kDisabled);
    if (!look) look = Place(T::kMain);
    if (look) look->Draw();
    return 1;
  }
  if (hovered_) {
    ZGEntity2DGUIElement* down = Look(T::kDown);
    // Without a pressed look the button keeps its normal or highlight look while held.
    const bool showDown = (held || pressed_) && down;
    // A frame highlight is drawn over the main or pressed look; otherwise highlight and pressed
    // look each replace the main one.
    if (type->highlightAsFrame || !Look(T::kHighlight)) {
      ZGEntity2DGUIElement* base = Place(showDown ? T::kDown : T::kMain);
      if (base) base->Draw();
      if (ZGEntity2DGUIElement* highlight = Place(T::kHighlight)) highlight->Draw();
    } else {
      ZGEntity2DGUIElement* look = Place(showDown ? T::kDown : T::kHighlight);
      if (look) look->Draw();
    }
    shownDown_ = showDown;
    // Think finds the pointer again on the next frame while it stays inside; the look is
    // not redrawn unless something changes.
    return 1;
  }
  // Pressed through the property while the pointer is elsewhere: the pressed look without
  // highlight.
  if (pressed_ && Look(T::kDown)) {
    Place(T::kDown)->Draw();
    shownDown_ = true;
    return 1;
  }
  if (ZGEntity2DGUIElement* main = Place(T::kMain)) {
    // Overwrites the pulse that another button of the type may have left in the shared look.
    main->SetPulse(pulseValue_, pulseSpeed_);
    main->Draw();
  }
  return 1;
}

bool ZGEntity2DGUIButton::Click(ZGPoint point) {
  if (disabled_ || !Inside(point)) return false;
  if (ZGEntity2DGUIButtonType* type = ButtonType()) type->Play(T::kClickSound);
  // By the time of a click the mouse button may be up, and Invalidate would then mark the main
  // look instead of the pressed one.
  if (ZGEntity2DGUIElement* down = Place(T::kDown)) down->Invalidate();
  Invalidate();
  return true;
}

bool ZGEntity2DGUIButton::IsOver(ZGPoint point) {
  return Inside(point);
}

void ZGEntity2DGUIButton::Invalidate() {
  ZGEntity2DGUIButtonType* type = ButtonType();
  if (!type) return;
  if (hovered_) {
    const bool downLook = (Services().LeftButtonHeld() || pressed_) && Look(T::kDown);
    if (ZGEntity2DGUIElement* look = Place(downLook ? T::kDown : T::kMain)) look->Invalidate();
    if (ZGEntity2DGUIElement* highlight = Place(T::kHighlight)) highlight->Invalidate();
  } else {
    if (ZGEntity2DGUIElement* main = Place(T::kMain)) main->Invalidate();
    if (type->highlightAsFrame)
      if (ZGEntity2DGUIElement* highlight = Place(T::kHighlight)) highlight->Invalidate();
  }
  // The looks mark their own areas above because they may differ in size from the main look, which
  // alone defines this rectangle.
  MarkDirty(hit_.left, hit_.top, hit_.Width(), hit_.Height());
}
