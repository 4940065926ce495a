#pragma once
#include <string>
#include <string_view>

#include "util/NoCase.h"

// Names as the game's data knows them: case does not matter (ASCII letters), and "/" and
// "\\" are the same separator.

// One byte folded for comparison: lower case, backslash as slash.
inline unsigned char FoldNameByte(char c) {
  return c == '\\' ? '/' : static_cast<unsigned char>(LowerAscii(c));
}

// Archive name order: byte by byte after folding; a name sorts before its extensions.
int CompareNames(std::string_view a, std::string_view b);
bool NamesEqual(std::string_view a, std::string_view b);
// True when `name` ends with `suffix` under the same folding.
bool NameEndsWith(std::string_view name, std::string_view suffix);

struct ZGArchiveNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNames(a, b) < 0; }
};

// Windows wildcard matching without regard to case: "*" any run, "?" one character;
// "*.*" and "*" match every name, "name.*" also matches "name" without extension, and a
// pattern ending in "." matches names without one.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The order of every disk listing, the same on every machine: without regard to case
// first, then byte order.
bool ListingLess(const std::string& a, const std::string& b);

// "\\" turned into "/".
std::string ToSlashes(std::string path);
