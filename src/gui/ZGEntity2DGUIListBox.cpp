/*
 * Runs a scrolling list in which a fixed set of text rows is a window onto a longer list of items,
 * starting at first_. Property calls and clicks change the items and selected_ and, apart from
 * Clear, leave scrolling to Think. Think moves first_ until the selection shows, copies the
 * visible items into the rows and marks what must be drawn again; Draw then paints that state.
 * Compute supplies the sizes that scrolling, drawing and hit tests share, so a change to a size
 * belongs there.
 */
#include "gui/ZGEntity2DGUIListBox.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ReadAllBytes.h"
#include "files/ZGDefinitionBlock.h"
#include "files/ZGFile.h"
#include "files/ZGFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ClippedShapes.h"
#include "gui/PictureMarks.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntity2DGUIText.h"

namespace {
constexpr int32_t kMinThumb = 7;
constexpr int32_t kMaxRows = 256;
constexpr int32_t kMaxColumns = 1024;
constexpr int32_t kMaxLineHeight = 1024;

// Colours written as three numbers are opaque here.
void ReadRgb(ZGDefinitionBlock& block, const char* key, ZGColor& out) {
  // An absent key or unreadable numbers return before out is written, so the caller's default
  // stays. Each number is cut to its low eight bits, so 256 becomes 0.
  int32_t rgb[3] = {out.r, out.g, out.b};
  if (!block.FindKey(key) || !block.GetInts(rgb, 3)) return;
  out = ZGColor::FromRGBA(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                          static_cast<uint8_t>(rgb[2]));
}
}  // namespace

ZGEntity2DGUIListBoxType::ZGEntity2DGUIListBoxType(ZGDefinitionBlock* block,
                                                   ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("TextEnt")) ReadEntityRef(*block, registry, textRef);
  // Rows and columns are multiplied by the row height and the glyph width: each is kept to
  // what a screen can show.
  block->ReadInt("ListHeight", listHeight, 0, kMaxRows);
  block->ReadInt("ListWidth", listWidth, 0, kMaxColumns);
  block->ReadInt("LineHeight", lineHeight, 0, kMaxLineHeight);
  if (block->FindKey("Wrap") && block->GetInt(value)) wrap = value != 0;
  if (block->FindKey("Outline") && block->GetInt(value)) outline = value != 0;
  ReadRgb(*block, "BoxColor", boxColor);
  ReadRgb(*block, "BoxLightColor", boxLightColor);
  ReadRgb(*block, "BoxShadowColor", boxShadowColor);
  ReadRgb(*block, "HighlightColor", highlightColor);
  if (block->FindKey("BackgroundColor")) block->GetColor(backgroundColor);
  if (block->FindKey("UpArrowEnt")) ReadEntityRef(*block, registry, upArrowRef);
  if (block->FindKey("DownArrowEnt")) ReadEntityRef(*block, registry, downArrowRef);
}

ZGEntityBase* ZGEntity2DGUIListBoxType::CreateEntity() {
  return new ZGEntity2DGUIListBox(this);
}

ZGEntity2DGUIListBox::ZGEntity2DGUIListBox(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {
  ZGEntity2DGUIListBoxType* t = ListType();
  if (!t || !t->GetRegistry()) return;
  ZGEntityRegistry& registry = *t->GetRegistry();
  // There is one text entity per visible row, not per item, and Think refills them as the list
  // scrolls. The first failed Create ends the loop, so rows_ can be shorter than listHeight, or
  // empty, while the geometry goes on using listHeight.
  for (int32_t i = 0; i < t->listHeight; ++i) {
    auto row = registry.Create<ZGEntity2DGUIText>(t->textRef, kKindUnknown);
    if (!row) break;
    rows_.push_back(std::move(row));
  }
  up_ = registry.Create<ZGEntity2DGUIElement>(t->upArrowRef, kKindUnknown);
  down_ = registry.Create<ZGEntity2DGUIElement>(t->downArrowRef, kKindUnknown);
}

ZGEntity2DGUIListBox::~ZGEntity2DGUIListBox() = default;

ZGEntity2DGUIListBoxType* ZGEntity2DGUIListBox::ListType() const {
  return dynamic_cast<ZGEntity2DGUIListBoxType*>(GetType());
}

// Works the sizes out afresh from the type, the first row's font and the up arrow's picture. It
// also stores width_ and height_, which Invalidate relies on, so it is more than a plain query.
// Without a type every size is 0.
ZGEntity2DGUIListBox::Geometry ZGEntity2DGUIListBox::Compute() {
  Geometry g;
  ZGEntity2DGUIListBoxType* type = ListType();
  if (!type) return g;
  if (!rows_.empty()) {
    uint32_t advance = 0, line = 0;
    rows_[0]->GetUInt(kPropFontAdvance, advance);
    rows_[0]->GetUInt(kPropFontLineHeight, line);
    g.charW = static_cast<int32_t>(advance);
    g.textH = static_cast<int32_t>(line);
  }
  // The larger of "LineHeight" and the font's line plus a 3-pixel gap wins. With a 12-pixel font
  // and "LineHeight" 0 a row is 15 pixels, and ten rows make the list 150 high.
  g.rowH = std::max(type->lineHeight, g.textH + 3);
  g.w = std::max(0, type->listWidth) * g.charW;
  g.h = g.rowH * type->listHeight;
  width_ = g.w;
  height_ = g.h;
  if (up_) {
    int32_t w = 0, h = 0;
    up_->GetInt(kPropImageWidth, w);
    up_->GetInt(kPropImageHeight, h);
    g.aw = w;
    g.ah = h;
  }
  // Pixels of groove per scroll position. With h 150, arrows 16 high, 40 items and 10 rows this is
  // (150 - 32 + 6) / 31 = 4. The max keeps the divisor at 1 or more when the items all fit. Small
  // lists with tall arrows can give 0 or less, which Think tests before it divides.
  g.step = static_cast<float>(g.h - 2 * g.ah + 6) /
           static_cast<float>(std::max(1, Count() - type->listHeight + 1));
  return g;
}

// The groove starts 5 pixels above the arrow's height, and each scrolled row moves the thumb by
// one step. With a step of 4, an arrow height of 16 and first_ at 30, the top is y_ + 131. The
// height is one step, but at least 3 pixels so that a long list still has a visible thumb.
void ZGEntity2DGUIListBox::ThumbSpan(int32_t& top, int32_t& height) {
  const Geometry g = Compute();
  top = y_ + g.ah - 5 + static_cast<int32_t>(static_cast<float>(first_) * g.step);
  height = std::max(static_cast<int32_t>(g.step), 3);
}

bool ZGEntity2DGUIListBox::ThumbPressed(const Geometry& g, int32_t top, int32_t height) const {
  const ZGPoint mouse = Services().MousePosition();
  return Services().LeftButtonHeld() && x_ + g.w + 6 < mouse.x && mouse.x < x_ + g.w + 6 + g.aw &&
         top < mouse.y && mouse.y < top + height;
}

// Appends the text as one or more items, each keeping the tint_ in force at this moment, and
// selects the last piece. Think then scrolls to it, so a list that is being filled follows its
// newest line.
void ZGEntity2DGUIListBox::AddItem(const std::string& text) {
  ZGEntity2DGUIListBoxType* type = ListType();
  if (!type) return;
  std::vector<std::string> pieces;
  ZGEntity2DGUIFont* font = rows_.empty() ? nullptr : rows_[0]->GetFont();
  // Without a width there is nothing to wrap to: the item stays whole.
  if (font && type->wrap && type->listWidth > 0)
    WrapText(pieces, text, type->listWidth, wrapPrefix_);
  else
    pieces.push_back(text);
  for (std::string& piece : pieces) items_.push_back({std::move(piece), 0, tint_});
  selected_ = Count() - 1;
  // The oldest items make room. With a limit of 100, 98 items and a text wrapped into 4 pieces,
  // the first 2 of 102 go and the selection falls from 101 to 99. A limit of 0 empties the list,
  // which needs the separate step to -1.
  if (maxItems_ >= 0 && Count() > maxItems_) {
    items_.erase(items_.begin(), items_.begin() + (Count() - maxItems_));
    selected_ = std::clamp(selected_, 0, std::max(0, Count() - 1));
    if (items_.empty()) selected_ = -1;
  }
  Invalidate();
}

// A negative index or an empty list means no selection, and an index past the end takes the last
// item. Only selected_ changes here; the view follows in the next Think.
void ZGEntity2DGUIListBox::Select(int32_t index) {
  const int32_t before = selected_;
  if (index < 0 || items_.empty())
    selected_ = -1;
  else
    selected_ = std::min(index, Count() - 1);
  if (selected_ != before) Invalidate();
}

void ZGEntity2DGUIListBox::Clear() {
  items_.clear();
  first_ = 0;
  selected_ = -1;
  // Forgetting the name lets LoadFile read the same file again after a clear.
  fileName_.clear();
  Invalidate();
}

void ZGEntity2DGUIListBox::LoadFile(const std::string& name) {
  // Asking for the file already named does nothing, which also keeps the user's selection and
  // scroll position.
  if (name == fileName_) return;
  Clear();
  // This must follow Clear, which wipes the name. It is set before the file is opened, so a name
  // that could not be read is not tried again until Clear runs or another name is asked for.
  fileName_ = name;
  ZGEntity2DGUIListBoxType* type = ListType();
  ZGFileSystem* files = Services().Files();
  if (!type || !files) return;
  std::vector<uint8_t> bytes;
  {
    ZGScopedFile file(files, name, kZGOpenRead | kZGOpenBinary);
    if (!file || !ReadAllBytes(*file.get(), bytes)) return;
  }
  const int32_t width = type->listWidth;
  std::string line;
  // Picture marks are for text pages; a list shows their lines without them.
  for (const char c : WithoutCapsuleMarks(std::string(bytes.begin(), bytes.end()))) {
    // A carriage return ends a line and a line feed is dropped, so the pair counts once. Empty
    // lines are kept as empty items.
    if (c == '\r') {
      AddItem(line);
      line.clear();
      continue;
    }
    if (c == '\n') continue;
    // A width of 0 or less does not break lines.
    if (width > 0 && static_cast<int32_t>(line.size()) >= width) {
      // Breaks at the last space and carries the rest over. With a width of 10, "hello worl"
      // followed by "d" adds "hello" and goes on with "worl", then "world". Without a space the
      // full line is cut where it stands.
      const size_t space = line.rfind(' ');
      if (space != std::string::npos) {
        AddItem(line.substr(0, space));
        line = line.substr(space + 1);
      } else {
        AddItem(line);
        line.clear();
      }
    }
    line += c;
  }
  // The last line counts even without a line end.
  if (!line.empty()) AddItem(line);
  // Each AddItem moved the selection to the end, so this brings the view back to the top. An empty
  // file ends with no selection.
  Select(0);
}

// In arrows-scroll mode the row just above the view is selected, which makes Think scroll up by
// one. Otherwise the selection moves up one and stops at 0; from -1 it also goes to 0.
void ZGEntity2DGUIListBox::Up() {
  if (arrowsScroll_)
    Select(std::max(0, first_ - 1));
  else
    Select(std::clamp(selected_ - 1, 0, std::max(0, Count() - 1)));
}

// In arrows-scroll mode the first row below the view is selected. With first_ at 4 and 10 rows
// that is 14, and Think then sets first_ to 14 - 10 + 1 = 5. In an empty list Count() - 1 is -1,
// which Select takes as no selection.
void ZGEntity2DGUIListBox::Down() {
  ZGEntity2DGUIListBoxType* type = ListType();
  const int32_t height = type ? type->listHeight : 0;
  if (arrowsScroll_)
    Select(std::min(first_ + height, Count() - 1));
  else
    Select(std::min(selected_ < 0 ? 0 : selected_ + 1, Count() - 1));
}

// Moves the selection by one list height: with 10 rows, 23 goes to 13, then 3, then 0. In
// arrows-scroll mode a page is a single row, as with the arrows.
void ZGEntity2DGUIListBox::PageUp() {
  ZGEntity2DGUIListBoxType* type = ListType();
  const int32_t height = type ? type->listHeight : 0;
  if (arrowsScroll_) return Up();
  Select(selected_ <= height ? 0 : selected_ - height);
}

void ZGEntity2DGUIListBox::PageDown() {
  ZGEntity2DGUIListBoxType* type = ListType();
  const int32_t height = type ? type->listHeight : 0;
  if (arrowsScroll_) return Down();
  Select(std::min(selected_ + height, Count() - 1));
}

int ZGEntity2DGUIListBox::SetUInt(uint32_t id, uint32_t value) {
  const auto v = static_cast<int32_t>(value);
  ZGEntity2DGUIListBoxType* type = ListType();
  switch (id) {
    case kPropListSelect:
      Select(v);
      return 1;
    case kPropListClear:
      Clear();
      return 1;
    case kPropListData:
      // The data goes to the selected item, so a caller that has just added an item can tag it at
      // once. With no selection the call is accepted and changes nothing.
      if (selected_ >= 0 && selected_ < Count()) items_[selected_].data = value;
      return 1;
    case kPropListUp:
      Up();
      return 1;
    case kPropListDown:
      Down();
      return 1;
    case kPropListArrowsScroll:
      // The mode shows or hides the selected row's marker.
      if ((value != 0) != arrowsScroll_) Invalidate();
      // Stored after the comparison above, which needs the old mode.
      arrowsScroll_ = value != 0;
      return 1;
    case kPropListSelectData:
      // The first match wins, and with no match the selection stays as it was.
      for (int32_t i = 0; i < Count(); ++i)
        if (items_[i].data == value) {
          Select(i);
          break;
        }
      return 1;
    case kPropListWrap:
      // The flag lives in the type, so list boxes made from the same type share it. It affects
      // items added later, not those already split.
      if (type) type->wrap = value != 0;
      return 1;
    case kPropListMaxItems:
      // Any negative value lifts the limit. A lower limit trims nothing now; the next AddItem does
      // that.
      maxItems_ = v < 0 ? -1 : v;
      return 1;
    case kPropListPageUp:
      PageUp();
      return 1;
    case kPropListPageDown:
      PageDown();
      return 1;
    case kPropListWindowMode:
      windowMode_ = value != 0;
      return 1;
    default:
      return ZGEntity2DGUIElement::SetUInt(id, value);
  }
}

int ZGEntity2DGUIListBox::GetUInt(uint32_t id, uint32_t& value) {
  ZGEntity2DGUIListBoxType* type = ListType();
  switch (id) {
    case kPropListWidth:
      value = type ? static_cast<uint32_t>(type->listWidth) : 0;
      return 1;
    case kPropListSelect:
      // No selection, -1, reads as the largest unsigned value.
      value = static_cast<uint32_t>(selected_);
      return 1;
    case kPropListCount:
      value = static_cast<uint32_t>(Count());
      return 1;
    case kPropListData:
      if (selected_ >= 0 && selected_ < Count()) value = items_[selected_].data;
      return 1;
    case kPropListFirstVisible:
      value = static_cast<uint32_t>(first_);
      return 1;
    case kPropListHeight:
      value = type ? static_cast<uint32_t>(type->listHeight) : 0;
      return 1;
    case kPropListItemData: {
      // The argument works both ways: it brings in an item index and takes back that item's data.
      // An index out of range leaves it unchanged.
      const auto index = static_cast<int32_t>(value);
      if (index >= 0 && index < Count()) value = items_[index].data;
      return 1;
    }
    default:
      return ZGEntity2DGUIElement::GetUInt(id, value);
  }
}

int ZGEntity2DGUIListBox::SetString(uint32_t id, const std::string& value) {
  switch (id) {
    case kPropListAdd:
      AddItem(value);
      return 1;
    case kPropListLoadFile:
      LoadFile(value);
      return 1;
    case kPropListSelectText:
      for (int32_t i = 0; i < Count(); ++i)
        if (items_[i].text == value) {
          Select(i);
          break;
        }
      return 1;
    case kPropListWrapPrefix:
      wrapPrefix_ = value;
      return 1;
    default:
      return ZGEntity2DGUIElement::SetString(id, value);
  }
}

int ZGEntity2DGUIListBox::GetString(uint32_t id, std::string& value) {
  if (id == kPropListSelect) {
    if (selected_ >= 0 && selected_ < Count()) value = items_[selected_].text;
    return 1;
  }
  return ZGEntity2DGUIElement::GetString(id, value);
}

int ZGEntity2DGUIListBox::Think(float elapsed) {
  ZGEntity2DGUIListBoxType* type = ListType();
  if (!type) return ZGEntity2DGUIElement::Think(elapsed);
  type->EnsureLoaded();
  const Geometry g = Compute();
  const int32_t height = type->listHeight;
  const int32_t firstBefore = first_, selectedBefore = selected_;
  // Items may have changed since the last Think. This also turns -1 into 0 as soon as there are
  // items, so a deselected list gets its first row selected again here.
  selected_ = items_.empty() ? -1 : std::clamp(selected_, 0, Count() - 1);

  const int32_t grooveLeft = x_ + g.w + 7, grooveRight = x_ + g.w + g.aw + 4;
  const ZGPoint mouse = Services().MousePosition();
  // The drag is polled from the mouse each Think rather than started by Click, so pressing
  // anywhere inside the groove moves the thumb there.
  const bool dragging = Services().LeftButtonHeld() && g.step > 0.0f && grooveLeft < mouse.x &&
                        mouse.x < grooveRight && y_ + g.ah - 5 < mouse.y &&
                        mouse.y < y_ + g.h - g.ah - 5;
  if (dragging) {
    // A thumb step of 0 or less has nothing to divide by: no drag.
    first_ = static_cast<int32_t>(static_cast<float>(mouse.y + 3 - y_ - g.ah) / g.step);
    // The last full page is the furthest position, and a list shorter than the view stays at 0.
    first_ = std::max(0, std::min(first_, Count() - height));
    // The selection is pulled into the view. Left outside, it would make the next Think without a
    // drag scroll straight back to it.
    if (selected_ >= 0) {
      if (selected_ < first_) selected_ = first_;
      if (selected_ >= first_ + height) selected_ = first_ + height - 1;
    }
  } else if (selected_ >= 0) {
    // Scrolls just far enough: a selection above the view becomes its first row, and one below
    // becomes its last.
    if (selected_ < first_) first_ = selected_;
    if (selected_ >= first_ + height) first_ = selected_ - height + 1;
  }
  first_ = std::max(first_, 0);
  if (first_ != firstBefore || selected_ != selectedBefore) Invalidate();

  for (size_t i = 0; i < rows_.size(); ++i) {
    ZGEntity2DGUIText* row = rows_[i].get();
    const int32_t k = first_ + static_cast<int32_t>(i);
    const bool exists = k >= 0 && k < Count();
    // Rows past the end of the items get an empty text, otherwise they would go on showing what
    // they held before the list shrank or scrolled.
    row->SetTint(exists ? items_[k].tint : ZGColor{0, 0, 0, 0});
    row->SetString(kPropText, exists ? items_[k].text : std::string());
    row->SetUInt(kPropCaret, 0);
    row->SetUInt(kPropWindowSize, windowMode_ ? static_cast<uint32_t>(type->listWidth) : 0);
    const auto index = static_cast<int32_t>(i);
    // A tall "LineHeight" sets the spacing and centres the text: 20 with a 12-pixel font moves it
    // 4 pixels down. Both branches space the rows by g.rowH, which the marker and Click count with
    // too.
    if (g.textH + 3 < type->lineHeight)
      row->SetPosition({x_, y_ + index * type->lineHeight + (type->lineHeight - g.textH) / 2});
    else
      row->SetPosition({x_, y_ + index * (g.textH + 3)});
    row->SetAlpha(alpha_);
    row->Think(elapsed);
  }
  if (up_) {
    up_->SetPosition({x_ + g.w + 6, y_ - 5});
    up_->SetAlpha(alpha_);
    up_->Think(elapsed);
  }
  if (down_) {
    int32_t h = 0;
    down_->GetInt(kPropImageHeight, h);
    // At the foot of the list as the rows really fill it: a "LineHeight" below the font's
    // row would put the arrow inside the groove.
    down_->SetPosition({x_ + g.w + 6, y_ + g.rowH * height - h + 1});
    down_->SetAlpha(alpha_);
    down_->Think(elapsed);
  }
  // The groove only needs drawing again when the thumb moved or is being pressed.
  int32_t thumbTop = 0, thumbHeight = 0;
  ThumbSpan(thumbTop, thumbHeight);
  const bool thumbPressed = ThumbPressed(g, thumbTop, thumbHeight);
  // Comparing with the last pressed state catches the release as well, when the button is already
  // up but the thumb still shows as pressed.
  if (thumbTop != lastThumbTop_ || Services().LeftButtonHeld() || thumbPressed != lastThumbPressed_)
    MarkDirty(grooveLeft - 2, y_ - 5, g.aw + 4, g.h + 6);
  lastThumbTop_ = thumbTop;
  lastThumbPressed_ = thumbPressed;
  return ZGEntity2DGUIElement::Think(elapsed);
}

// Paints back to front: background and frame, arrows, groove, thumb, the selected row's marker,
// and the texts last so that the marker lies behind them.
int ZGEntity2DGUIListBox::Draw() {
  ZGEntity2DGUIListBoxType* type = ListType();
  ZGScreen2D* screen = Screen();
  if (!type || !screen || !visible_) return 1;
  type->EnsureLoaded();
  const Geometry g = Compute();
  ZGColor box = type->boxColor;
  box.a = static_cast<uint8_t>(std::clamp(alpha_, 0, 255));
  if (type->outline) {
    if (type->backgroundColor.a != 0) {
      ZGColor fill = type->backgroundColor;
      // The background's own alpha is scaled by the entity's: 128 with alpha_ 128 gives 64.
      fill.a = static_cast<uint8_t>(fill.a * std::clamp(alpha_, 0, 255) / 256);
      screen->FillRect({x_ - 5, x_ + g.w + 5 + g.aw + 1, y_ - 5, y_ + g.h}, fill);
    }
    // Lines through fills: fills keep to the dirty parts, so dialogs above stay whole.
    ClippedOutline(*screen, {x_ - 5, x_ + g.w + 5, y_ - 5, y_ + g.h}, box);
    ClippedOutline(*screen, {x_ - 4, x_ + g.w + 4, y_ - 4, y_ + g.h - 1}, box);
  }
  if (up_) up_->Draw();
  if (down_) down_->Draw();
  if (type->outline) {
    screen->FillRect({x_ + g.w + 6 + g.aw, x_ + g.w + 7 + g.aw, y_ - 5, y_ + g.h + 1}, box);
    // The groove is drawn as one-pixel columns with a gap between them, so what lies behind shows
    // through.
    for (int32_t gx = x_ + g.w + 7; gx < x_ + g.w + 7 + g.aw; gx += 2)
      screen->FillRect({gx, gx + 1, y_ + g.ah - 5, y_ + g.h - g.ah + 1}, box);
  }
  if (up_ && down_) {
    int32_t top = 0, height = 0;
    ThumbSpan(top, height);
    const ZGRect thumb{x_ + g.w + 6, x_ + g.w + 6 + g.aw, top, top + height};
    const bool pressed = ThumbPressed(g, top, height);
    // Swapping the two edge colours while pressed makes the thumb look pushed in. Its face is
    // their average and so stays the same.
    const ZGColor light = pressed ? type->boxShadowColor : type->boxLightColor;
    const ZGColor dark = pressed ? type->boxLightColor : type->boxShadowColor;
    ZGColor face = type->boxColor;
    face.r = static_cast<uint8_t>((light.r + dark.r) / 2);
    face.g = static_cast<uint8_t>((light.g + dark.g) / 2);
    face.b = static_cast<uint8_t>((light.b + dark.b) / 2);
    screen->FillRect(thumb, face);
    screen->FillRect({thumb.left, thumb.right, thumb.top, thumb.top + 1}, light);
    screen->FillRect({thumb.left, thumb.left + 1, thumb.top, thumb.bottom}, light);
    screen->FillRect({thumb.left, thumb.right, thumb.bottom - 1, thumb.bottom}, dark);
    screen->FillRect({thumb.right - 1, thumb.right, thumb.top, thumb.bottom}, dark);
  }
  // The selection can be outside the view if it changed after the last Think; then no marker is
  // drawn. The marker is 3 pixels shorter than the row, leaving the gap between rows free.
  if (!items_.empty() && !arrowsScroll_ && selected_ >= first_ &&
      selected_ < first_ + type->listHeight) {
    const int32_t top = (selected_ - first_) * g.rowH + y_;
    ZGColor mark = type->highlightColor;
    mark.a = static_cast<uint8_t>(std::clamp(alpha_, 0, 255));
    screen->FillRect({x_, x_ + g.w, top, top + g.rowH - 3}, mark);
  }
  for (auto& row : rows_) row->Draw();
  return 1;
}

ZGRect ZGEntity2DGUIListBox::RowRect(int32_t i) {
  const Geometry g = Compute();
  const int32_t top = y_ + i * g.rowH;
  return {x_, x_ + g.w, top, top + g.rowH - 3};
}

// The arrows are asked first, then the rows. A point inside the rows counts as handled even in an
// empty list, while a press on the thumb returns false here and is left to Think.
bool ZGEntity2DGUIListBox::Click(ZGPoint point) {
  ZGEntity2DGUIListBoxType* type = ListType();
  if (!type) return false;
  const Geometry g = Compute();
  if (up_ && up_->Click(point)) {
    Up();
    return true;
  }
  if (down_ && down_->Click(point)) {
    Down();
    return true;
  }
  if (x_ < point.x && point.x < x_ + g.w && y_ < point.y && point.y < y_ + g.h && g.rowH > 0) {
    // With rows 15 high and first_ at 4, a click 50 pixels down gives 4 + 3 = 7. A click below the
    // last item selects the last item.
    const int32_t index = first_ + (point.y - y_) / g.rowH;
    if (!items_.empty()) Select(std::min(index, Count() - 1));
    Invalidate();
    return true;
  }
  return false;
}

// Reaches 5 pixels out for the frame and, on the right, 26 pixels past the rows for the arrow
// column. The size is the one the last Compute stored, and the 26 is fixed, so wider arrows would
// need a larger margin.
void ZGEntity2DGUIListBox::Invalidate() {
  MarkDirty(x_ - 5, y_ - 5, width_ + 25 + 6, height_ + 6);
}
