/*
 * Splits a text element into a type, which owns the title and main fonts and holds the default
 * settings, and an entity, which keeps its own string next to the lines cut from it. The entity
 * reaches the shared fonts and defaults through its type.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/ZGEntity2DGUIElement.h"
#include "util/ZGEntityRef.h"

class ZGEntity2DGUIFont;

// A title line in one font and body lines in another; lines end at "\r\n".
class ZGEntity2DGUIMultiTextType : public ZGEntity2DGUIElementType {
 public:
  ZGEntity2DGUIMultiTextType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  // Must be defined where ZGEntity2DGUIFont is a complete class: it is only forward-declared here,
  // and unique_ptr cannot delete an incomplete type.
  ~ZGEntity2DGUIMultiTextType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;
  // Borrowed pointer: the type keeps ownership, and the result is null while no title font is
  // held.
  ZGEntity2DGUIFont* TitleFont() const { return titleFont_.get(); }
  ZGEntity2DGUIFont* MainFont() const { return mainFont_.get(); }

  ZGEntityRef titleFontRef;
  ZGEntityRef mainFontRef;
  std::string defaultText;
  int32_t defaultJustify = kJustifyCentre;
  int32_t wrapWidth = -1;  // read and kept; lines are not wrapped

 private:
  std::unique_ptr<ZGEntity2DGUIFont> titleFont_;
  std::unique_ptr<ZGEntity2DGUIFont> mainFont_;
};

class ZGEntity2DGUIMultiText : public ZGEntity2DGUIElement {
 public:
  explicit ZGEntity2DGUIMultiText(ZGEntityBaseType* type);

  int SetUInt(uint32_t id, uint32_t value) override;
  int GetUInt(uint32_t id, uint32_t& value) override;
  int SetString(uint32_t id, const std::string& value) override;
  int GetString(uint32_t id, std::string& value) override;
  int Draw() override;
  ZGEntity2DGUIFont* GetFont() override;

  // Refers to the entity's own vector, so it must not be kept beyond the entity's life.
  const std::vector<std::string>& GetLines() const { return lines_; }

 private:
  ZGEntity2DGUIMultiTextType* MultiType() const;
  void Split();

  std::string text_;
  std::vector<std::string> lines_;
  int32_t justification_ = kJustifyCentre;
  int32_t textWidth_ = 0;
  int32_t textHeight_ = 0;
};
