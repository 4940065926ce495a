#include "screens/BoardListRows.h"

#include <algorithm>

namespace {

// Pads `row` with blanks to `length` characters (never shortens it).
void PadTo(std::string& row, int32_t length) {
  // Compared as signed numbers, so a negative length from a very narrow list adds nothing.
  if (static_cast<int32_t>(row.size()) < length)
    row.append(static_cast<size_t>(length) - row.size(), ' ');
}

std::string Cut(const std::string& text, int32_t length) {
  return text.substr(0, static_cast<size_t>(std::max(length, 0)));
}

}  // namespace

std::string StdBoardListRow(const std::string& title, uint32_t boardCount, int32_t width) {
  const std::string count = std::to_string(boardCount);
  std::string row = Cut(title, width - 4);
  // With width 20 and count 12 the title gets at most 16 characters, blanks fill up to 18, and the
  // digits take the last two columns.
  PadTo(row, width - static_cast<int32_t>(count.size()));
  return row + count;
}

std::string VersusBoardListRow(const std::string& title, uint32_t boardCount, int32_t width,
                               int32_t pack) {
  const std::string count = std::to_string(boardCount);
  std::string row = "**" + Cut(title, width - 6);
  PadTo(row, width - static_cast<int32_t>(count.size()) - 2);
  row += count;
  // The list font draws the pack icons at these codes.
  switch (pack) {
    case 0:
      row[0] = static_cast<char>(0xD5), row[1] = static_cast<char>(0xD6);
      break;
    case 1:
      row[0] = static_cast<char>(0xD7), row[1] = static_cast<char>(0xD8);
      break;
    case 7:
      row[0] = static_cast<char>(0xD3), row[1] = static_cast<char>(0xD4);
      break;
    default:
      // Packs without an icon of their own get no mark (not two stray characters).
      row[0] = ' ', row[1] = ' ';
      break;
  }
  return row;
}
