#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/EditorShapes.h"
#include "gameplay/CVPlayMedia.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "screens/StdGameWiring.h"
#include "util/ZGGeometry.h"

struct CVEditorSession;

// The editor's board: the board on show drawn as the game draws it (its backdrop, the real
// brick pictures at their places on the field), the closed upper half of a versus board
// shaded, the cell under the pointer framed and the cells a line or rectangle would paint
// shown while it is dragged. It covers the field of both grids (604 x 324 from 18, 38).
class CVEditorGridType : public ZGEntity2DGUIElementType {
 public:
  CVEditorGridType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  CVStdGameWiring wiring;
};

class CVEditorGrid : public ZGEntity2DGUIElement {
 public:
  static constexpr int32_t kWidth = 604;
  static constexpr int32_t kHeight = 324;

  explicit CVEditorGrid(ZGEntityBaseType* type);
  ~CVEditorGrid() override;

  int Think(float elapsed) override;
  int Draw() override;
  bool IsOver(ZGPoint p) override;
  void Invalidate() override;

  // The cell under a screen point of the board on show; none outside the grid.
  std::optional<CVCell> CellAt(ZGPoint p) const;
  // The screen rectangle of a cell of the board on show.
  ZGRect CellRect(CVCell cell) const;
  // Cells shown as they would be painted (a line or rectangle being dragged) with `value`.
  void ShowShape(std::vector<CVCell> cells, int32_t value);
  // The pictures were found and loaded (false without a data folder).
  bool HasPictures() const { return !bricks16_.empty(); }

 private:
  CVEditorSession* Session() const;
  void LoadPictures();
  void ReleasePictures();
  void DrawBrick(int32_t value, const ZGRect& cell) const;

  CVStdGameWiring wiring_;
  bool loaded_ = false;
  CVImageList bricks16_, bricks30_, backgrounds_;
  std::string bricks16Path_, bricks30Path_, backgroundsPath_;
  std::vector<CVCell> shape_;
  int32_t shapeValue_ = 0;
  std::optional<CVCell> hover_;
  // What was drawn last: a change of any of these draws the grid again.
  uint64_t drawnRevision_ = ~0ull;
  std::optional<CVCell> drawnHover_;
  bool drawnWide_ = true;
};
