/*
 * Turns the set being edited into files, and a loaded set back into an editable one. SaveEditorSet
 * derives one base name from the title and passes it to both converters, so the names stored
 * inside the set agree with the files written beside it. The binary and the text form are built
 * separately from the same CVEditorSet, so a field added to one converter may need a matching line
 * in the other. EditorSetFromBoardSet goes the other way, cutting texts, boards and cells to what
 * the editor's limits and palette allow.
 */
#include "editor/EditorFiles.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/AtomicFile.h"
#include "gameplay/CVBoardSet.h"

// Works byte by byte: "Level 1!" becomes "Level_1_", while "!!!" has no letter or digit and
// becomes "Untitled".
std::string EditorFileBase(const std::string& title) {
  std::string base;
  bool any = false;
  for (char c : title) {
    if (base.size() >= 40) break;
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0;
    any = any || plain;
    base += plain ? c : '_';
  }
  return any ? base : "Untitled";
}

uint32_t EditorFileVersion(const CVEditorSet& set) {
  return set.wide ? 7u : 4u;
}

CVBoardSetFile ToBoardSetFile(const CVEditorSet& set, const std::string& base) {
  CVBoardSetFile file;
  file.version = EditorFileVersion(set);
  file.storedCount = static_cast<uint32_t>(set.boards.size());
  file.brickList = set.wide ? kEditorBrickList16 : kEditorBrickList30;
  file.backgroundList = kEditorBackgroundList;
  file.title = set.title;
  file.author = set.author;
  if (!set.description.empty()) file.description = base + ".txt";
  for (const BoardDesign& design : set.boards) {
    CVBoard board;
    board.background = design.background;
    board.cells = design.cells;
    // Pads with empty cells or cuts, so the list matches the columns and rows declared below: 37 x
    // 20 = 740 cells or 20 x 20 = 400.
    board.cells.resize(set.CellCount(), 0);
    board.columns = set.Columns();
    board.rows = set.Rows();
    board.name = design.name;
    file.boards.push_back(std::move(board));
  }
  return file;
}

BoardSetDesign ToBoardSetDesign(const CVEditorSet& set, const std::string& base) {
  BoardSetDesign design;
  design.title = set.title;
  design.author = set.author;
  design.version = EditorFileVersion(set);
  design.bricks = set.wide ? kEditorBrickList16 : kEditorBrickList30;
  design.backgrounds = kEditorBackgroundList;
  if (!set.description.empty()) design.description = base + ".txt";
  design.output = base + ".bds";
  design.versus = set.versus;
  design.columns = set.Columns();
  design.rows = set.Rows();
  design.boards = set.boards;
  for (BoardDesign& board : design.boards) board.cells.resize(set.CellCount(), 0);
  return design;
}

namespace {

bool WriteOne(const std::string& path, const std::string& bytes, std::string& error) {
  if (WriteFileAtomically(path, bytes)) return true;
  error = "Could not write " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool SaveEditorSet(const std::string& folder, const CVEditorSet& set, CVSavedSetFiles& files,
                   std::string& error) {
  std::error_code ec;
  // `ec` keeps a failure here from throwing; a folder that is still missing shows up as a failed
  // write below, with the reason in `error`.
  std::filesystem::create_directories(folder, ec);
  const std::string base = EditorFileBase(set.title);
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  // Filled in before anything is written, so after a false return these are the intended paths,
  // not proof that the files exist.
  files = CVSavedSetFiles{prefix + base + ".bds", prefix + base + ".set", ""};
  // The description first: the set that names it is then never without it.
  if (!set.description.empty()) {
    files.description = prefix + base + ".txt";
    if (!WriteOne(files.description, set.description, error)) return false;
  }
  const std::vector<uint8_t> bytes = WriteBoardSetFile(ToBoardSetFile(set, base));
  if (!WriteOne(files.setFile, std::string(bytes.begin(), bytes.end()), error)) return false;
  return WriteOne(files.textFile, FormatBoardSetText(ToBoardSetDesign(set, base)), error);
}

int32_t PaletteCell(int32_t v) {
  if (v == 0) return 0;
  if (v < 0) return brick::kHidden;
  // This test comes before the ranges, so a brick the palette can express stays itself even when
  // it lies inside one of them.
  if (CharForCell(v) != '?') return v;
  if (v > brick::kFirstExplosive && v < brick::kAlmostInvincible) return brick::kFirstExplosive;
  if (v > brick::kMulti && v < brick::kHidden) return brick::kMulti;
  return CellForChar('r');
}

CVEditorSet EditorSetFromBoardSet(const CVBoardSet& source, bool versus) {
  CVEditorSet set;
  set.title = source.title.substr(0, editor_limits::kTitle);
  set.author = source.author.substr(0, editor_limits::kAuthor);
  set.description = source.descriptionText.substr(0, editor_limits::kDescription);
  // The grid and the versus flag must be set before the loop, because EmptyBoard, Rows and
  // FirstOpenRow depend on them.
  set.wide = source.geometry.columns == 37;
  set.versus = versus;
  for (const CVBoard& board : source.boards) {
    if (set.boards.size() >= editor_limits::kBoards) break;
    BoardDesign design = set.EmptyBoard(board.name.substr(0, editor_limits::kBoardName));
    design.background = board.background >= 0 && board.background < editor_limits::kBackgrounds
                            ? board.background
                            : 0;
    // Copies only the overlap of both grids. A versus set starts at row 10, which leaves rows 0 to
    // 9 empty. Column 2, row 3 goes to index 2 * 20 + 3 = 43.
    for (uint32_t c = 0; c < set.Columns() && c < board.columns; ++c)
      for (uint32_t r = set.FirstOpenRow(); r < set.Rows() && r < board.rows; ++r)
        design.cells[static_cast<size_t>(c) * set.Rows() + r] = PaletteCell(board.At(c, r));
    set.boards.push_back(std::move(design));
  }
  return set;
}
