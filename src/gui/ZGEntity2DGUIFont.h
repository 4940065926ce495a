#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "gui/ZGEntity2DGUISprite.h"

// A bitmap font: a glyph sheet of equally sized cells, the characters in cell order, and
// an advance for every character code.
class ZGEntity2DGUIFontType : public ZGEntity2DGUISpriteType {
 public:
  ZGEntity2DGUIFontType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindFont || ZGEntity2DGUISpriteType::IsA(kind);
  }

  // The character code a letter is drawn and measured as.
  uint8_t MapCode(uint8_t code) const;

  std::string chars;
  int32_t charWidth = 0;
  int32_t charHeight = 0;
  int32_t noLowerCase = 0;
  std::array<uint8_t, 256> glyphIndex{};
  std::array<uint8_t, 256> advance{};
};

class ZGEntity2DGUIFont : public ZGEntity2DGUISprite {
 public:
  using ZGEntity2DGUISprite::ZGEntity2DGUISprite;

  int GetUInt(uint32_t id, uint32_t& value) override;

  // Draws text at x, y (justification as the codes say); returns 0 when the glyph sheet
  // cannot be loaded. A tint with strength 0 is no tint.
  virtual int DrawText(const std::string& text, int32_t x, int32_t y, int32_t justification,
                       int32_t alpha, const ZGColor* tint = nullptr);
  // Sum of the advances; without the flag the trailing spaces do not count.
  int32_t TextWidth(const std::string& text, bool includeTrailingSpaces = false) const;
  int32_t LineHeight() const;
  int32_t Advance() const;
  // The left edge of text drawn at x with this justification.
  int32_t StartX(const std::string& text, int32_t x, int32_t justification) const;

  ZGEntity2DGUIFontType* FontType() const;
};

// Cuts text into lines of at most `maxChars` characters at spaces (a word longer than a
// line is cut); "\r" ends a line, "\n" is skipped. Continuation lines start with `prefix`
// when it is shorter than a line. Lines keep the space they broke at.
void WrapText(std::vector<std::string>& lines, const std::string& text, int32_t maxChars,
              const std::string& prefix = "");
