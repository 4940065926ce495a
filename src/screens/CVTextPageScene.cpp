/*
 * Shows one text, a help file or the selected board set's description, wrapped and cut into pages.
 * Think rebuilds the text on every frame but hands it to the element only when it differs from
 * what is shown, so turning a page takes no more than changing page_. PageOf also sets the page
 * count that MoveOn relies on; until the first Think it is 1, and a key or click goes straight to
 * the next scene.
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
#include "screens/TextWrap.h"

CVEntityTextPageSceneType::CVEntityTextPageSceneType(ZGDefinitionBlock* block,
                                                     ZGEntityRegistry& registry,
                                                     const CVScoreScreensWiring& wiring)
    : ZGEntity2DSceneType(block, registry), wiring_(wiring) {
  text = AddNamedElement("Text", block);
  // Each key below is optional, and a missing one leaves the default given in the class.
  if (!block) return;
  if (block->FindKey("HelpPage")) block->GetString(helpPage);
  if (block->FindKey("TextWidth")) block->GetInt(textWidth);
  if (block->FindKey("LinesPerPage")) block->GetInt(linesPerPage);
  if (block->FindKey("NextSceneEnt")) ReadEntityRef(*block, registry, nextScene);
}

ZGEntityBase* CVEntityTextPageSceneType::CreateEntity() {
  return new CVEntityTextPageScene(this);
}

CVEntityTextPageScene::CVEntityTextPageScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityTextPageSceneType* t = PageType();
  if (!t || t->helpPage.empty()) return;
  // Read once, here. If the file cannot be opened or read the text stays empty, and PageText then
  // returns that empty text and not the description.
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
  if (selected < 0 || static_cast<size_t>(selected) >= state->boardSets.size()) return {};
  return state->boardSets[static_cast<size_t>(selected)]->descriptionText;
}

int CVEntityTextPageScene::Think(float elapsed) {
  CVEntityTextPageSceneType* t = PageType();
  ZGEntity2DGUIElement* element = t ? t->text->instance.get() : nullptr;
  if (element) {
    std::string text = PageText();
    ZGEntity2DGUIFont* font = element->GetFont();
    auto measure = [font](const std::string& line) { return font ? font->TextWidth(line) : 0; };
    text = PageOf(WrapText(text, font ? t->textWidth : 0, measure));
    // The flag makes the first pass count as a change even when the text is empty and so equal to
    // shown_.
    if (!shownOnce_ || text != shown_) {
      element->SetString(kPropText, text);
      // The text element keeps no dirty area of its own: the page is drawn again whole.
      if (ZGScreen2D* screen = Services().Screen()) screen->AddDirtyRect({0, 640, 0, 480}, false);
      shown_ = text;
      shownOnce_ = true;
    }
  }
  return ZGEntity2DScene::Think(elapsed);
}

std::string CVEntityTextPageScene::PageOf(const std::string& wrapped) {
  // Lines of "=" or "-" only underline the heading in the file; the heading font does here.
  std::vector<std::string> lines;
  size_t start = 0;
  // The start may equal the size, so a text that ends in a line break yields a last empty line,
  // while an empty text yields no lines.
  while (start <= wrapped.size() && !wrapped.empty()) {
    size_t end = wrapped.find("\r\n", start);
    if (end == std::string::npos) end = wrapped.size();
    const std::string line = wrapped.substr(start, end - start);
    const bool rule = !line.empty() && line.find_first_not_of("=-") == std::string::npos;
    if (!rule) lines.push_back(line);
    start = end + 2;
  }
  CVEntityTextPageSceneType* t = PageType();
  const int32_t perPage = t ? t->linesPerPage : 0;
  const auto count = static_cast<int32_t>(lines.size());
  // Every page after the first repeats the heading and a blank line above its lines.
  const int32_t body = perPage - 2;
  // With two lines a page or fewer, 0 included, no room is left under the heading, so everything
  // goes on one page.
  if (body < 1 || count <= perPage) {
    pageCount_ = 1;
    page_ = 0;
  } else {
    pageCount_ = 1 + (count - perPage + body - 1) / body;
    page_ = std::min(page_, pageCount_ - 1);
  }
  size_t first = 0, last = lines.size();
  if (pageCount_ > 1) {
    first = page_ == 0 ? 0 : static_cast<size_t>(perPage + (page_ - 1) * body);
    last = std::min(lines.size(), first + static_cast<size_t>(page_ == 0 ? perPage : body));
  }
  std::string out;
  if (page_ > 0) out = lines[0] + "\r\n";
  for (size_t i = first; i < last; ++i) {
    // On a later page the first line gets a break too; together with the one after the heading it
    // makes the blank line.
    if (page_ > 0 || i > first) out += "\r\n";
    out += lines[i];
  }
  return out;
}

void CVEntityTextPageScene::MoveOn() {
  if (page_ + 1 < pageCount_) {
    ++page_;
    return;
  }
  CVEntityTextPageSceneType* t = PageType();
  // Without a game or a next scene, the last page simply stays.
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
