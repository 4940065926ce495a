#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/ZGEntity2DGUIElement.h"
#include "util/ZGEntityRef.h"

// A declaration is enough for the unique_ptr members as long as the constructor and destructor are
// defined where the full type is known.
class ZGEntity2DGUIText;

// A scrolling list of text rows with a selection, arrows and a draggable thumb.
class ZGEntity2DGUIListBoxType : public ZGEntity2DGUIElementType {
 public:
  ZGEntity2DGUIListBoxType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  ZGEntityRef textRef;
  int32_t listHeight = 0;
  // Counted in characters: Compute multiplies it by the font's advance to get pixels, and wrapping
  // uses it as it stands.
  int32_t listWidth = 0;
  // A lower bound for the row height; taller text pushes the rows further apart.
  int32_t lineHeight = 0;
  bool wrap = false;
  bool outline = true;
  ZGColor boxColor = ZGColor::FromRGBA(255, 255, 255);
  ZGColor boxLightColor = ZGColor::FromRGBA(255, 255, 255);
  ZGColor boxShadowColor = ZGColor::FromRGBA(255, 255, 255);
  ZGColor highlightColor = ZGColor::FromRGBA(255, 255, 255);
  ZGColor backgroundColor = ZGColor::FromRGBA(0, 0, 0, 0);
  ZGEntityRef upArrowRef;
  ZGEntityRef downArrowRef;
};

class ZGEntity2DGUIListBox : public ZGEntity2DGUIElement {
 public:
  struct Item {
    std::string text;
    // A number for the caller's use: kPropListSelectData finds an item by it, and new items start
    // with 0.
    uint32_t data = 0;
    ZGColor tint{0, 0, 0, 0};
  };

  explicit ZGEntity2DGUIListBox(ZGEntityBaseType* type);
  ~ZGEntity2DGUIListBox() override;

  int SetUInt(uint32_t id, uint32_t value) override;
  int GetUInt(uint32_t id, uint32_t& value) override;
  int SetString(uint32_t id, const std::string& value) override;
  int GetString(uint32_t id, std::string& value) override;
  int Think(float elapsed) override;
  int Draw() override;
  bool Click(ZGPoint point) override;
  void Invalidate() override;

  const std::vector<Item>& Items() const { return items_; }
  int32_t GetSelected() const { return selected_; }
  int32_t GetFirstVisible() const { return first_; }
  // Arrows-scroll mode: the rows scroll but show no selection.
  bool IsArrowsScroll() const { return arrowsScroll_; }
  ZGEntity2DGUIText* Row(size_t i) const { return i < rows_.size() ? rows_[i].get() : nullptr; }
  ZGEntity2DGUIElement* UpArrow() const { return up_.get(); }
  ZGEntity2DGUIElement* DownArrow() const { return down_.get(); }
  // The thumb's top and height on the screen, as drawn.
  void ThumbSpan(int32_t& top, int32_t& height);
  // Where visible row i (0 = the first visible) is marked when selected, and where a click
  // selects it: the list's width, one row height less the 3-pixel gap.
  ZGRect RowRect(int32_t i);

 private:
  struct Geometry {
    int32_t charW = 0, textH = 0, rowH = 0, w = 0, h = 0, aw = 0, ah = 0;
    float step = 0.0f;
  };
  ZGEntity2DGUIListBoxType* ListType() const;
  Geometry Compute();
  // The left button is held with the pointer strictly inside the thumb.
  bool ThumbPressed(const Geometry& g, int32_t top, int32_t height) const;
  void AddItem(const std::string& text);
  void Select(int32_t index);
  void Clear();
  void LoadFile(const std::string& name);
  void Up();
  void Down();
  void PageUp();
  void PageDown();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  std::vector<std::unique_ptr<ZGEntity2DGUIText>> rows_;
  std::vector<Item> items_;
  int32_t first_ = 0;
  int32_t selected_ = -1;
  std::unique_ptr<ZGEntity2DGUIElement> up_;
  std::unique_ptr<ZGEntity2DGUIElement> down_;
  std::string fileName_;
  bool arrowsScroll_ = false;
  int32_t maxItems_ = -1;
  std::string wrapPrefix_;
  bool windowMode_ = false;
  int32_t lastThumbTop_ = -1;
  bool lastThumbPressed_ = false;  // as the thumb was last drawn
};
