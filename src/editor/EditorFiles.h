#pragma once
#include <string>

#include "editor/BoardSetText.h"
#include "editor/EditorSet.h"
#include "gameplay/BoardSetFormat.h"

class CVBoardSet;

// The shipped lists every set the editor writes names.
constexpr const char* kEditorBrickList16 = "Bricks16.img";
constexpr const char* kEditorBrickList30 = "Bricks30.img";
constexpr const char* kEditorBackgroundList = "Backgrounds.img";

// The file name (without extension) a set is saved under: the title's letters and digits,
// other characters as "_", at most 40; "Untitled" for a title with none.
std::string EditorFileBase(const std::string& title);
// The newest file version of the set's grid: 7 for 37 x 20, 4 for 20 x 20.
uint32_t EditorFileVersion(const CVEditorSet& set);

// The set in the board-set file's and in the text form's records, its files named from
// `base` ("<base>.bds", and "<base>.txt" for a description).
CVBoardSetFile ToBoardSetFile(const CVEditorSet& set, const std::string& base);
BoardSetDesign ToBoardSetDesign(const CVEditorSet& set, const std::string& base);

struct CVSavedSetFiles {
  std::string setFile;      // <folder>/<base>.bds
  std::string textFile;     // <folder>/<base>.set
  std::string description;  // <folder>/<base>.txt, empty when the set has no description
};
// Writes the set file, its text form and its description into `folder` (made when
// missing), each through a temporary file renamed over the old one. False with a reason
// for the player when a file could not be written; what was written before stays whole.
bool SaveEditorSet(const std::string& folder, const CVEditorSet& set, CVSavedSetFiles& files,
                   std::string& error);

// A new set made from a loaded one: its texts, grid, boards and versus flag. Cells the
// palette has no brick for become their nearest kind (an explosive or multi-hit stage its
// first stage, a hidden brick of any picture the hidden brick, anything else orange-red).
CVEditorSet EditorSetFromBoardSet(const CVBoardSet& set, bool versus);
// The palette brick nearest to cell value `v` (see above); 0 stays 0.
int32_t PaletteCell(int32_t v);
