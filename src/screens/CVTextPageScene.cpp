/*
 * Wraps a text into pages, shows one of them in a text element, and can put a panel behind it and
 * capsule pictures beside its lines. Think rebuilds the pages each time it runs, and when the
 * visible string has changed it passes it to the element and refits the panel. DrawTop works from
 * the pages and panel that Think left behind. Keys and mouse releases only advance the page index,
 * so a new page becomes visible with the next Think.
 */
#include "screens/CVTextPageScene.h"

#include <algorithm>
#include <vector>

#include "engine/ZGGame.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ReadAllBytes.h"
#include "files/ZGDefinitionBlock.h"
#include "files/ZGFileSystem.h"
#include "gameplay/CVGameState.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntity2DGUIMultiText.h"
#include "screens/TextWrap.h"

CVEntityTextPageSceneType::CVEntityTextPageSceneType(ZGDefinitionBlock* block,
                                                     ZGEntityRegistry& registry,
                                                     const CVScoreScreensWiring& wiring)
    : ZGEntity2DSceneType(block, registry), wiring_(wiring) {
  text = AddNamedElement("Text", block);
  if (!block) return;
  // A key that is absent leaves the default from the class definition in place.
  if (block->FindKey("HelpPage")) block->GetString(helpPage);
  if (block->FindKey("TextWidth")) block->GetInt(textWidth);
  if (block->FindKey("LinesPerPage")) block->GetInt(linesPerPage);
  if (block->FindKey("NextSceneEnt")) ReadEntityRef(*block, registry, nextScene);
  if (block->FindKey("CapsuleEnt")) ReadEntityRef(*block, registry, capsule);
  if (block->FindKey("PanelPadding")) block->GetInt(panelPadding);
  if (block->FindKey("PanelBottom")) block->GetInt(panelBottom);
  if (block->FindKey("PanelColor")) block->GetColor(panelColor);
  if (block->FindKey("PanelEdge")) block->GetColor(panelEdge);
  this->registry = &registry;
}

ZGEntityBase* CVEntityTextPageSceneType::CreateEntity() {
  return new CVEntityTextPageScene(this);
}

CVEntityTextPageScene::CVEntityTextPageScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityTextPageSceneType* t = PageType();
  if (!t || t->helpPage.empty()) return;
  // The file is read once, here. If it can't be read the text stays empty, and PageText does not
  // fall back to the board set's description, because it tests only whether a help page is named.
  ZGScopedFile file(Services().Files(), t->helpPage, kZGOpenRead | kZGOpenBinary);
  std::vector<uint8_t> bytes;
  if (file && ReadAllBytes(*file.get(), bytes)) helpText_.assign(bytes.begin(), bytes.end());
}

CVEntityTextPageSceneType* CVEntityTextPageScene::PageType() const {
  return dynamic_cast<CVEntityTextPageSceneType*>(GetType());
}

std::string CVEntityTextPageScene::PageText() const {
  CVEntityTextPageSceneType* t = PageType();
  if (!t) return {};
  if (!t->helpPage.empty()) return helpText_;
  const CVGameState* state = t->Wiring().state;
  if (!state) return {};
  const int32_t selected = state->session.options.selectedBoardSet;
  // The selection is an index into the installed sets, so a negative or outdated one yields an
  // empty text.
  if (selected < 0 || static_cast<size_t>(selected) >= state->boardSets.size()) return {};
  return state->boardSets[static_cast<size_t>(selected)]->descriptionText;
}

namespace {
// A capsule picture's width and the gap after it.
constexpr int32_t kCapsuleIndent = 42;
}  // namespace

int CVEntityTextPageScene::Think(float elapsed) {
  CVEntityTextPageSceneType* t = PageType();
  ZGEntity2DGUIElement* element = t ? t->text->instance.get() : nullptr;
  if (element) {
    ZGEntity2DGUIFont* font = element->GetFont();
    // Without a font nothing can be measured, so each width is 0 and the wrap width passed below
    // is 0 too.
    auto measure = [font](const std::string& line) { return font ? font->TextWidth(line) : 0; };
    pages_ =
        ::PageText(PageText(), font ? t->textWidth : 0, t->linesPerPage, measure, kCapsuleIndent);
    pageCount_ = static_cast<int32_t>(pages_.pages.size());
    // A text that has become shorter must not leave the index past its end: index 4 with three
    // pages becomes 2.
    page_ = std::min(page_, pageCount_ - 1);
    const std::string text = PageString(pages_, static_cast<size_t>(page_));
    // shown_ starts out empty, so the flag is what lets an empty first text still reach the
    // element.
    if (!shownOnce_ || text != shown_) {
      element->SetString(kPropText, text);
      // The text element keeps no dirty area of its own: the page is drawn again whole.
      if (ZGScreen2D* screen = Services().Screen()) screen->AddDirtyRect({0, 640, 0, 480}, false);
      shown_ = text;
      shownOnce_ = true;
      FitPanel();
    }
  }
  // One element serves for all the marks: it is created once, then moved and given another frame
  // for each line in DrawTop.
  if (t && !capsule_ && !t->capsule.IsEmpty() && t->registry)
    capsule_ = t->registry->Create<ZGEntity2DGUIElement>(t->capsule, kKindElement);
  return ZGEntity2DScene::Think(elapsed);
}

std::vector<std::pair<size_t, int32_t>> CVEntityTextPageScene::ShownCapsules() const {
  std::vector<std::pair<size_t, int32_t>> out;
  // The index can be out of range before the first Think has filled pages_, or when there are no
  // pages.
  if (page_ < 0 || static_cast<size_t>(page_) >= pages_.pages.size()) return out;
  const std::vector<PagedLine>& lines = pages_.pages[static_cast<size_t>(page_)];
  // The shown text is the heading, a blank line, then the page's lines.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].capsule != 0) out.emplace_back(i + 2, lines[i].capsule);
  return out;
}

ZGPoint CVEntityTextPageScene::LinePosition(size_t line) const {
  CVEntityTextPageSceneType* t = PageType();
  if (!t || !t->text || !t->text->instance) return {};
  ZGEntity2DGUIElement* element = t->text->instance.get();
  ZGPoint at = element->GetPosition();
  // Returning early also keeps the unsigned line - 1 below from wrapping round.
  if (line == 0) return at;
  uint32_t titleHeight = 0, mainHeight = 0;
  auto* multi = dynamic_cast<ZGEntity2DGUIMultiTextType*>(element->GetType());
  if (multi && multi->TitleFont())
    titleHeight = static_cast<uint32_t>(multi->TitleFont()->LineHeight());
  if (ZGEntity2DGUIFont* font = element->GetFont())
    mainHeight = static_cast<uint32_t>(font->LineHeight());
  at.y += static_cast<int32_t>(titleHeight + 2 + (line - 1) * (mainHeight + 2));
  return at;
}

void CVEntityTextPageScene::FitPanel() {
  CVEntityTextPageSceneType* t = PageType();
  if (!t || t->panelPadding <= 0 || !t->text || !t->text->instance) return;
  ZGEntity2DGUIElement* element = t->text->instance.get();
  // The text's size: its widest line (the heading in its own font) and its last line's end.
  int32_t width = 0;
  size_t count = 0;
  auto* multi = dynamic_cast<ZGEntity2DGUIMultiTextType*>(element->GetType());
  ZGEntity2DGUIFont* font = element->GetFont();
  // The limit is inclusive so that a closing line break counts as one more, empty line. The last
  // line sets start to size + 2, which ends the loop.
  for (size_t start = 0; start <= shown_.size() && !shown_.empty(); ++count) {
    size_t end = shown_.find("\r\n", start);
    if (end == std::string::npos) end = shown_.size();
    const std::string line = shown_.substr(start, end - start);
    ZGEntity2DGUIFont* lineFont =
        count == 0 && multi && multi->TitleFont() ? multi->TitleFont() : font;
    if (lineFont) width = std::max(width, lineFont->TextWidth(line));
    start = end + 2;
  }
  const ZGPoint origin = LinePosition(0);
  // This is the start of the line after the last, less the gap before it. Three lines with heights
  // 30, 16 and 16 give 68 - 2 = 66.
  int32_t height = count == 0 ? 0 : LinePosition(count).y - origin.y - 2;
  const int32_t pad = t->panelPadding;
  // The panel keeps 20 pixels from the screen's sides, so it is at most 600 wide. A text 400 wide
  // with padding 16 gives 432, from 104 to 536.
  const int32_t panelWidth = std::min(640 - 2 * 20, width + 2 * pad);
  const int32_t panelHeight = std::min(t->panelBottom - 2 * 20, height + 2 * pad);
  panel_.left = (640 - panelWidth) / 2;
  panel_.right = panel_.left + panelWidth;
  // Vertically it is centred between the screen's top and panelBottom, not on the whole screen. A
  // height of 98 with the default 440 puts the top at 171.
  panel_.top = std::max(20, (t->panelBottom - panelHeight) / 2);
  panel_.bottom = panel_.top + panelHeight;
  // The position is computed from the panel and not from the old position, so repeated fitting
  // does not make the text drift. LinePosition reads it back, which makes the capsules follow.
  element->SetPosition({panel_.left + pad, panel_.top + pad});
}

int CVEntityTextPageScene::DrawTop() {
  // The panel is filled before the base class draws, so that it lies behind what the base draws.
  // It has no width until FitPanel has run with a padding above 0.
  if (panel_.right > panel_.left) {
    if (ZGScreen2D* screen = Services().Screen()) {
      CVEntityTextPageSceneType* t = PageType();
      screen->FillRect(panel_, t->panelColor);
      screen->FrameRect(panel_, t->panelEdge);
    }
  }
  ZGEntity2DScene::DrawTop();
  if (!capsule_) return 1;
  for (const auto& [line, number] : ShownCapsules()) {
    ZGPoint at = LinePosition(line);
    // The picture's middle on the middle of the line's letters.
    int32_t lineHeight = 0;
    if (ZGEntity2DGUIFont* font = PageType()->text->instance->GetFont())
      lineHeight = static_cast<int32_t>(font->LineHeight());
    int32_t height = 0;
    capsule_->GetInt(kPropImageHeight, height);
    // A picture taller than the line moves up: 24 on a line of 16 shifts it by -4.
    at.y += (lineHeight - height) / 2;
    capsule_->SetPosition(at);
    // Capsule numbers start at 1, since 0 marks a line without one, while frames start at 0.
    capsule_->SetInt(kPropFrame, number - 1);
    capsule_->Draw();
  }
  return 1;
}

void CVEntityTextPageScene::MoveOn() {
  // The page count is 1 until Think has run, so input before that goes straight on to the next
  // scene.
  if (page_ + 1 < pageCount_) {
    ++page_;
    return;
  }
  CVEntityTextPageSceneType* t = PageType();
  if (!t || !t->Wiring().game || t->nextScene.IsEmpty()) return;
  t->Wiring().game->QueueScene(t->nextScene.className, t->nextScene.typeName, t->transType);
}

int CVEntityTextPageScene::MouseUp(ZGPoint point, int32_t button) {
  MoveOn();
  return ZGEntity2DScene::MouseUp(point, button);
}

int CVEntityTextPageScene::KeyPress(int32_t key) {
  MoveOn();
  return ZGEntity2DScene::KeyPress(key);
}
