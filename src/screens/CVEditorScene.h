#pragma once
#include <array>
#include <optional>
#include <string>

#include "editor/EditorShapes.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/CVEditorSession.h"
#include "screens/StdGameWiring.h"

class CVEditorGrid;

// The board-set editor (class "CVEditor", type "editor"): the board on show painted with
// the pointer (left button the brick in hand, right button erases), the palette, the tools,
// undo and redo (also Ctrl+Z and Ctrl+Y), the backdrop, the board list with its name field,
// and the ways out: the set's texts, opening another set, a test game of the board,
// the clearability check, saving into the player's board folder, and back.
class CVEntityEditorSceneType : public ZGEntity2DSceneType {
 public:
  CVEntityEditorSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  ZGSceneEntry* grid = nullptr;
  std::array<ZGSceneEntry*, kPaletteSize> palette{};
  ZGSceneEntry* brickName = nullptr;
  ZGSceneEntry* pen = nullptr;
  ZGSceneEntry* line = nullptr;
  ZGSceneEntry* rectangle = nullptr;
  ZGSceneEntry* mirrorLeftRight = nullptr;
  ZGSceneEntry* mirrorTopBottom = nullptr;
  ZGSceneEntry* undo = nullptr;
  ZGSceneEntry* redo = nullptr;
  ZGSceneEntry* boardName = nullptr;
  ZGSceneEntry* add = nullptr;
  ZGSceneEntry* copy = nullptr;
  ZGSceneEntry* up = nullptr;
  ZGSceneEntry* down = nullptr;
  ZGSceneEntry* remove = nullptr;
  ZGSceneEntry* boardList = nullptr;
  ZGSceneEntry* backdropPrev = nullptr;
  ZGSceneEntry* backdropNext = nullptr;
  ZGSceneEntry* backdropName = nullptr;
  ZGSceneEntry* status = nullptr;
  ZGSceneEntry* progress = nullptr;
  ZGSceneEntry* setTitle = nullptr;
  ZGSceneEntry* setInfo = nullptr;
  ZGSceneEntry* open = nullptr;
  ZGSceneEntry* test = nullptr;
  ZGSceneEntry* check = nullptr;
  ZGSceneEntry* save = nullptr;
  ZGSceneEntry* back = nullptr;
  CVStdGameWiring wiring;
};

class CVEntityEditorScene : public ZGEntity2DScene {
 public:
  // Dialog ids.
  enum : int32_t {
    kSetInfoDialog = 1,
    kOpenDialog = 2,
    kLeaveBox = 3,
    kSaveUncheckedBox = 4,
    kOpenUnsavedBox = 5,
    kMessage = 6,
  };

  explicit CVEntityEditorScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseDown(ZGPoint point, int32_t button) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;
  bool WantsRightButton() const override { return true; }  // it erases

  CVEditorSession* Session() const;
  // The ways in and out, as their buttons do them.
  // Saves after the check (run first when the set changed since the last one), asking
  // first when a board cannot be cleared; `asked` once the player said yes.
  void Save(bool asked);
  // Starts the clearability check of every board in the background.
  void Check();
  void TestPlay();
  void Leave();
  void OpenChoice(int32_t choice);

 private:
  CVEntityEditorSceneType* EditorType() const;
  CVEditorGrid* Grid() const;
  // Shows the editor's state in every control: the palette and tools in hand, what can be
  // undone, the board list, the name and the backdrop of the board on show.
  void Refresh();
  void RefreshBoardList();
  void SetStatus(const std::string& text);
  void CommitName();
  void OpenDialogScene(const std::string& typeName, int32_t id);
  bool Clicked(ZGSceneEntry* entry, ZGPoint point) const { return ClickEntry(entry, point); }
  bool ClickControls(ZGPoint point);
  void FinishShape(ZGPoint point);
  // Takes the verdicts of a finished check.
  void CollectProof();
  void AskBeforeSaving();

  // A line or rectangle being dragged: its first cell and the value it paints.
  std::optional<CVCell> anchor_;
  int32_t shapeValue_ = 0;
  bool painting_ = false;
  bool editingName_ = false;
  std::string name_;
  // The choice of the open dialog waiting for the player's answer about unsaved changes.
  int32_t pendingChoice_ = -1;
  uint64_t shownRevision_ = ~0ull;
  int32_t shownBoards_ = -1;
};
