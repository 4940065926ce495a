/*
 * Draws and measures text from a sheet of equal cells, and cuts long text into lines. The
 * constructor fills two tables indexed by character code, one with the cell number and one with
 * the advance. Measuring and drawing both pass each character through MapCode and use the same
 * advances, which is what makes right-aligned and centred text end up where StartX computed.
 * WrapText stands apart from the font and counts characters, not pixels.
 */
#include "gui/ZGEntity2DGUIFont.h"

#include <algorithm>
#include <cctype>

#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGScreen2D.h"

namespace {
// With this limit even the last cell number, 255, times the side gives 261120, far inside 32 bits.
constexpr int32_t kMaxGlyphSide = 1024;
}  // namespace

ZGEntity2DGUIFontType::ZGEntity2DGUIFontType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DGUISpriteType(block, registry) {
  int32_t count = 0;
  if (block) {
    if (block->FindKey("chars")) block->GetString(chars);
    // Glyph sizes are multiplied by glyph numbers and text lengths: kept to a sane size.
    block->ReadInt("charwidth", charWidth, 0, kMaxGlyphSide);
    block->ReadInt("charheight", charHeight, 0, kMaxGlyphSide);
    if (block->FindKey("nolowercase")) block->GetInt(noLowerCase);
    block->ReadInt("offsetx", xOffset, -kMaxGlyphSide, kMaxGlyphSide);
    block->ReadInt("offsety", yOffset, -kMaxGlyphSide, kMaxGlyphSide);
    if (block->FindKey("numfontelements")) block->GetInt(count);
  }
  // Cell numbers are stored in one byte, so 0 to 255 is all the table can name.
  if (chars.size() > 256) chars.resize(256);
  // A character listed twice gets its later cell. One that is not listed keeps index 0 and is
  // drawn as the first cell.
  for (size_t i = 0; i < chars.size(); ++i)
    glyphIndex[static_cast<uint8_t>(chars[i])] = static_cast<uint8_t>(i);
  // The default has to be in place before the single widths below override it: width 20 with
  // offset -4 advances by 16.
  advance.fill(static_cast<uint8_t>((charWidth + xOffset) & 0xFF));
  // Keys count from 1, and a gap in the numbering is skipped without ending the loop.
  for (int32_t i = 1; block && i <= count && i <= 256; ++i) {
    char c = 0;
    int32_t width = 0;
    if (block->FindKey("FontWidth" + std::to_string(i)) && block->GetCharAndInt(c, width))
      advance[static_cast<uint8_t>(c)] = static_cast<uint8_t>(width & 0xFF);
  }
  // A "FontWidth" value names its character by a byte from 32 to 127, so the letters from
  // 128 up (é, ö, å) take their advances from one list, codes 128 to 255 in order; codes
  // the list leaves out keep the default.
  if (block && block->FindKey("HighAdvances")) {
    std::array<int32_t, 128> high;
    // -1 marks a code the list does not give, since 0 is a valid advance.
    high.fill(-1);
    block->GetInts(high.data(), static_cast<int>(high.size()));
    // Entry 0 is code 128, entry 105 is code 233; a value of 300 is capped at 255.
    for (size_t i = 0; i < high.size(); ++i)
      if (high[i] >= 0) advance[128 + i] = static_cast<uint8_t>(std::min(high[i], 255));
  }
}

ZGEntityBase* ZGEntity2DGUIFontType::CreateEntity() {
  return new ZGEntity2DGUIFont(this);
}

uint8_t ZGEntity2DGUIFontType::MapCode(uint8_t code) const {
  // Only the value 1 switches this on. Codes from 128 up pass unchanged, whatever the locale says
  // about them.
  if (noLowerCase == 1 && code < 128 && std::islower(code))
    return static_cast<uint8_t>(std::toupper(code));
  return code;
}

ZGEntity2DGUIFontType* ZGEntity2DGUIFont::FontType() const {
  return dynamic_cast<ZGEntity2DGUIFontType*>(GetType());
}

int ZGEntity2DGUIFont::GetUInt(uint32_t id, uint32_t& value) {
  if (id == kPropFontAdvance) {
    // Advance and LineHeight do not go below 0, so the cast cannot wrap to a huge number.
    value = static_cast<uint32_t>(Advance());
    return 1;
  }
  if (id == kPropFontLineHeight) {
    value = static_cast<uint32_t>(LineHeight());
    return 1;
  }
  return ZGEntity2DGUISprite::GetUInt(id, value);
}

// The nominal step of a cell, not the advance of a particular character; TextWidth uses the table
// instead.
int32_t ZGEntity2DGUIFont::Advance() const {
  ZGEntity2DGUIFontType* type = FontType();
  return type ? std::max(0, type->charWidth + type->xOffset) : 0;
}

int32_t ZGEntity2DGUIFont::LineHeight() const {
  ZGEntity2DGUIFontType* type = FontType();
  return type ? std::max(0, type->charHeight + type->yOffset) : 0;
}

// With advances of 10 for A, 12 for B and 6 for a space, "AB" followed by two spaces measures 22,
// or 34 with the flag. Text made only of spaces measures 0 without it.
int32_t ZGEntity2DGUIFont::TextWidth(const std::string& text, bool includeTrailingSpaces) const {
  ZGEntity2DGUIFontType* type = FontType();
  if (!type) return 0;
  int32_t width = 0;
  for (char c : text) width += type->advance[type->MapCode(static_cast<uint8_t>(c))];
  if (!includeTrailingSpaces) {
    for (size_t i = text.size(); i > 0 && text[i - 1] == ' '; --i)
      width -= type->advance[type->MapCode(' ')];
  }
  return width;
}

// For a width of 50 and x 200, right-justified text starts at 150 and centred text at 175.
// Trailing spaces are left out, so lines from WrapText, which keep their break space, align by
// their visible part.
int32_t ZGEntity2DGUIFont::StartX(const std::string& text, int32_t x, int32_t justification) const {
  if (justification == kJustifyRight) return x - TextWidth(text);
  if (justification == kJustifyCentre) return x - TextWidth(text) / 2;
  return x;
}

int ZGEntity2DGUIFont::DrawText(const std::string& text, int32_t x, int32_t y,
                                int32_t justification, int32_t alpha, const ZGColor* tint) {
  ZGEntity2DGUIFontType* type = FontType();
  ZGScreen2D* screen = Screen();
  if (!type || !screen) return 0;
  // One attempt to fetch a missing sheet; if it is still missing, the caller gets 0.
  if (!type->HasImage()) type->Load(true);
  if (!type->HasImage()) return 0;
  // Cells without width cannot be cut from the sheet: nothing to draw.
  if (type->charWidth <= 0 || type->charHeight <= 0) return 1;
  const int32_t columns = type->ImageWidth() / type->charWidth;
  // A sheet narrower than one cell would lead to a division by zero below.
  if (columns <= 0) return 1;
  if (tint && tint->a == 0) tint = nullptr;
  int32_t cx = StartX(text, x, justification);
  for (char ch : text) {
    const uint8_t code = type->MapCode(static_cast<uint8_t>(ch));
    const int32_t g = type->glyphIndex[code];
    // Cells run row by row: on a sheet 320 wide with cells of 20 by 24 there are 16 columns, so
    // cell 35 lies in column 3 of row 2, at 60, 48.
    const int32_t sx = (g % columns) * type->charWidth, sy = (g / columns) * type->charHeight;
    const int32_t w = type->charWidth, h = type->charHeight;
    auto draw = [&]() -> int {
      // Handle and mask are fetched on each call, so that the second try after a reload uses the
      // new ones.
      const ZGImageHandle handle = type->Handle();
      if (const ZGBitmap* mask = type->Mask()) {
        // Codes from 128 up take this plain path whatever the alpha or tint.
        if ((alpha > 254 && !tint) || code >= 128)
          return screen->BlitImageMasked(handle, cx, y, sx, sy, w, h, mask);
        // The tint is not null here, because opaque drawing without one has returned above.
        if (alpha > 254)
          return screen->BlitImageMaskedModulated(handle, cx, y, sx, sy, w, h, mask, *tint);
        return screen->BlitImageMaskedAlpha(handle, cx, y, sx, sy, w, h, mask, alpha);
      }
      // Transparency takes precedence: at 254 or less the tint is not applied.
      if (alpha <= 254) return screen->BlitImageAlpha(handle, cx, y, sx, sy, w, h, alpha, true);
      if (tint) return screen->BlitImageModulated(handle, cx, y, sx, sy, w, h, true, *tint);
      return screen->BlitImage(handle, cx, y, sx, sy, w, h, true);
    };
    // A failed blit reloads the sheet and repeats this glyph once; the pen moves on either way.
    if (!draw()) {
      type->Load(true);
      Invalidate();
      draw();
    }
    // Moves by the advance, not the cell width, so neighbouring cells may overlap.
    cx += type->advance[code];
  }
  return 1;
}

// New lines are added behind whatever the vector already holds. With maxChars 8, "hello big world"
// becomes "hello ", "big " and "world".
void WrapText(std::vector<std::string>& lines, const std::string& text, int32_t maxChars,
              const std::string& prefix) {
  const auto p = static_cast<int32_t>(prefix.size());
  // A prefix as long as a line would leave no room for text, so it is dropped.
  const bool usePrefix = p > 0 && p < maxChars;
  const std::string start = usePrefix ? prefix : std::string();
  const int32_t budget = usePrefix ? p : 0;
  std::string buffer;  // the line's own characters, without the prefix
  bool first = true;
  // Index in the buffer of the last space met, or -1 for none.
  int32_t breakAt = -1;
  auto output = [&](const std::string& chars) {
    lines.push_back((first ? std::string() : start) + chars);
    first = false;
  };
  for (char c : text) {
    if (c == '\r') {
      // Output even when empty: two "\r" in a row give a blank line.
      output(buffer);
      buffer.clear();
      breakAt = -1;
      continue;
    }
    if (c == '\n') continue;
    if (c == ' ') breakAt = static_cast<int32_t>(buffer.size());
    // Later lines lose the prefix length: with a prefix of 2 and maxChars 10 they hold 8
    // characters of their own.
    const int32_t used = (first ? 0 : budget) + static_cast<int32_t>(buffer.size());
    if (used < maxChars) {
      buffer += c;
      continue;
    }
    if (breakAt < 0 || breakAt >= static_cast<int32_t>(buffer.size())) {
      // No space inside the buffer (or the space is the character just met).
      if (breakAt >= static_cast<int32_t>(buffer.size())) {
        // The space that meets a full line is kept as one character beyond maxChars: at 5, "hello
        // world" gives "hello " and "world".
        output(buffer + ' ');
        buffer.clear();
      } else {
        // A word longer than the line is cut: at 4, "abcdef" gives "abcd" and "ef".
        output(buffer);
        buffer.assign(1, c);
      }
    } else {
      output(buffer.substr(0, breakAt + 1));
      buffer = buffer.substr(breakAt + 1) + c;
    }
    // The index referred to the old buffer. What was carried over holds no space, since the cut
    // was at the last one.
    breakAt = -1;
    if (c == ' ' && buffer == " ") buffer.clear();
  }
  // Empty text, or text ending in "\r", adds no blank line here.
  if (!buffer.empty()) output(buffer);
}
