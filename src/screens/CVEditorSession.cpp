/*
 * Supplies the fixed tables behind the board editor, the paint palette and the backdrop names, and
 * builds a fresh editing session. Both lookups clamp their index, so a number out of range gives
 * the nearest end of its table instead of reading past it.
 */
#include "screens/CVEditorSession.h"

#include <algorithm>
#include <array>

namespace {

// The text form's legend, in its order: sixteen colours, then the special bricks.
constexpr std::array<CVPaletteBrick, kPaletteSize> kPalette = {{
    {1, "Orange-red brick"},
    {2, "Orange brick"},
    {3, "Yellow brick"},
    {4, "Lime brick"},
    {5, "Green brick"},
    {6, "Teal brick"},
    {7, "Cyan brick"},
    {8, "Blue brick"},
    {9, "Indigo brick"},
    {10, "Purple brick"},
    {11, "Magenta brick"},
    {12, "Pink brick"},
    {13, "White brick"},
    {14, "Silver brick"},
    {15, "Gold brick"},
    {16, "Brown brick"},
    {17, "Explosive: breaks its eight neighbours"},
    {24, "Stone: three hits"},
    {21, "Cracked steel: a hit makes it steel"},
    {22, "Steel: only explosions break it"},
    {23, "Zapped brick"},
    {27, "Hidden: unseen until a ball finds it"},
}};

constexpr std::array<const char*, 10> kBackdrops = {"Nebula", "Ocean",  "Circuit",   "Marble",
                                                    "Ember",  "Aurora", "Hex plate", "Dunes",
                                                    "Plasma", "Carbon"};

}  // namespace

const CVPaletteBrick& PaletteBrick(int32_t index) {
  // The index is a palette position, not a cell value: 17 gives the stone brick, whose cell is 24.
  // Clamping turns -1 into 0 and 22 into 21.
  return kPalette[static_cast<size_t>(std::clamp(index, 0, kPaletteSize - 1))];
}

const char* BackdropName(int32_t background) {
  return kBackdrops[static_cast<size_t>(std::clamp(background, 0, 9))];
}

std::shared_ptr<CVEditorSession> NewEditorSession(bool wide) {
  auto session = std::make_shared<CVEditorSession>();
  CVEditorSet set;
  set.title = "My Board Set";
  set.wide = wide;
  session->editor = std::make_unique<CVBoardEditor>(set);
  // Taken from the editor, not from the local set, so Unsaved() compares like with like and starts
  // out false.
  session->savedSet = session->editor->Set();
  return session;
}
