/*
 * Pages through the "*.help" files found when the screen is created, showing one at a time in a
 * text list. The buttons and ShowPage only move the current index, and Load then hands that file
 * to the list. With no files found, paging does nothing, but Close and Escape still close the
 * hosting dialog.
 */
#include "screens/CVEntityNetGameHelp.h"

#include "files/ZGFileSystem.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "util/NoCase.h"

namespace {
constexpr int32_t kEscape = 27;

std::string BaseName(const std::string& path) {
  // Either slash ends the folder part, so "help/a.help" and "help\a.help" both give "a.help".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

CVEntityNetGameHelpType::CVEntityNetGameHelpType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  helpText = AddNamedElement("HelpTxt", block);
  prev = AddNamedElement("Prev", block);
  close = AddNamedElement("Close", block);
  next = AddNamedElement("Next", block);
}

ZGEntityBase* CVEntityNetGameHelpType::CreateEntity() {
  return new CVEntityNetGameHelp(this);
}

CVEntityNetGameHelp::CVEntityNetGameHelp(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  if (ZGFileSystem* files = Services().Files()) files->FindFiles("*.help", "", true, files_);
  Load();
}

CVEntityNetGameHelpType* CVEntityNetGameHelp::HelpType() const {
  return dynamic_cast<CVEntityNetGameHelpType*>(GetType());
}

void CVEntityNetGameHelp::Load() {
  CVEntityNetGameHelpType* t = HelpType();
  // The empty test comes first because index 0 is valid only once a file was found.
  if (files_.empty() || !t || !t->helpText || !t->helpText->instance) return;
  ZGEntity2DGUIElement* list = t->helpText->instance.get();
  list->SetString(kPropListLoadFile, files_[static_cast<size_t>(current_)]);
  list->SetUInt(kPropListArrowsScroll, 1);
}

void CVEntityNetGameHelp::CloseHost() {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(kDialogOK);
}

void CVEntityNetGameHelp::ShowPage(const std::string& name) {
  // The first match wins; a name that matches nothing leaves the page on show unchanged.
  for (size_t i = 0; i < files_.size(); ++i) {
    if (EqualNoCase(BaseName(files_[i]), name)) {
      current_ = static_cast<int>(i);
      Load();
      return;
    }
  }
}

int CVEntityNetGameHelp::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityNetGameHelpType* t = HelpType();
  if (!t) return 0;
  const int count = static_cast<int>(files_.size());
  if (ClickEntry(t->next, point)) {
    if (count > 0) {
      current_ = (current_ + 1) % count;
      Load();
    }
    return 1;
  }
  if (ClickEntry(t->prev, point)) {
    if (count > 0) {
      // Adding the count first keeps the value from going negative: from page 0 of 3, (0 + 3 - 1)
      // % 3 gives 2, the last page.
      current_ = (current_ + count - 1) % count;
      Load();
    }
    return 1;
  }
  if (ClickEntry(t->close, point)) {
    CloseHost();
    return 1;
  }
  return ClickTopElement(point) ? 1 : 0;
}

int CVEntityNetGameHelp::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  if (key == kEscape) {
    CloseHost();
    return 1;
  }
  return 0;
}
