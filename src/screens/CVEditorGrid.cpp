/*
 * Draws the board being edited and translates between screen points and cells. Think loads the
 * pictures once media is at hand, finds the cell under the pointer and asks for a redraw when the
 * board's revision, that cell or the kind of grid differs from what was last drawn. Draw records
 * these three values and paints in layers. CellAt and CellRect use the same geometry, so a click
 * lands in the cell that is seen there. The board itself is only read here; the cells of a dragged
 * shape come in through ShowShape.
 */
#include "screens/CVEditorGrid.h"

#include "entity/ZGEntityServices.h"
#include "files/ZGFileSystem.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVCachePlayMedia.h"
#include "gameplay/CVGameState.h"
#include "gfx/ZGScreen2D.h"
#include "screens/CVEditorSession.h"

namespace {

constexpr int32_t kLeft = 18, kTop = 38;  // the grid element's own corner on the field

ZGColor Rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return ZGColor::FromRGBA(r, g, b, a);
}

// A one-pixel frame just inside `r`, drawn with the clipped fill so that it stays inside
// the areas being redrawn.
void Outline(ZGScreen2D& screen, const ZGRect& r, ZGColor colour) {
  // Rectangles list left, right, top, bottom, and right and bottom lie just outside the area. For
  // {10, 26, 5, 21} the right edge is therefore drawn in column 25 and the bottom edge in row 20.
  screen.FillRect({r.left, r.right, r.top, r.top + 1}, colour);
  screen.FillRect({r.left, r.right, r.bottom - 1, r.bottom}, colour);
  screen.FillRect({r.left, r.left + 1, r.top, r.bottom}, colour);
  screen.FillRect({r.right - 1, r.right, r.top, r.bottom}, colour);
}

}  // namespace

CVEditorGridType::CVEditorGridType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry), wiring(CVStdGameWiring::FromSystems()) {}

ZGEntityBase* CVEditorGridType::CreateEntity() {
  return new CVEditorGrid(this);
}

CVEditorGrid::CVEditorGrid(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {
  if (auto* t = dynamic_cast<CVEditorGridType*>(type)) wiring_ = t->wiring;
  SetSize(kWidth, kHeight);
}

CVEditorGrid::~CVEditorGrid() {
  ReleasePictures();
}

CVEditorSession* CVEditorGrid::Session() const {
  return wiring_.state ? wiring_.state->editor.get() : nullptr;
}

// Called from each Think. Without media it returns before setting loaded_ and tries again on the
// next call; once media is there the loads are tried a single time, even if they fail.
void CVEditorGrid::LoadPictures() {
  if (loaded_) return;
  wiring_.FillGaps();
  if (!wiring_.media) return;
  loaded_ = true;
  CVFileSystemBoardFiles files(Services().Files());
  // The path doubles as the record that a list is held: a failed load clears it, so
  // ReleasePictures passes that list over.
  auto load = [&](const char* name, std::string& path, CVImageList& list) {
    std::vector<std::string> found;
    files.FindFiles(name, found);
    path = PickLiteralMatch(found, name);
    if (!path.empty() && !wiring_.media->LoadImageList(path, false, list)) path.clear();
  };
  load("Bricks16.img", bricks16Path_, bricks16_);
  load("Bricks30.img", bricks30Path_, bricks30_);
  load("Backgrounds.img", backgroundsPath_, backgrounds_);
}

// Clearing the paths makes a second call release nothing. loaded_ stays set, so the pictures are
// not loaded again afterwards.
void CVEditorGrid::ReleasePictures() {
  if (!wiring_.media) return;
  if (!bricks16Path_.empty()) wiring_.media->ReleaseImageList(bricks16Path_, bricks16_);
  if (!bricks30Path_.empty()) wiring_.media->ReleaseImageList(bricks30Path_, bricks30_);
  if (!backgroundsPath_.empty()) wiring_.media->ReleaseImageList(backgroundsPath_, backgrounds_);
  bricks16Path_.clear();
  bricks30Path_.clear();
  backgroundsPath_.clear();
}

bool CVEditorGrid::IsOver(ZGPoint p) {
  return p.x >= x_ && p.y >= y_ && p.x < x_ + width_ && p.y < y_ + height_;
}

// Inverse of CellRect. Taking kLeft and kTop from the element's position leaves how far it was
// moved from 18, 38; at that corner the cells lie exactly at the game's own field coordinates.
std::optional<CVCell> CVEditorGrid::CellAt(ZGPoint p) const {
  CVEditorSession* s = Session();
  if (!s || !s->editor) return std::nullopt;
  const CVBoardGeometry g = GeometryForVersion(s->editor->Set().wide ? 7 : 4);
  const int32_t left = x_ - kLeft + static_cast<int32_t>(g.fieldLeft);
  const int32_t top = y_ - kTop + static_cast<int32_t>(g.fieldTop);
  // Must come before the division, which rounds towards zero: with cells 16 wide, a point 5 left
  // of the field would give -5 / 16 = 0 and pass as column 0.
  if (p.x < left || p.y < top) return std::nullopt;
  const CVCell cell{(p.x - left) / static_cast<int32_t>(g.cellWidth),
                    (p.y - top) / static_cast<int32_t>(g.cellHeight)};
  if (!s->editor->Inside(cell.column, cell.row)) return std::nullopt;
  return cell;
}

// Assumes the wide grid while there is no session. The cell is not checked against the board, so
// the caller must pass one that lies on it.
ZGRect CVEditorGrid::CellRect(CVCell cell) const {
  CVEditorSession* s = Session();
  const bool wide = !s || !s->editor || s->editor->Set().wide;
  const CVBoardGeometry g = GeometryForVersion(wide ? 7 : 4);
  const int32_t left = x_ - kLeft + static_cast<int32_t>(g.fieldLeft) +
                       cell.column * static_cast<int32_t>(g.cellWidth);
  const int32_t top =
      y_ - kTop + static_cast<int32_t>(g.fieldTop) + cell.row * static_cast<int32_t>(g.cellHeight);
  return {left, left + static_cast<int32_t>(g.cellWidth), top,
          top + static_cast<int32_t>(g.cellHeight)};
}

// A drag calls this on each Think, so an unchanged shape returns early and causes no redraw. An
// empty list takes the preview away.
void CVEditorGrid::ShowShape(std::vector<CVCell> cells, int32_t value) {
  if (cells == shape_ && value == shapeValue_) return;
  shape_ = std::move(cells);
  shapeValue_ = value;
  Invalidate();
}

void CVEditorGrid::Invalidate() {
  MarkDirty(x_, y_, width_, height_);
}

int CVEditorGrid::Think(float elapsed) {
  ZGEntity2DGUIElement::Think(elapsed);
  LoadPictures();
  CVEditorSession* s = Session();
  if (!s || !s->editor) return 1;
  const std::optional<CVCell> hover = CellAt(Services().MousePosition());
  hover_ = hover;
  // The drawn values change in Draw alone, so the request repeats until the grid has really been
  // drawn. drawnRevision_ starts as all ones, which makes the first pass ask for a draw.
  if (s->editor->Revision() != drawnRevision_ || hover_ != drawnHover_ ||
      s->editor->Set().wide != drawnWide_)
    Invalidate();
  return 1;
}

// Pictures are numbered from 1 and the sign is dropped: 5 and -5 both draw list[4]. Zero is an
// empty cell, and a number beyond the list draws nothing.
void CVEditorGrid::DrawBrick(int32_t value, const ZGRect& cell) const {
  CVEditorSession* s = Session();
  ZGScreen2D* screen = Screen();
  const CVImageList& list = s && s->editor && !s->editor->Set().wide ? bricks30_ : bricks16_;
  const int32_t image = value < 0 ? -value : value;
  if (!screen || image <= 0 || static_cast<size_t>(image) > list.size()) return;
  const CVListImage& picture = list[static_cast<size_t>(image - 1)];
  screen->BlitImage(picture.handle, cell.left, cell.top, 0, 0, picture.width, picture.height, true);
}

int CVEditorGrid::Draw() {
  ZGScreen2D* screen = Screen();
  CVEditorSession* s = Session();
  if (!screen || !IsVisible() || !s || !s->editor) return 1;
  const CVBoardEditor& e = *s->editor;
  const BoardDesign& board = e.Board();
  drawnRevision_ = e.Revision();
  drawnHover_ = hover_;
  drawnWide_ = e.Set().wide;
  // The field's surround, then the backdrop as the game shows it behind the field.
  screen->FillRect({x_, x_ + width_, y_, y_ + height_}, Rgb(8, 11, 26));
  const ZGRect first = CellRect({0, 0});
  const ZGRect last = CellRect(
      {static_cast<int32_t>(e.Set().Columns()) - 1, static_cast<int32_t>(e.Set().Rows()) - 1});
  const ZGRect field{first.left, last.right, first.top, last.bottom};
  // A number outside the list leaves the plain surround behind the bricks.
  if (board.background >= 0 && static_cast<size_t>(board.background) < backgrounds_.size()) {
    const CVListImage& bg = backgrounds_[static_cast<size_t>(board.background)];
    // The source offset cancels the element's position: field.left is x_ - kLeft + fieldLeft, so
    // this yields fieldLeft again. The backdrop thus shows the part that lies behind the field in
    // the game.
    screen->BlitImage(bg.handle, field.left, field.top, field.left - x_ + kLeft,
                      field.top - y_ + kTop, field.right - field.left, field.bottom - field.top,
                      false);
  }
  for (int32_t c = 0; c < static_cast<int32_t>(e.Set().Columns()); ++c)
    for (int32_t r = 0; r < static_cast<int32_t>(e.Set().Rows()); ++r)
      DrawBrick(e.Cell(c, r), CellRect({c, r}));
  // A versus board's upper half is closed to bricks.
  if (e.Set().versus) {
    // The shade covers rows 0 up to the one before FirstOpenRow. It comes after the bricks so that
    // it darkens them along with the backdrop.
    const ZGRect middle = CellRect({0, static_cast<int32_t>(e.Set().FirstOpenRow())});
    screen->ModulateRect(field.left, field.top, field.right - field.left, middle.top - field.top,
                         Rgb(90, 90, 110));
    screen->FillRect({field.left, field.right, middle.top, middle.top + 1}, Rgb(185, 120, 30));
  }
  for (const CVCell& c : shape_) {
    const ZGRect r = CellRect(c);
    // A value of 0 erases, so the cells get their frame without a brick.
    if (shapeValue_ != 0) DrawBrick(shapeValue_, r);
    Outline(*screen, r, Rgb(255, 244, 214));
  }
  if (hover_) Outline(*screen, CellRect(*hover_), Rgb(242, 193, 78));
  Outline(*screen, {field.left - 1, field.right + 1, field.top - 1, field.bottom + 1},
          Rgb(185, 120, 30));
  return 1;
}
