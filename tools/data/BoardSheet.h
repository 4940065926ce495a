#pragma once
#include <vector>

#include "Canvas.h"

struct GameContent;

// The contact sheet's board pages: one page a pack (and one for the sets outside the
// packs), every board of every set as a small picture in play order with its name, the
// sets in title-table order, so the whole content can be reviewed at a glance.
std::vector<Canvas> MakeBoardPages(const GameContent& content);

// `sheet` with the board pages stacked under it.
Canvas AppendBoardPages(const Canvas& sheet, const GameContent& content);
