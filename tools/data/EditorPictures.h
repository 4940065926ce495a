#pragma once
#include "Generator.h"

// The board-set editor's pictures (common/gui/Editor/): its backdrop, its labelled buttons,
// the mirror switches and one palette button a brick, drawn from the 16 x 16 brick list.
// The "_Off" look of a palette or tool button is the one in hand: lit, framed in gold.
void AddEditorPictures(GameContent& content);

// The palette's brick image numbers, in palette order (the text form's legend).
const std::vector<int>& EditorPaletteImages();
