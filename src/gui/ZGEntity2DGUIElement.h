#pragma once
#include <cstdint>
#include <string>

#include "entity/ZGEntityBase.h"
#include "gui/ZGGuiProperties.h"
#include "util/ZGGeometry.h"

class ZGDefinitionBlock;
class ZGEntity2DGUIFont;
class ZGScreen2D;

// Settings every on-screen element shares: the tool tip and the dither flag of its images.
class ZGEntity2DGUIElementType : public ZGEntityBaseType {
 public:
  ZGEntity2DGUIElementType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindElement || ZGEntityBaseType::IsA(kind);
  }

  std::string toolTip;
  ZGPoint toolTipPos{12, 24};
  bool toolTipRelative = true;
  bool dither = false;

 protected:
  // True when Load has work to do: not loaded (or reloading) and not already loading.
  bool BeginLoad(bool reload);
  // The same for a type that holds only pictures: a load of a loaded type goes on too, and
  // gets the pictures it does not hold yet (one that was missing may be there now).
  bool BeginPictureLoad(bool reload);
  uint32_t ImageFlags() const { return dither ? 16u : 0u; }
};

// An element a scene places and draws: position, size, visibility, alpha with fading and
// pulsing, a tint and the tool-tip hover.
class ZGEntity2DGUIElement : public ZGEntityBase {
 public:
  explicit ZGEntity2DGUIElement(ZGEntityBaseType* type);

  int SetUInt(uint32_t id, uint32_t value) override;
  int SetString(uint32_t id, const std::string& value) override;
  int GetUInt(uint32_t id, uint32_t& value) override;
  int GetString(uint32_t id, std::string& value) override;
  int Think(float elapsed) override;

  virtual void SetPosition(ZGPoint point) {
    x_ = point.x;
    y_ = point.y;
  }
  virtual void GetPosition(ZGPoint& point) const { point = {x_, y_}; }
  virtual void GetRect(ZGRect& rect) const { rect = {x_, x_ + width_, y_, y_ + height_}; }
  virtual void SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
  virtual void SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
  }
  virtual void StartPulse(int32_t period);
  virtual bool IsPulsing() const { return pulseSpeed_ != 0.0f; }
  virtual void SetPulse(float value, float speed) {
    pulseValue_ = value;
    pulseSpeed_ = speed;
  }
  virtual void FadeIn(int32_t duration);
  virtual void FadeOut(int32_t duration);
  virtual void SetVisible(bool visible);
  virtual bool IsVisible() const { return visible_; }
  virtual void SetDisabled(bool disabled);
  virtual bool IsDisabled() const { return disabled_; }
  virtual void SetAlpha(int32_t alpha);
  virtual int32_t GetAlpha() const { return alpha_; }
  // The alpha of a picture lent to one owner after another (the looks all buttons of a type
  // share): handing it on changes nothing on the screen, the owner asks for its own redraws.
  // A redraw asked for while the owner draws would clear what is already drawn beneath it.
  void LendAlpha(int32_t alpha) { alpha_ = alpha; }
  virtual bool Click(ZGPoint) { return false; }
  virtual bool IsOver(ZGPoint) { return false; }
  virtual void Invalidate() {}
  // Where the element draws (what Invalidate marks, where it marks anything).
  virtual ZGRect DrawnArea() const {
    ZGRect rect;
    GetRect(rect);
    return rect;
  }
  // The element stops hearing of the pointer (a modal dialog opened above it): a hover or
  // pressed look it shows goes back to normal.
  virtual void PointerGone() {}
  virtual ZGEntity2DGUIFont* GetFont() { return nullptr; }

  ZGPoint GetPosition() const { return {x_, y_}; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  ZGColor GetTint() const { return tint_; }
  void SetTint(ZGColor tint) { tint_ = tint; }
  float GetHoverTime() const { return hoverTime_; }
  void SetHoverTime(float t) { hoverTime_ = t; }
  float GetPulseValue() const { return pulseValue_; }
  float GetPulseSpeed() const { return pulseSpeed_; }
  float GetFadeSpeed() const { return fadeSpeed_; }
  ZGEntity2DGUIElementType* ElementType() const;

 protected:
  ZGScreen2D* Screen() const;
  // Marks a rectangle (x, y, width, height) for redraw; clear repaints it black first.
  void MarkDirty(int32_t x, int32_t y, int32_t width, int32_t height, bool clear = false) const;

  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool disabled_ = false;
  bool visible_ = true;
  int32_t alpha_ = 255;
  float fadeSpeed_ = 0.0f;
  float fadeCarry_ = 0.0f;  // the part of a fade step below one alpha unit
  float hoverTime_ = 0.0f;
  ZGColor tint_{0, 0, 0, 0};
  float pulseSpeed_ = 0.0f;
  float pulseValue_ = 0.0f;
  float pulseMax_ = 255.0f;
  float pulseMin_ = 160.0f;
};
