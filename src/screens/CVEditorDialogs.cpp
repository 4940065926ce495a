/*
 * Runs the two dialogs of the set editor: one edits a set's texts, the other picks a set to open.
 * Each scene type looks up the named elements and holds the wiring to the game state; its scene
 * reaches both through T(). The text dialog works on copies taken in its constructor and hands
 * them to the editor when it closes with OK. The open dialog leaves the selection in the list
 * element, reads the row on closing and passes its number to the editor scene. Input goes to the
 * base scene first and is handled here if the base did not use it.
 */
#include "screens/CVEditorDialogs.h"

#include "editor/EditorSet.h"
#include "gameplay/CVGameState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVEditorScene.h"

// Found through the dialog box that hosts the scene, whose owner is the scene that opened it.
// Without a host box the result is null too, so callers must test it.
CVEntityEditorScene* DialogEditor(ZGEntity2DScene& dialogScene) {
  ZGEntityDialogBox* host = dialogScene.GetHostDialog();
  return host ? dynamic_cast<CVEntityEditorScene*>(host->GetOwner()) : nullptr;
}

CVEntityEditorSetInfoSceneType::CVEntityEditorSetInfoSceneType(ZGDefinitionBlock* block,
                                                               ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  title = AddNamedElement("TitleField", block);
  author = AddNamedElement("AuthorField", block);
  description = AddNamedElement("DescriptionField", block);
  ok = AddNamedElement("OK", block);
  cancel = AddNamedElement("Cancel", block);
}

ZGEntityBase* CVEntityEditorSetInfoSceneType::CreateEntity() {
  return new CVEntityEditorSetInfoScene(this);
}

CVEntityEditorSetInfoScene::CVEntityEditorSetInfoScene(ZGEntityBaseType* type)
    : ZGEntity2DScene(type) {
  CVEntityEditorSetInfoSceneType* t = T();
  if (!t) return;
  t->wiring.FillGaps();
  if (t->wiring.state && t->wiring.state->editor && t->wiring.state->editor->editor) {
    const CVEditorSet& set = t->wiring.state->editor->editor->Set();
    texts_[0] = set.title;
    texts_[1] = set.author;
    texts_[2] = set.description;
  }
  // The order must match texts_ and the numbers in focus_, since one index serves all three.
  ZGSceneEntry* fields[3] = {t->title, t->author, t->description};
  for (int i = 0; i < 3; ++i)
    if (fields[i] && fields[i]->instance) fields[i]->instance->SetString(kPropText, texts_[i]);
  Focus(0);
}

CVEntityEditorSetInfoSceneType* CVEntityEditorSetInfoScene::T() const {
  return dynamic_cast<CVEntityEditorSetInfoSceneType*>(GetType());
}

// An index other than 0 or 1 falls through to the description, so focus_ has to stay within 0 to
// 2.
ZGSceneEntry* CVEntityEditorSetInfoScene::Focused() const {
  CVEntityEditorSetInfoSceneType* t = T();
  if (!t) return nullptr;
  return focus_ == 0 ? t->title : focus_ == 1 ? t->author : t->description;
}

// focus_ is set before the loop because Focused() reads it there. The other fields are switched
// off in the same pass, so two fields are not left in editing together.
void CVEntityEditorSetInfoScene::Focus(int32_t field) {
  focus_ = field;
  CVEntityEditorSetInfoSceneType* t = T();
  if (!t) return;
  for (ZGSceneEntry* e : {t->title, t->author, t->description})
    if (e && e->instance) e->instance->SetUInt(kPropEditing, e == Focused() ? 1 : 0);
}

// The texts go to the editor before the dialog closes. The dialog's result is 1 when they are kept
// and 2 when they are dropped.
void CVEntityEditorSetInfoScene::Close(bool keep) {
  CVEntityEditorSetInfoSceneType* t = T();
  if (keep && t && t->wiring.state && t->wiring.state->editor) {
    CVBoardEditor& e = *t->wiring.state->editor->editor;
    e.SetTitle(texts_[0]);
    e.SetAuthor(texts_[1]);
    e.SetDescription(texts_[2]);
  }
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(keep ? 1 : 2);
}

int CVEntityEditorSetInfoScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityEditorSetInfoSceneType* t = T();
  if (!t) return 0;
  if (ClickEntry(t->title, point)) {
    Focus(0);
  } else if (ClickEntry(t->author, point)) {
    Focus(1);
  } else if (ClickEntry(t->description, point)) {
    Focus(2);
  } else if (ClickEntry(t->ok, point)) {
    Close(true);
  } else if (ClickEntry(t->cancel, point)) {
    Close(false);
  } else {
    return 0;
  }
  return 1;
}

// Returns 1 for every key, also those it ignores, so that no key is reported as unused while the
// dialog has the input.
int CVEntityEditorSetInfoScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  if (key == kGuiKeyEnter) {
    Close(true);
  } else if (key == kGuiKeyEscape) {
    Close(false);
  } else if (key == '\t') {
    // Wraps round: from the description, (2 + 1) % 3 gives 0, the title.
    Focus((focus_ + 1) % 3);
  } else if ((key >= 32 && key <= 126) || key == kGuiKeyBackspace) {
    // Indexed by focus_ like texts_, so each field stops at its own length.
    const size_t limits[3] = {editor_limits::kTitle, editor_limits::kAuthor,
                              editor_limits::kDescription};
    TypeIntoEntry(Focused(), key, texts_[focus_], static_cast<int32_t>(limits[focus_]));
  }
  return 1;
}

CVEntityEditorOpenSceneType::CVEntityEditorOpenSceneType(ZGDefinitionBlock* block,
                                                         ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  list = AddNamedElement("SetList", block);
  ok = AddNamedElement("OK", block);
  cancel = AddNamedElement("Cancel", block);
}

ZGEntityBase* CVEntityEditorOpenSceneType::CreateEntity() {
  return new CVEntityEditorOpenScene(this);
}

// The order of the rows carries meaning, because only the row number reaches the editor. Rows 0
// and 1 are the new sets and the copies follow in the order of boardSets, so row 5 is
// boardSets[3]. A row added or moved here needs the same change where the number is read.
CVEntityEditorOpenScene::CVEntityEditorOpenScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityEditorOpenSceneType* t = T();
  ZGEntity2DGUIElement* list = t && t->list ? t->list->instance.get() : nullptr;
  if (!list) return;
  t->wiring.FillGaps();
  list->SetUInt(kPropListClear, 1);
  list->SetString(kPropListAdd, "New set, 37 x 20 bricks");
  list->SetString(kPropListAdd, "New set, 20 x 20 bricks");
  if (t->wiring.state)
    for (const auto& set : t->wiring.state->boardSets)
      list->SetString(kPropListAdd, "Copy of " + set->title);
  // With the first row selected, OK without a click asks for the 37 x 20 set.
  list->SetUInt(kPropListSelect, 0);
}

CVEntityEditorOpenSceneType* CVEntityEditorOpenScene::T() const {
  return dynamic_cast<CVEntityEditorOpenSceneType*>(GetType());
}

void CVEntityEditorOpenScene::Close(bool open) {
  CVEntityEditorOpenSceneType* t = T();
  ZGEntityDialogBox* host = GetHostDialog();
  // All ones means that no row was read. It stays so when the list is absent, and then the dialog
  // closes without opening a set.
  uint32_t row = 0xFFFFFFFFu;
  if (t && t->list && t->list->instance) t->list->instance->GetUInt(kPropListSelect, row);
  if (host) host->Close(open ? 1 : 2);
  if (open && row != 0xFFFFFFFFu)
    if (CVEntityEditorScene* editor = DialogEditor(*this))
      editor->OpenChoice(static_cast<int32_t>(row));
}

int CVEntityEditorOpenScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityEditorOpenSceneType* t = T();
  if (!t) return 0;
  if (ClickEntry(t->ok, point)) {
    Close(true);
  } else if (ClickEntry(t->cancel, point)) {
    // Clicking the list uses up the click but leaves the dialog open; opening takes OK or Enter.
    Close(false);
  } else if (ClickEntry(t->list, point)) {
    return 1;
  } else {
    return 0;
  }
  return 1;
}

// One step for each wheel event, whatever the size of delta; its sign gives the direction.
int CVEntityEditorOpenScene::MouseWheel(int32_t delta) {
  if (ZGEntity2DScene::MouseWheel(delta)) return 1;
  CVEntityEditorOpenSceneType* t = T();
  if (t && t->list && t->list->instance)
    t->list->instance->SetUInt(delta > 0 ? kPropListUp : kPropListDown, 1);
  return 1;
}

int CVEntityEditorOpenScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  if (key == kGuiKeyEnter) Close(true);
  if (key == kGuiKeyEscape) Close(false);
  return 1;
}
