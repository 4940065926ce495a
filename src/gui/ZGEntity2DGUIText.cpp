/*
 * Shows and edits one string in a font: as a single line, as wrapped lines, or as a window that
 * follows the caret through a longer text. A changed text sets rewrap_, the next Think rebuilds
 * lines_ from it, and Draw, DrawnArea and the caret movement then read those lines. Changes that
 * can alter the drawn area call Invalidate before and after, so that both the old and the new area
 * are repainted. The type holds the definition's settings and the font, which its texts share.
 */
#include "gui/ZGEntity2DGUIText.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DGUIFont.h"

namespace {
// Keeps the products in DrawnArea small: with an advance of 32 the widest wrapped line gives 4097
// * 33 = 135201.
constexpr int32_t kMaxTextWidth = 4096;
// The blink timer counts down through this period and the caret shows while less than 200 ms
// remain, so it is on and off for equal times.
constexpr float kBlinkPeriodMs = 400.0f;
constexpr float kCaretShownMs = 200.0f;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

ZGEntity2DGUITextType::ZGEntity2DGUITextType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("FontEnt")) ReadEntityRef(*block, registry, fontRef);
  if (block->FindKey("DefaultText")) block->GetString(defaultText);
  // Widths in characters are multiplied by the glyph advance: kept to what a line can hold.
  block->ReadInt("ClickWidth", clickWidth, -1, kMaxTextWidth);
  // Zero leaves wrapping off, and a zero WindowSize shows the text without a window.
  block->ReadInt("WrapWidth", wrapWidth, 0, kMaxTextWidth);
  block->ReadInt("WindowSize", windowSize, 0, kMaxTextWidth);
  if (block->FindKey("DefaultJustify")) block->GetInt(defaultJustify);
  if (block->FindKey("Password") && block->GetInt(value)) password = value != 0;
  if (block->FindKey("NumbersOnly") && block->GetInt(value)) numbersOnly = value != 0;
  if (block->FindKey("IPAddress") && block->GetInt(value)) ipAddress = value != 0;
}

ZGEntity2DGUITextType::~ZGEntity2DGUITextType() {
  ZGEntity2DGUITextType::Unload();
}

ZGEntityBase* ZGEntity2DGUITextType::CreateEntity() {
  return new ZGEntity2DGUIText(this);
}

int ZGEntity2DGUITextType::Load(bool reload) {
  if (!BeginLoad(reload)) return 1;
  ZGTypeLoadScope scope(*this);
  // A font already held is kept, so loading again does not create a second one.
  if (!font_ && GetRegistry()) font_ = GetRegistry()->Create<ZGEntity2DGUIFont>(fontRef, kKindFont);
  if (font_ && font_->GetType()) font_->GetType()->Load(false);
  // Set even when no font could be created, so users of the font test the pointer for null.
  SetLoadedFlag(true);
  return 1;
}

void ZGEntity2DGUITextType::Unload() {
  // The font goes with the type's loaded state, which is why the texts ask the type for it on each
  // use and do not store it.
  font_.reset();
  SetLoadedFlag(false);
}

ZGEntity2DGUIText::ZGEntity2DGUIText(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {
  if (ZGEntity2DGUITextType* t = TextType()) {
    // Copied, so that each text can change these values without touching the type or its other
    // texts.
    text_ = t->defaultText;
    justification_ = t->defaultJustify;
    windowSize_ = t->windowSize;
  }
}

ZGEntity2DGUITextType* ZGEntity2DGUIText::TextType() const {
  return dynamic_cast<ZGEntity2DGUITextType*>(GetType());
}

ZGEntity2DGUIFont* ZGEntity2DGUIText::GetFont() {
  ZGEntity2DGUITextType* type = TextType();
  if (!type) return nullptr;
  type->EnsureLoaded();
  return type->Font();
}

void ZGEntity2DGUIText::SetText(const std::string& text) {
  if (text == text_) return;
  Invalidate();
  text_ = text;
  // A shorter text may end before the old caret, which must stay within 0 and the text's size.
  caret_ = std::min<int32_t>(caret_, static_cast<int32_t>(text_.size()));
  rewrap_ = true;
  Invalidate();
}

int ZGEntity2DGUIText::SetUInt(uint32_t id, uint32_t value) {
  const auto signedValue = static_cast<int32_t>(value);
  switch (id) {
    case kPropJustify:
      if (signedValue != justification_) {
        Invalidate();
        justification_ = signedValue;
        Invalidate();
      }
      return 1;
    case kPropResetText:
      if (ZGEntity2DGUITextType* type = TextType()) SetText(type->defaultText);
      return 1;
    case kPropEditing:
      // Editing starts with the caret at the end of the text; a repeated switch-on leaves the
      // caret where it is.
      if (value && !editing_) caret_ = static_cast<int32_t>(text_.size());
      // Repaints while editing_ is still set, because DrawnArea adds the room for the caret only
      // then; afterwards a caret at the end could be left on the screen.
      if (!value && editing_) Invalidate();
      editing_ = value != 0;
      if (editing_) Invalidate();
      return 1;
    case kPropTextAlpha:
      SetAlpha(signedValue);
      return 1;
    case kPropMaxLength:
      maxLength_ = std::max(0, signedValue);
      // A text over the new limit is cut at once, and SetText pulls the caret back with it.
      if (static_cast<int32_t>(text_.size()) > maxLength_) SetText(text_.substr(0, maxLength_));
      return 1;
    case kPropWindowSize: {
      const int32_t window = std::max(0, signedValue);
      if (window != windowSize_) {
        Invalidate();
        windowSize_ = window;
        Invalidate();
      }
      return 1;
    }
    case kPropCaret: {
      const int32_t caret = std::clamp(signedValue, 0, static_cast<int32_t>(text_.size()));
      if (caret != caret_) {
        Invalidate();
        caret_ = caret;
        Invalidate();
      }
      return 1;
    }
    default:
      break;
  }
  // An id not handled above goes to the base element first and then to the font. That font is
  // shared, so a value it takes reaches the type's other texts too.
  if (ZGEntity2DGUIElement::SetUInt(id, value)) return 1;
  if (ZGEntity2DGUIFont* font = GetFont()) return font->SetUInt(id, value);
  return 0;
}

int ZGEntity2DGUIText::GetUInt(uint32_t id, uint32_t& value) {
  ZGEntity2DGUIFont* font = GetFont();
  switch (id) {
    case kPropTextAlpha:
      value = static_cast<uint32_t>(alpha_);
      return 1;
    case kPropTextWidth:
      value = static_cast<uint32_t>(textWidth_);
      return 1;
    case kPropTextHeight: {
      const int32_t line = font ? font->LineHeight() : 0;
      ZGEntity2DGUITextType* type = TextType();
      const bool wrapped = type && type->wrapWidth > 0 && !lines_.empty();
      // Uses the same sums as DrawnArea: three wrapped lines in a font 12 high give 3 * 15 - 2 =
      // 43, a single line gives 13.
      value = static_cast<uint32_t>(wrapped ? static_cast<int32_t>(lines_.size()) * (line + 3) - 2
                                            : line + 1);
      return 1;
    }
    case kPropWindowSize:
      value = static_cast<uint32_t>(windowSize_);
      return 1;
    case kPropCaret:
      value = static_cast<uint32_t>(caret_);
      return 1;
    case kPropMaxLength:
      value = static_cast<uint32_t>(maxLength_);
      return 1;
    default:
      break;
  }
  if (ZGEntity2DGUIElement::GetUInt(id, value)) return 1;
  if (font) return font->GetUInt(id, value);
  return 0;
}

int ZGEntity2DGUIText::SetString(uint32_t id, const std::string& value) {
  if (id == kPropText) {
    SetText(value);
    return 1;
  }
  return ZGEntity2DGUIElement::SetString(id, value);
}

int ZGEntity2DGUIText::GetString(uint32_t id, std::string& value) {
  if (id == kPropGetText) {
    value = text_;
    return 1;
  }
  return ZGEntity2DGUIElement::GetString(id, value);
}

int ZGEntity2DGUIText::Think(float elapsed) {
  ZGEntity2DGUITextType* type = TextType();
  if (type) type->EnsureLoaded();
  if (type && rewrap_ && type->wrapWidth > 0) {
    // Marks the area of the old lines, which DrawnArea can no longer work out once lines_ is
    // cleared. The call after the rebuild marks the new one.
    Invalidate();
    lines_.clear();
    ZGEntity2DGUIFont* font = GetFont();
    if (font)
      WrapText(lines_, text_, type->wrapWidth);
    else
      lines_.push_back(text_);
    // Becomes the width of the widest line, the value kPropTextWidth reports.
    textWidth_ = 0;
    if (font)
      for (const std::string& line : lines_)
        textWidth_ = std::max(textWidth_, font->TextWidth(line));
    Invalidate();
  }
  if (editing_) {
    // With 10 ms left, a step of 16 ms gives -6, which wraps to 394: the caret goes from shown to
    // hidden and is repainted once.
    const bool shownBefore = blink_ < kCaretShownMs;
    blink_ -= elapsed;
    while (blink_ < 0.0f) blink_ += kBlinkPeriodMs;
    // Only a caret that appears or disappears needs the field drawn again.
    if (shownBefore != (blink_ < kCaretShownMs)) Invalidate();
  }
  rewrap_ = false;
  // The element's rectangle is the click area, so hovering (and its tool tip) finds it.
  if (ZGEntity2DGUIFont* font = type ? type->Font() : nullptr) {
    // A negative clickWidth sizes the area by the text: five characters at an advance of 8 make 40
    // pixels.
    width_ = type->clickWidth >= 0 ? type->clickWidth
                                   : static_cast<int32_t>(text_.size()) * font->Advance();
    height_ = font->LineHeight();
  }
  return ZGEntity2DGUIElement::Think(elapsed);
}

// Cuts a long text to the part around the caret and tells where the caret stands in the result,
// ellipses included. With 50 characters and a window of 20, the end shows 16 characters, the start
// 16 and the middle 12, each with its ellipses making 20.
std::string ZGEntity2DGUIText::WindowOf(const std::string& text, int32_t caret, int32_t window,
                                        int32_t& caretInShown, bool password) {
  const auto n = static_cast<int32_t>(text.size());
  const int32_t k = std::clamp(caret, 0, n);
  // Replaces characters one for one, so the caret's index stays valid; the ellipses are added
  // outside it and stay readable.
  auto mask = [&](std::string s) {
    if (password) std::fill(s.begin(), s.end(), '*');
    return s;
  };
  if (window <= 0 || n <= window) {
    caretInShown = k;
    return mask(text);
  }
  // Windows too small for the ellipses show what fits.
  const int32_t tail = std::max(0, window - 4), middle = std::max(0, window - 8);
  // Near the end: in that example caret 45 gives from = 34 and a shown caret of 4 + 11 = 15, where
  // the 4 stands for the leading dots and space.
  if (n - k < window / 2) {
    const int32_t from = n - tail;
    caretInShown = 4 + (k - from);
    return "... " + mask(text.substr(from));
  }
  if (k < window / 2) {
    caretInShown = k;
    return mask(text.substr(0, tail)) + " ...";
  }
  // Keeps the caret at the middle of the window: caret 25 gives from = 19 and a shown caret of 4 +
  // 6 = 10, half of 20.
  const int32_t from = std::clamp(k + 4 - window / 2, 0, n);
  caretInShown = 4 + (k - from);
  return "... " + mask(text.substr(from, middle)) + " ...";
}

int ZGEntity2DGUIText::Draw() {
  ZGEntity2DGUITextType* type = TextType();
  ZGEntity2DGUIFont* font = GetFont();
  if (!type || !font) return 0;
  if (!visible_) return 1;
  // A tint with zero alpha counts as none and is passed as null.
  const ZGColor* tint = tint_.a != 0 ? &tint_ : nullptr;
  const bool caretShown = editing_ && blink_ < kCaretShownMs;
  // Takes the string as it is drawn, masked or windowed, so the caret lines up with the visible
  // glyphs. Its start already includes the justification, hence the underscore itself is drawn
  // left-justified.
  auto drawCaret = [&](const std::string& shown, int32_t caretIndex, int32_t lineY) {
    if (!caretShown) return;
    const int32_t start = font->StartX(shown, x_, justification_);
    const int32_t offset = caretIndex <= static_cast<int32_t>(shown.size())
                               ? font->TextWidth(shown.substr(0, std::max(0, caretIndex)), true)
                               : font->TextWidth(shown);
    font->DrawText("_", start + offset - 1, lineY, kJustifyLeft, alpha_, tint);
  };
  // The window comes before wrapping: a text with both set is drawn as one windowed line.
  if (windowSize_ != 0) {
    int32_t caretInShown = 0;
    const std::string shown = WindowOf(text_, caret_, windowSize_, caretInShown, type->password);
    font->DrawText(shown, x_, y_, justification_, alpha_, tint);
    drawCaret(shown, caretInShown, y_);
    return 1;
  }
  if (type->wrapWidth > 0 && !lines_.empty()) {
    int32_t caretLine = 0, caretColumn = 0;
    // Finds the one wrapped line that gets the caret, as caret_ counts through the whole text.
    CaretToLine(caretLine, caretColumn);
    for (size_t i = 0; i < lines_.size(); ++i) {
      std::string line = lines_[i];
      if (type->password) std::fill(line.begin(), line.end(), '*');
      const int32_t lineY = y_ + static_cast<int32_t>(i) * (font->LineHeight() + 2);
      font->DrawText(line, x_, lineY, justification_, alpha_, tint);
      if (static_cast<int32_t>(i) == caretLine) drawCaret(line, caretColumn, lineY);
    }
    return 1;
  }
  // A line outside the parts the frame repaints would draw nothing, glyph by glyph.
  ZGScreen2D* screen = Services().Screen();
  // A shown caret skips this shortcut, so it is drawn whatever the area test says.
  if (!caretShown && screen && !screen->MayDrawInto(DrawnArea())) return 1;
  std::string shown = text_;
  if (type->password) std::fill(shown.begin(), shown.end(), '*');
  font->DrawText(shown, x_, y_, justification_, alpha_, tint);
  drawCaret(shown, caret_, y_);
  return 1;
}

bool ZGEntity2DGUIText::Click(ZGPoint p) {
  ZGEntity2DGUITextType* type = TextType();
  ZGEntity2DGUIFont* font = GetFont();
  if (!type || !font) return false;
  const int32_t width = type->clickWidth >= 0
                            ? type->clickWidth
                            : static_cast<int32_t>(text_.size()) * font->Advance();
  const int32_t height = font->LineHeight();
  // Refreshes the element's rectangle as Think does, so a click right after a text change is
  // measured with the current size.
  width_ = width;
  height_ = height;
  int32_t left = x_;
  if (justification_ == kJustifyRight) left = x_ - width;
  if (justification_ == kJustifyCentre) left = x_ - width / 2;
  return left < p.x && p.x < x_ + width && y_ < p.y && p.y < y_ + height;
}

void ZGEntity2DGUIText::Invalidate() {
  const ZGRect area = DrawnArea();
  if (!area.IsEmpty()) MarkDirty(area.left, area.top, area.Width(), area.Height());
}

// Estimates the area that Draw may touch, generously and without measuring glyphs: ten characters
// at an advance of 8 count as 11 * 9 = 99 pixels. It does not load the type, so before there is a
// font the area is empty and Invalidate marks nothing.
ZGRect ZGEntity2DGUIText::DrawnArea() const {
  ZGEntity2DGUITextType* type = TextType();
  if (!type) return {};
  ZGEntity2DGUIFont* font = type->Font();
  if (!font) return {};
  const int32_t advance = font->Advance(), line = font->LineHeight();
  int32_t width = 0, height = 0;
  if (type->wrapWidth > 0 && !lines_.empty()) {
    width = (type->wrapWidth + 1) * (advance + 1);
    height = static_cast<int32_t>(lines_.size()) * (line + 3) - 2;
  } else {
    // A window limits the characters shown, so a longer text counts only as wide as its window.
    const auto chars = static_cast<int32_t>(
        windowSize_ > 0 ? std::min<size_t>(text_.size(), windowSize_) : text_.size());
    width = (chars + 1) * (advance + 1);
    height = line + 1;
  }
  // Leaves room for the caret behind the last character.
  if (editing_) width += 2 * advance;
  int32_t left = x_;
  if (justification_ == kJustifyRight) left = x_ - width;
  if (justification_ == kJustifyCentre) left = x_ - width / 2;
  // The caret is drawn one pixel left of its place.
  return {left - 1, x_ + width, y_, y_ + height};
}

// Turns the caret's index in the text into a line and a column by adding up line sizes. This needs
// lines_ to hold the text's characters in order and in full. LineToCaret is the reverse.
void ZGEntity2DGUIText::CaretToLine(int32_t& line, int32_t& column) const {
  int32_t start = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto size = static_cast<int32_t>(lines_[i].size());
    // With lines "hello " and "world", caret 6 is column 0 of the second line, not the end of the
    // first. The last line also takes the caret behind its final character, here 11 as column 5.
    if (caret_ < start + size || i + 1 == lines_.size()) {
      line = static_cast<int32_t>(i);
      column = caret_ - start;
      return;
    }
    start += size;
  }
  line = 0;
  column = caret_;
}

int32_t ZGEntity2DGUIText::LineToCaret(int32_t line, int32_t column) const {
  int32_t start = 0;
  for (int32_t i = 0; i < line && i < static_cast<int32_t>(lines_.size()); ++i)
    start += static_cast<int32_t>(lines_[i].size());
  return std::clamp(start + column, 0, static_cast<int32_t>(text_.size()));
}

// Decides whether a key fits at the caret of a dotted address, by looking at the group of digits
// around the caret. In "192.16" with the caret at the end the group is "16", so one more digit
// fits, and so does a dot.
bool ZGEntity2DGUIText::AcceptAddressKey(char c) const {
  if (c != '.' && !IsDigit(c)) return false;
  const int32_t dots = static_cast<int32_t>(std::count(text_.begin(), text_.end(), '.'));
  const size_t k = std::min<size_t>(caret_, text_.size());
  // Searches only left of the caret, so a dot right behind the caret ends the group and does not
  // start it. At caret 0 there is nothing to the left, and k - 1 would wrap around.
  const size_t before = k == 0 ? std::string::npos : text_.rfind('.', k - 1);
  const size_t groupStart = before == std::string::npos ? 0 : before + 1;
  size_t groupEnd = text_.find('.', k);
  if (groupEnd == std::string::npos) groupEnd = text_.size();
  int32_t digits = 0;
  for (size_t i = groupStart; i < groupEnd; ++i) digits += IsDigit(text_[i]) ? 1 : 0;
  if (IsDigit(c)) return digits < 3;
  // Three dots separate four groups; asking for a digit in the group keeps a dot from starting the
  // address.
  return dots < 3 && digits > 0;
}

// Applies one key to the text and the caret. It returns 0 only when an address or number field
// refuses a character; keys without effect, and characters beyond maxLength_, return 1.
int ZGEntity2DGUIText::KeyPress(int32_t key) {
  ZGEntity2DGUITextType* type = TextType();
  const auto size = static_cast<int32_t>(text_.size());
  // The edits below use the caret as a string index, so it is brought into range first.
  caret_ = std::clamp(caret_, 0, size);
  Invalidate();
  if (key == kGuiKeyBackspace) {
    if (text_.empty()) return 1;  // nothing to remove
    if (caret_ >= size)
      text_.pop_back();
    else if (caret_ > 0)
      text_.erase(static_cast<size_t>(caret_ - 1), 1);
    else
      return 1;
    // Follows the removed character. The case with the caret at the front has already returned, as
    // nothing stands before it.
    caret_ = std::max(0, caret_ - 1);
  } else if (key >= 32 && key <= 254) {
    if (size >= maxLength_) return 1;
    const char c = static_cast<char>(key);
    if (type && type->ipAddress && !AcceptAddressKey(c)) return 0;
    if (type && type->numbersOnly && !IsDigit(c)) return 0;
    text_.insert(static_cast<size_t>(caret_), 1, c);
    ++caret_;
  } else if (key == kGuiKeyRight) {
    caret_ = std::min(caret_ + 1, size);
  } else if (key == kGuiKeyLeft) {
    caret_ = std::max(caret_ - 1, 0);
  } else if (key == kGuiKeyDelete) {
    // The caret stays, as the following characters move up to it.
    if (caret_ < size) text_.erase(static_cast<size_t>(caret_), 1);
  } else if (key == kGuiKeyHome) {
    caret_ = 0;
  } else if (key == kGuiKeyEnd) {
    caret_ = size;
  } else if ((key == kGuiKeyUp || key == kGuiKeyDown) && type && type->wrapWidth > 0 &&
             !lines_.empty()) {
    int32_t line = 0, column = 0;
    CaretToLine(line, column);
    if (key == kGuiKeyUp && line > 0) {
      const auto above = static_cast<int32_t>(lines_[line - 1].size());
      // Stops one short of the upper line's size, because the index behind its last character
      // already belongs to the next line. From column 9 to a line of 6 characters the caret lands
      // on column 5.
      caret_ = LineToCaret(line - 1, std::min(column, std::max(0, above - 1)));
    } else if (key == kGuiKeyDown && line + 1 < static_cast<int32_t>(lines_.size())) {
      const auto below = static_cast<int32_t>(lines_[line + 1].size());
      caret_ = LineToCaret(line + 1, std::min(column, below));
    }
  } else {
    return 1;  // control, shift and function keys change nothing
  }
  // Set for mere caret moves too; in a wrapped field the next Think then rebuilds the lines.
  rewrap_ = true;
  Invalidate();
  return 1;
}
