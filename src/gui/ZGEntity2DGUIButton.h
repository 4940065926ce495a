#pragma once
#include <memory>
#include <string>

#include "gui/ZGEntity2DGUIElement.h"
#include "util/ZGEntityRef.h"

struct ZGSoundEntry;

// An image button: normal, pressed, hover and disabled looks (any elements) and three
// sounds (pointer enters, pressed, clicked).
class ZGEntity2DGUIButtonType : public ZGEntity2DGUIElementType {
 public:
  enum Look { kMain, kDown, kHighlight, kDisabled, kLookCount };
  enum Sound { kContentSound, kClickSound, kDownSound, kSoundCount };

  ZGEntity2DGUIButtonType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~ZGEntity2DGUIButtonType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindButton || ZGEntity2DGUIElementType::IsA(kind);
  }

  ZGEntity2DGUIElement* LookAt(Look look) const { return looks_[look].get(); }
  // Plays one of the sounds, if it loaded.
  void Play(Sound sound) const;

  ZGEntityRef lookRefs[kLookCount];
  std::string sounds[kSoundCount];
  bool highlightAsFrame = true;

 private:
  std::unique_ptr<ZGEntity2DGUIElement> looks_[kLookCount];
  ZGSoundEntry* soundEntries_[kSoundCount] = {};
};

class ZGEntity2DGUIButton : public ZGEntity2DGUIElement {
 public:
  explicit ZGEntity2DGUIButton(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {}

  int SetInt(uint32_t id, int32_t value) override;
  int GetInt(uint32_t id, int32_t& value) override;
  int Think(float elapsed) override;
  int Draw() override;
  void SetPosition(ZGPoint point) override;
  bool Click(ZGPoint point) override;
  void PointerGone() override;
  bool IsOver(ZGPoint point) override;
  void Invalidate() override;
  virtual bool IsPressed() const;

  bool IsHovered() const { return hovered_; }
  ZGRect GetHitRect() const { return hit_; }

 private:
  ZGEntity2DGUIButtonType* ButtonType() const;
  ZGEntity2DGUIElement* Look(ZGEntity2DGUIButtonType::Look look) const;
  // Moves a look onto the button and gives it the button's alpha.
  ZGEntity2DGUIElement* Place(ZGEntity2DGUIButtonType::Look look);
  bool Inside(ZGPoint p) const {
    return hit_.left < p.x && p.x < hit_.right && hit_.top < p.y && p.y < hit_.bottom;
  }

  ZGRect hit_;
  bool hovered_ = false;
  bool refreshHover_ = false;
  bool pressed_ = false;
  bool enterSoundPlayed_ = false;
  bool downSoundPlayed_ = false;
  bool shownDown_ = false;  // the pressed look was shown at the last draw
};
