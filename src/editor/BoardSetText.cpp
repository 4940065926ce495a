/*
 * Reads a board set from its text form and writes it back. The parser goes line by line: header
 * keys fill the set, a "board:" line opens a board, and the grid rows after it fill that board's
 * cells. The version fixes the grid size, so it has to come before the first board, and other
 * header keys are refused after it. CellForChar is the one table of brick characters; CharForCell
 * searches it backwards, so the two directions cannot drift apart.
 */
#include "editor/BoardSetText.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// The place in this string is the image number less one, so 'r' is 1 and 'd' is 16. Reordering it
// would change the bricks of existing texts.
constexpr char kNormalChars[] = "roylgtcbnpmkwsud";  // images 1 to 16

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The whole text must be a number within lo to hi, so "12a" fails. `out` is written only on
// success.
bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// Case matters: 'm' is a normal brick and 'M' is the multi brick.
int32_t CellForChar(char c) {
  if (c == '.') return 0;
  for (int i = 0; kNormalChars[i]; ++i)
    if (kNormalChars[i] == c) return i + 1;
  switch (c) {
    case 'X':
      return brick::kFirstExplosive;
    case 'A':
      return brick::kAlmostInvincible;
    case 'I':
      return brick::kInvincible;
    case 'Z':
      return brick::kZapped;
    case 'M':
      return brick::kMulti;
    case 'H':
      return brick::kHidden;
    default:
      return -1;
  }
}

// A value without a character of its own, such as 18, gives '?', which CellForChar does not
// accept.
char CharForCell(int32_t v) {
  for (char c : std::string(kNormalChars) + ".XAIZMH")
    if (CellForChar(c) == v) return c;
  return '?';
}

bool ParseBoardSetText(const std::string& text, BoardSetDesign& out, std::string& error) {
  // Starts from the defaults, so nothing of an earlier set survives. After a failure `out` holds
  // whatever was read up to then.
  out = BoardSetDesign{};
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  bool haveVersion = false, bricksGiven = false;
  BoardDesign* board = nullptr;
  uint32_t rowsRead = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  // Runs when the next board begins and once more at the end of the text, because only then is it
  // known that a board has no more rows.
  auto finishBoard = [&]() -> bool {
    if (board && rowsRead != out.rows)
      return fail("board \"" + board->name + "\" has " + std::to_string(rowsRead) + " rows, " +
                  std::to_string(out.rows) + " expected");
    return true;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t colon = t.find(':');
    // Only letters may stand before the colon. No brick character is a colon, so a valid grid row
    // cannot be taken for a key.
    bool isKey = colon != std::string::npos && colon > 0 &&
                 std::all_of(t.begin(), t.begin() + colon,
                             [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    if (isKey) {
      // The value starts after the first colon, so "title: A: B" gives the title "A: B".
      std::string key = Lower(t.substr(0, colon)), value = Trim(t.substr(colon + 1));
      int64_t n = 0;
      if (key == "board") {
        if (!haveVersion) return fail("\"version:\" must come before the first board");
        if (!finishBoard()) return false;
        if (out.boards.size() >= 128) return fail("a set holds at most 128 boards");
        out.boards.push_back({value, 0, std::vector<int32_t>(out.columns * out.rows, 0)});
        // Adding a board may move the others in memory, so the pointer is taken afresh after each
        // push.
        board = &out.boards.back();
        rowsRead = 0;
      } else if (key == "background") {
        if (!board || rowsRead > 0) return fail("\"background:\" belongs right after \"board:\"");
        if (!ParseInt(value, 0, 1023, n)) return fail("background must be a number from 0");
        board->background = static_cast<int32_t>(n);
      } else if (board) {
        // This also keeps the version, and with it the grid size, from changing once cells have
        // been laid out.
        return fail("header key \"" + key + "\" after the first board");
      } else if (key == "title") {
        out.title = value;
      } else if (key == "author") {
        out.author = value;
      } else if (key == "version") {
        if (!ParseInt(value, 0, 7, n)) return fail("version must be 0 to 7");
        out.version = static_cast<uint32_t>(n);
        out.columns = out.version >= 5 ? 37 : 20;
        out.rows = 20;
        // The default brick list follows the version, but a "bricks:" line wins whether it comes
        // before or after "version:".
        if (!bricksGiven) out.bricks = out.version < 5 ? "Bricks30.img" : "Bricks16.img";
        haveVersion = true;
      } else if (key == "bricks") {
        out.bricks = value;
        bricksGiven = true;
      } else if (key == "backgrounds") {
        out.backgrounds = value;
      } else if (key == "description") {
        out.description = value;
      } else if (key == "output") {
        out.output = value;
        // The name must be longer than the extension, so ".bds" alone is refused.
        std::string ext = value.size() > 4 ? Lower(value.substr(value.size() - 4)) : "";
        if (ext != ".bds" && ext != ".bdz") return fail("output must end in .bds or .bdz");
      } else if (key == "scrambled" || key == "versus") {
        std::string v = Lower(value);
        if (v != "yes" && v != "no") return fail(key + " must be yes or no");
        (key == "versus" ? out.versus : out.scrambled) = v == "yes";
      } else if (key == "extra") {
        std::istringstream parts(value);
        std::string a, b;
        int64_t x = 0, y = 0;
        parts >> a >> b;
        // A missing number leaves its string empty, which ParseInt refuses.
        if (!ParseInt(a, INT32_MIN, INT32_MAX, x) || !ParseInt(b, INT32_MIN, INT32_MAX, y))
          return fail("extra takes two numbers");
        out.extraA = static_cast<int32_t>(x), out.extraB = static_cast<int32_t>(y);
      } else {
        return fail("unknown key \"" + key + "\"");
      }
      continue;
    }
    if (!board) return fail("a grid row before the first \"board:\" line");
    if (rowsRead >= out.rows) return fail("more than " + std::to_string(out.rows) + " rows");
    if (t.size() != out.columns)
      return fail("row has " + std::to_string(t.size()) + " cells, " + std::to_string(out.columns) +
                  " expected");
    for (uint32_t c = 0; c < out.columns; ++c) {
      int32_t v = CellForChar(t[c]);
      if (v < 0) return fail(std::string("unknown brick character '") + t[c] + "'");
      // Text comes row by row but cells are stored by column: with 20 rows, column 2 of row 3 is
      // cell 2 * 20 + 3 = 43.
      board->cells[c * out.rows + rowsRead] = v;
    }
    ++rowsRead;
  }
  // Faults found at the end are reported one line past the last.
  ++lineNo;
  if (!finishBoard()) return false;
  if (out.title.empty()) return fail("the set has no title");
  if (out.output.empty()) return fail("the set has no output file name");
  if (out.boards.empty()) return fail("the set has no boards");
  if (out.version == 7 && (out.extraA != 0 || out.extraB != 0)) {
  } else if (out.extraA != 0 || out.extraB != 0) {
    return fail("extra values are stored by version 7 only");
  }
  return true;
}

// The version goes out ahead of the boards, as the parser requires. Extra values are written for
// version 7 alone, since the parser refuses nonzero ones elsewhere, and an empty author or
// description is left out because empty is what the parser starts from.
std::string FormatBoardSetText(const BoardSetDesign& set) {
  std::ostringstream out;
  out << "title: " << set.title << "\n";
  if (!set.author.empty()) out << "author: " << set.author << "\n";
  out << "version: " << set.version << "\n";
  if (set.version == 7) out << "extra: " << set.extraA << " " << set.extraB << "\n";
  out << "bricks: " << set.bricks << "\nbackgrounds: " << set.backgrounds << "\n";
  if (!set.description.empty()) out << "description: " << set.description << "\n";
  out << "output: " << set.output << "\n";
  out << "scrambled: " << (set.scrambled ? "yes" : "no") << "\n";
  out << "versus: " << (set.versus ? "yes" : "no") << "\n";
  for (const BoardDesign& b : set.boards) {
    out << "\nboard: " << b.name << "\nbackground: " << b.background << "\n";
    for (uint32_t r = 0; r < set.rows; ++r) {
      for (uint32_t c = 0; c < set.columns; ++c) out << CharForCell(b.cells[c * set.rows + r]);
      out << "\n";
    }
  }
  return out.str();
}
