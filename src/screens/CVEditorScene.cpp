/*
 * Runs the board editor's screen: it turns clicks, drags and keys into calls on the board editor
 * and shows the outcome in the controls. The board, tool and brick in hand live in the session,
 * which the game state owns and which outlasts this scene; the scene keeps the state of a drag,
 * the name being typed and what the board list last showed. A drag starts in MouseDown, is
 * followed in Think and ends in FinishShape. Other input changes the session first, and Refresh
 * then brings the controls into line, so control states should be derived there rather than set
 * where the input is handled.
 */
#include "screens/CVEditorScene.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "gameplay/CVGameState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVEditorGrid.h"
#include "screens/CentredDialog.h"

CVEntityEditorSceneType::CVEntityEditorSceneType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  grid = AddNamedElement("Grid", block);
  // The element names count from 1 and the palette from 0: palette[0] is "Brick1".
  for (int32_t i = 0; i < kPaletteSize; ++i)
    palette[static_cast<size_t>(i)] = AddNamedElement("Brick" + std::to_string(i + 1), block);
  brickName = AddNamedElement("BrickName", block);
  pen = AddNamedElement("PenBtn", block);
  line = AddNamedElement("LineBtn", block);
  rectangle = AddNamedElement("RectBtn", block);
  mirrorLeftRight = AddNamedElement("MirrorLR", block);
  mirrorTopBottom = AddNamedElement("MirrorTB", block);
  undo = AddNamedElement("UndoBtn", block);
  redo = AddNamedElement("RedoBtn", block);
  boardName = AddNamedElement("BoardName", block);
  add = AddNamedElement("AddBtn", block);
  copy = AddNamedElement("CopyBtn", block);
  up = AddNamedElement("UpBtn", block);
  down = AddNamedElement("DownBtn", block);
  remove = AddNamedElement("DeleteBtn", block);
  boardList = AddNamedElement("BoardList", block);
  backdropPrev = AddNamedElement("BackdropPrev", block);
  backdropNext = AddNamedElement("BackdropNext", block);
  backdropName = AddNamedElement("BackdropName", block);
  status = AddNamedElement("Status", block);
  progress = AddNamedElement("Progress", block);
  setTitle = AddNamedElement("SetTitle", block);
  setInfo = AddNamedElement("SetBtn", block);
  open = AddNamedElement("OpenBtn", block);
  test = AddNamedElement("TestBtn", block);
  check = AddNamedElement("CheckBtn", block);
  save = AddNamedElement("SaveBtn", block);
  back = AddNamedElement("BackBtn", block);
}

ZGEntityBase* CVEntityEditorSceneType::CreateEntity() {
  return new CVEntityEditorScene(this);
}

namespace {

// Null for an absent entry or instance. The helpers below rely on this, so a control missing from
// the definition is passed over.
ZGEntity2DGUIElement* Element(ZGSceneEntry* entry) {
  return entry ? entry->instance.get() : nullptr;
}

// Refresh runs often, so the text is compared first and an unchanged one is not set again.
void SetText(ZGSceneEntry* entry, const std::string& text) {
  ZGEntity2DGUIElement* e = Element(entry);
  if (!e) return;
  std::string shown;
  e->GetString(kPropGetText, shown);
  if (shown != text) e->SetString(kPropText, text);
}

void SetDisabled(ZGSceneEntry* entry, bool disabled) {
  if (ZGEntity2DGUIElement* e = Element(entry); e && e->IsDisabled() != disabled)
    e->SetDisabled(disabled);
}

void SetToggle(ZGSceneEntry* entry, bool on) {
  ZGEntity2DGUIElement* e = Element(entry);
  if (!e) return;
  uint32_t state = 0;
  e->GetUInt(kPropToggleState, state);
  if ((state != 0) != on) e->SetUInt(kPropToggleState, on ? 1 : 0);
}

// An absent toggle reads as off.
bool ToggleOn(ZGSceneEntry* entry) {
  uint32_t state = 0;
  if (ZGEntity2DGUIElement* e = Element(entry)) e->GetUInt(kPropToggleState, state);
  return state != 0;
}

}  // namespace

CVEntityEditorScene::CVEntityEditorScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityEditorSceneType* t = EditorType();
  if (!t) return;
  t->wiring.FillGaps();
  if (!t->wiring.state) return;
  // A reference, so that a new session is stored in the game state itself. One that is already
  // there is kept, which is how the work survives a test game.
  auto& session = t->wiring.state->editor;
  if (!session) session = NewEditorSession(true);
  if (session->testPlaying) {
    // The test game's set stays until the next test: the game scene that plays it goes
    // only after this scene is made.
    session->testPlaying = false;
    SetStatus("The test game is over: back to the board.");
  }
  Refresh();
}

CVEntityEditorSceneType* CVEntityEditorScene::EditorType() const {
  return dynamic_cast<CVEntityEditorSceneType*>(GetType());
}

CVEditorSession* CVEntityEditorScene::Session() const {
  CVEntityEditorSceneType* t = EditorType();
  return t && t->wiring.state ? t->wiring.state->editor.get() : nullptr;
}

// Null also when the "Grid" element is of another class, so callers must test it.
CVEditorGrid* CVEntityEditorScene::Grid() const {
  CVEntityEditorSceneType* t = EditorType();
  return t ? dynamic_cast<CVEditorGrid*>(Element(t->grid)) : nullptr;
}

void CVEntityEditorScene::SetStatus(const std::string& text) {
  if (CVEntityEditorSceneType* t = EditorType()) SetText(t->status, text);
}

void CVEntityEditorScene::RefreshBoardList() {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  ZGEntity2DGUIElement* list = t ? Element(t->boardList) : nullptr;
  if (!list || !s) return;
  const CVBoardEditor& e = *s->editor;
  // Rows are cut to the list's width, as the game menu cuts its titles.
  uint32_t width = 0;
  list->GetUInt(kPropListWidth, width);
  // One less than the list's width; a width of 0 or 1 gives 0, which below means that rows are not
  // cut.
  const size_t room = width > 1 ? width - 1 : 0;
  list->SetUInt(kPropListClear, 1);
  for (size_t i = 0; i < e.Set().boards.size(); ++i) {
    const std::string& name = e.Set().boards[i].name;
    // A board the check found that cannot be cleared is marked until the set changes.
    const bool failed = s->ProvedAsItIs() && i < s->failed.size() && s->failed[i];
    // The third board, named "Cave", reads "3  Cave", or "3 ! Cave" when it failed; a board
    // without a name shows "-".
    const std::string row =
        std::to_string(i + 1) + (failed ? " ! " : "  ") + (name.empty() ? "-" : name);
    list->SetString(kPropListAdd, room ? row.substr(0, room) : row);
  }
  list->SetUInt(kPropListSelect, static_cast<uint32_t>(e.CurrentBoard()));
}

// Copies the state of the session into the controls and changes nothing on the board. A disabled
// button means either that its choice is already active, as for tools and bricks, or that its
// action is impossible now.
void CVEntityEditorScene::Refresh() {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !s->editor) return;
  const CVBoardEditor& e = *s->editor;
  for (int32_t i = 0; i < kPaletteSize; ++i)
    SetDisabled(t->palette[static_cast<size_t>(i)], i == s->palette);  // the brick in hand
  const std::string brick = PaletteBrick(s->palette).name;
  // Keeps the part before the colon: "Gold: two hits" would show "Gold". Without a colon, find
  // gives npos and the whole name stays.
  SetText(t->brickName, brick.substr(0, brick.find(':')));  // the tool tip says the rest
  SetDisabled(t->pen, s->tool == CVEditorTool::kPen);
  SetDisabled(t->line, s->tool == CVEditorTool::kLine);
  SetDisabled(t->rectangle, s->tool == CVEditorTool::kRectangle);
  SetToggle(t->mirrorLeftRight, e.MirrorLeftRight());
  SetToggle(t->mirrorTopBottom, e.MirrorTopBottom());
  SetDisabled(t->mirrorTopBottom, e.Set().versus);
  SetDisabled(t->undo, !e.CanUndo());
  SetDisabled(t->redo, !e.CanRedo());
  const int32_t boards = static_cast<int32_t>(e.Set().boards.size());
  SetDisabled(t->add, boards >= static_cast<int32_t>(editor_limits::kBoards));
  SetDisabled(t->copy, boards >= static_cast<int32_t>(editor_limits::kBoards));
  SetDisabled(t->up, e.CurrentBoard() == 0);
  SetDisabled(t->down, e.CurrentBoard() + 1 >= boards);
  // The last board cannot be deleted, so the set keeps at least one to show.
  SetDisabled(t->remove, boards <= 1);
  SetDisabled(t->check, s->proof != nullptr);
  // While a name is being typed the field holds text the board does not have yet; writing the
  // stored name here would wipe it.
  if (!editingName_) SetText(t->boardName, e.Board().name);
  SetText(t->backdropName, BackdropName(e.Board().background));
  SetText(t->setTitle, e.Set().title.empty() ? "(no title)" : e.Set().title);
  // The list is cleared and filled anew, so this is done only when the revision or the number of
  // boards has changed.
  if (shownRevision_ != e.Revision() || shownBoards_ != boards) RefreshBoardList();
  shownRevision_ = e.Revision();
  shownBoards_ = boards;
}

// Does nothing unless a name is being typed, so it can be called ahead of other actions.
// editingName_ is cleared before Refresh, which otherwise would leave the name field alone.
void CVEntityEditorScene::CommitName() {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!editingName_ || !t || !s) return;
  editingName_ = false;
  if (ZGEntity2DGUIElement* field = Element(t->boardName)) field->SetUInt(kPropEditing, 0);
  s->editor->SetBoardName(name_);
  Refresh();
}

void CVEntityEditorScene::OpenDialogScene(const std::string& typeName, int32_t id) {
  OpenCentredDialogScene(*this, typeName, id);
}

int CVEntityEditorScene::Think(float elapsed) {
  CVEditorSession* s = Session();
  CVEditorGrid* grid = Grid();
  if (s && s->editor && grid && painting_) {
    // The pointer may leave the grid while the button is held: the nearest cell counts.
    const ZGPoint p = Services().MousePosition();
    const ZGRect first = grid->CellRect({0, 0});
    const ZGRect last = grid->CellRect({static_cast<int32_t>(s->editor->Set().Columns()) - 1,
                                        static_cast<int32_t>(s->editor->Set().Rows()) - 1});
    // Right and bottom lie just outside the field, hence the - 1: with the last cell ending at
    // 612, a pointer at x = 900 counts as 611 and gives the last column.
    const ZGPoint inside{std::clamp(p.x, first.left, last.right - 1),
                         std::clamp(p.y, first.top, last.bottom - 1)};
    if (const std::optional<CVCell> cell = grid->CellAt(inside)) {
      // No anchor means a pen stroke, which paints as the pointer moves. With an anchor only the
      // preview changes, and the board is painted on release.
      if (!anchor_) {
        s->editor->StrokeTo(cell->column, cell->row);
      } else if (s->tool == CVEditorTool::kLine) {
        grid->ShowShape(s->editor->LineShape(*anchor_, *cell), shapeValue_);
      } else {
        grid->ShowShape(s->editor->RectangleShape(*anchor_, *cell), shapeValue_);
      }
    }
  }
  // The finished proof is picked up here, on the scene's own pass, before the controls are
  // compared with the board.
  if (s && s->proof && s->proof->Done()) CollectProof();
  // Catches changes made outside this scene's input, such as texts accepted in a dialog.
  if (s && s->editor && s->editor->Revision() != shownRevision_) Refresh();
  return ZGEntity2DScene::Think(elapsed);
}

int CVEntityEditorScene::MouseDown(ZGPoint point, int32_t button) {
  CVEditorSession* s = Session();
  CVEditorGrid* grid = Grid();
  // A second button pressed during a drag must not start another one, and a dialog keeps the board
  // beneath it from being painted.
  if (OpenDialogCount() == 0 && s && s->editor && grid && !painting_) {
    if (const std::optional<CVCell> cell = grid->CellAt(point)) {
      // Typing ends before the board is painted, so the name is handed over ahead of the brick
      // change.
      CommitName();
      // The right button paints 0, the empty cell, with whichever tool is active.
      const int32_t value = button == kMouseButtonRight ? 0 : PaletteBrick(s->palette).cell;
      painting_ = true;
      if (s->tool == CVEditorTool::kPen) {
        // Think and FinishShape tell a stroke from a shape by the anchor, so one left from before
        // must go.
        anchor_.reset();
        s->editor->BeginStroke(value, cell->column, cell->row);
      } else {
        anchor_ = cell;
        shapeValue_ = value;
      }
      return 1;
    }
  }
  if (button != kMouseButtonLeft) return 1;  // the right button only erases
  return ZGEntity2DScene::MouseDown(point, button);
}

// Ends the drag that MouseDown began. painting_ is cleared before the checks, so an early return
// does not leave the scene painting.
void CVEntityEditorScene::FinishShape(ZGPoint point) {
  CVEditorSession* s = Session();
  CVEditorGrid* grid = Grid();
  painting_ = false;
  if (!s || !s->editor || !grid) return;
  if (!anchor_) {
    s->editor->EndStroke();
  } else {
    // Released outside the field, the shape ends at the nearest cell, the same one that Think
    // previewed.
    std::optional<CVCell> cell = grid->CellAt(point);
    if (!cell) {
      const ZGRect first = grid->CellRect({0, 0});
      const ZGRect last = grid->CellRect({static_cast<int32_t>(s->editor->Set().Columns()) - 1,
                                          static_cast<int32_t>(s->editor->Set().Rows()) - 1});
      cell = grid->CellAt({std::clamp(point.x, first.left, last.right - 1),
                           std::clamp(point.y, first.top, last.bottom - 1)});
    }
    if (cell && s->tool == CVEditorTool::kLine) s->editor->PaintLine(shapeValue_, *anchor_, *cell);
    if (cell && s->tool == CVEditorTool::kRectangle)
      s->editor->PaintRectangle(shapeValue_, *anchor_, *cell);
    // The preview goes once the shape is on the board; the anchor is dropped with it so that the
    // next drag starts afresh.
    grid->ShowShape({}, 0);
    anchor_.reset();
  }
  Refresh();
}

int CVEntityEditorScene::MouseUp(ZGPoint point, int32_t button) {
  // Comes before the test of the button, so the release of either one ends a drag, also over
  // another control.
  if (painting_) {
    FinishShape(point);
    return 1;
  }
  if (button != kMouseButtonLeft) return 1;
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  // Controls beneath an open dialog get no click.
  if (OpenDialogCount() != 0) return 0;
  const int handled = ClickControls(point) ? 1 : 0;
  Refresh();
  return handled;
}

bool CVEntityEditorScene::ClickControls(ZGPoint point) {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !s->editor) return false;
  CVBoardEditor& e = *s->editor;
  // Tested ahead of CommitName so that a click inside the field does not end the typing. A further
  // click there keeps the typed text, as name_ is filled only when editing begins.
  if (Clicked(t->boardName, point)) {
    if (!editingName_) {
      editingName_ = true;
      name_ = e.Board().name;
      if (ZGEntity2DGUIElement* field = Element(t->boardName)) {
        field->SetString(kPropText, name_);
        field->SetUInt(kPropEditing, 1);
      }
    }
    return true;
  }
  // Any other click takes the typed name first, even one that hits no control. It must precede the
  // actions below: some of them switch boards, and the name would then go to the wrong one.
  CommitName();
  for (int32_t i = 0; i < kPaletteSize; ++i)
    if (Clicked(t->palette[static_cast<size_t>(i)], point)) {
      s->palette = i;
      return true;
    }
  if (Clicked(t->pen, point)) {
    s->tool = CVEditorTool::kPen;
  } else if (Clicked(t->line, point)) {
    s->tool = CVEditorTool::kLine;
  } else if (Clicked(t->rectangle, point)) {
    s->tool = CVEditorTool::kRectangle;
  } else if (Clicked(t->mirrorLeftRight, point) || Clicked(t->mirrorTopBottom, point)) {
    // Both toggles are read whichever was clicked, because SetMirror takes the pair.
    e.SetMirror(ToggleOn(t->mirrorLeftRight), ToggleOn(t->mirrorTopBottom));
  } else if (Clicked(t->undo, point)) {
    e.Undo();
  } else if (Clicked(t->redo, point)) {
    e.Redo();
  } else if (Clicked(t->add, point)) {
    e.AddBoard();
  } else if (Clicked(t->copy, point)) {
    e.CopyBoard();
  } else if (Clicked(t->up, point)) {
    e.MoveBoard(-1);
  } else if (Clicked(t->down, point)) {
    e.MoveBoard(1);
  } else if (Clicked(t->remove, point)) {
    e.DeleteBoard();
  } else if (Clicked(t->boardList, point)) {
    uint32_t row = 0;
    if (ZGEntity2DGUIElement* list = Element(t->boardList)) list->GetUInt(kPropListSelect, row);
    e.ShowBoard(static_cast<int32_t>(row));
  } else if (Clicked(t->backdropPrev, point)) {
    // Adding the count first keeps the sum from going below zero: with 10 backdrops, number 0
    // steps back to (0 + 10 - 1) % 10 = 9.
    e.SetBackground((e.Board().background + editor_limits::kBackgrounds - 1) %
                    editor_limits::kBackgrounds);
  } else if (Clicked(t->backdropNext, point)) {
    e.SetBackground((e.Board().background + 1) % editor_limits::kBackgrounds);
  } else if (Clicked(t->setInfo, point)) {
    OpenDialogScene("editorsetbox", kSetInfoDialog);
  } else if (Clicked(t->open, point)) {
    OpenDialogScene("editoropenbox", kOpenDialog);
  } else if (Clicked(t->test, point)) {
    TestPlay();
  } else if (Clicked(t->check, point)) {
    Check();
  } else if (Clicked(t->save, point)) {
    Save(false);
  } else if (Clicked(t->back, point)) {
    Leave();
  } else {
    return false;
  }
  return true;
}

int CVEntityEditorScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !s->editor) return 0;
  // Ctrl with a letter arrives as the letter's place in the alphabet: Y is 25 and Z is 26.
  constexpr int32_t kCtrlY = 25, kCtrlZ = 26;
  if (key == kCtrlZ || key == kCtrlY) {
    // Typing ends even if a drag then holds back the undo or redo, which must not change the board
    // in the middle of a stroke.
    CommitName();
    if (!painting_) key == kCtrlZ ? s->editor->Undo() : s->editor->Redo();
    Refresh();
    return 1;
  }
  if (editingName_) {
    if (key == kGuiKeyEnter) {
      CommitName();
    } else if (key == kGuiKeyEscape) {
      // Drops the typed text: CommitName is not called, so the editor never sees it, and the
      // stored name is put back in the field.
      editingName_ = false;
      if (ZGEntity2DGUIElement* field = Element(t->boardName)) field->SetUInt(kPropEditing, 0);
      SetText(t->boardName, s->editor->Board().name);
    } else {
      TypeIntoEntry(t->boardName, key, name_, static_cast<int32_t>(editor_limits::kBoardName));
    }
    return 1;
  }
  // Reached only when no name is being typed, so during typing a first Escape cancels the name and
  // a second one leaves the editor.
  if (key == kGuiKeyEscape) {
    Leave();
    return 1;
  }
  return 0;
}
