#pragma once
#include <cstdint>
#include <string>

// One row of the game menu's board list for a list `width` characters wide: the title cut
// to width - 4 characters, blanks, and the board count ending at the last column. Widths
// too small for the parts are taken as 0: the row is then just the count.
std::string StdBoardListRow(const std::string& title, uint32_t boardCount, int32_t width);

// One row of the create-game list: the pack's two icon characters, the title cut to
// width - 6, blanks up to width - digits - 2, and the board count.
std::string VersusBoardListRow(const std::string& title, uint32_t boardCount, int32_t width,
                               int32_t pack);
