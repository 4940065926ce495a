/*
 * Draws a block of text whose first line can have a font of its own, as a title above the body.
 * Setting the text splits it into lines_ and measures them at once, so size queries return stored
 * numbers and Draw only walks the lines. The two fonts belong to the type and are created when it
 * loads, which the first use of a font brings about.
 */
#include "gui/ZGEntity2DGUIMultiText.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gui/ZGEntity2DGUIFont.h"

ZGEntity2DGUIMultiTextType::ZGEntity2DGUIMultiTextType(ZGDefinitionBlock* block,
                                                       ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  if (block->FindKey("TitleFontEnt")) ReadEntityRef(*block, registry, titleFontRef);
  if (block->FindKey("MainFontEnt")) ReadEntityRef(*block, registry, mainFontRef);
  if (block->FindKey("DefaultText")) block->GetString(defaultText);
  if (block->FindKey("DefaultJustify")) block->GetInt(defaultJustify);
  if (block->FindKey("WrapWidth")) block->GetInt(wrapWidth);
}

ZGEntity2DGUIMultiTextType::~ZGEntity2DGUIMultiTextType() {
  // Names the class outright because a virtual call in a destructor would not reach a derived
  // class anyway.
  ZGEntity2DGUIMultiTextType::Unload();
}

ZGEntityBase* ZGEntity2DGUIMultiTextType::CreateEntity() {
  return new ZGEntity2DGUIMultiText(this);
}

int ZGEntity2DGUIMultiTextType::Load(bool reload) {
  if (!BeginLoad(reload)) return 1;
  ZGTypeLoadScope scope(*this);
  if (GetRegistry()) {
    // A font that already exists is kept on a reload. One that cannot be created stays null with
    // the type still marked as loaded, so users of the fonts test for null.
    if (!titleFont_) titleFont_ = GetRegistry()->Create<ZGEntity2DGUIFont>(titleFontRef, kKindFont);
    if (!mainFont_) mainFont_ = GetRegistry()->Create<ZGEntity2DGUIFont>(mainFontRef, kKindFont);
  }
  SetLoadedFlag(true);
  return 1;
}

void ZGEntity2DGUIMultiTextType::Unload() {
  titleFont_.reset();
  mainFont_.reset();
  SetLoadedFlag(false);
}

ZGEntity2DGUIMultiText::ZGEntity2DGUIMultiText(ZGEntityBaseType* type)
    : ZGEntity2DGUIElement(type) {
  if (ZGEntity2DGUIMultiTextType* t = MultiType()) {
    justification_ = t->defaultJustify;
    text_ = t->defaultText;
    // Measuring needs the main font, so a default text loads the type's fonts as soon as the
    // entity is made.
    if (!text_.empty()) Split();
  }
}

ZGEntity2DGUIMultiTextType* ZGEntity2DGUIMultiText::MultiType() const {
  return dynamic_cast<ZGEntity2DGUIMultiTextType*>(GetType());
}

ZGEntity2DGUIFont* ZGEntity2DGUIMultiText::GetFont() {
  ZGEntity2DGUIMultiTextType* type = MultiType();
  if (!type) return nullptr;
  type->EnsureLoaded();
  return type->MainFont();
}

// Only "\r\n" separates lines. "A\r\n\r\nB" gives three lines with an empty one in the middle,
// while a "\r\n" at the very end adds no line.
void ZGEntity2DGUIMultiText::Split() {
  lines_.clear();
  size_t start = 0;
  while (start < text_.size()) {
    const size_t end = text_.find("\r\n", start);
    if (end == std::string::npos) {
      lines_.push_back(text_.substr(start));
      break;
    }
    lines_.push_back(text_.substr(start, end - start));
    start = end + 2;
  }
  ZGEntity2DGUIFont* font = GetFont();
  textWidth_ = 0;
  for (const std::string& line : lines_)
    textWidth_ = std::max(textWidth_, font ? font->TextWidth(line) : 0);
  const int32_t lineHeight = font ? font->LineHeight() : 0;
  // Lines are 2 pixels apart with no gap after the last: three lines of a 12-pixel font are 3 * 14
  // - 2 = 40 high.
  textHeight_ = lines_.empty() ? 0 : static_cast<int32_t>(lines_.size()) * (lineHeight + 2) - 2;
}

int ZGEntity2DGUIMultiText::SetUInt(uint32_t id, uint32_t value) {
  if (id == kPropJustify) {
    justification_ = static_cast<int32_t>(value);
    return 1;
  }
  if (ZGEntity2DGUIElement::SetUInt(id, value)) return 1;
  // What the base class does not take goes to the main font. That font belongs to the type, so the
  // change reaches other texts of the same type.
  if (ZGEntity2DGUIFont* font = GetFont()) return font->SetUInt(id, value);
  return 0;
}

int ZGEntity2DGUIMultiText::GetUInt(uint32_t id, uint32_t& value) {
  if (id == kPropTextWidth) {
    value = static_cast<uint32_t>(textWidth_);
    return 1;
  }
  if (id == kPropTextHeight) {
    value = static_cast<uint32_t>(textHeight_);
    return 1;
  }
  if (ZGEntity2DGUIElement::GetUInt(id, value)) return 1;
  if (ZGEntity2DGUIFont* font = GetFont()) return font->GetUInt(id, value);
  return 0;
}

int ZGEntity2DGUIMultiText::SetString(uint32_t id, const std::string& value) {
  if (id == kPropText) {
    text_ = value;
    Split();
    return 1;
  }
  return ZGEntity2DGUIElement::SetString(id, value);
}

int ZGEntity2DGUIMultiText::GetString(uint32_t id, std::string& value) {
  if (id == kPropGetText) {
    value = text_;
    return 1;
  }
  return ZGEntity2DGUIElement::GetString(id, value);
}

int ZGEntity2DGUIMultiText::Draw() {
  ZGEntity2DGUIMultiTextType* type = MultiType();
  if (!type || !visible_) return 1;
  type->EnsureLoaded();
  ZGEntity2DGUIFont* title = type->TitleFont();
  ZGEntity2DGUIFont* main = type->MainFont();
  int32_t y = y_;
  size_t first = 0;
  if (title && !lines_.empty()) {
    // The title line is drawn at full alpha and without the tint; the lines below follow alpha_
    // and tint_. Without a title font, the first line is drawn as body text.
    title->DrawText(lines_[0], x_, y, justification_, 255);
    y += title->LineHeight() + 2;
    first = 1;
  }
  if (!main) return 1;
  // A tint with alpha 0 counts as none, and the font then gets a null pointer.
  const ZGColor* tint = tint_.a != 0 ? &tint_ : nullptr;
  for (size_t i = first; i < lines_.size(); ++i) {
    main->DrawText(lines_[i], x_, y, justification_, alpha_, tint);
    y += main->LineHeight() + 2;
  }
  return 1;
}
