/*
 * Compares, orders and matches file names without regard to case. Archive names go through
 * CompareNames, which also treats both separators as one; disk names go through WildcardMatch and
 * ListingLess, which fold case only.
 */
#include "files/FileNames.h"

#include <algorithm>

int CompareNames(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = FoldNameByte(a[i]);
    const unsigned char y = FoldNameByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  // The size test settles most mismatches cheaply; folding works byte for byte, so equal names
  // have equal lengths.
  return a.size() == b.size() && CompareNames(a, b) == 0;
}

bool NameEndsWith(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         NamesEqual(name.substr(name.size() - suffix.size()), suffix);
}

namespace {

unsigned char FoldCase(char c) {
  return static_cast<unsigned char>(LowerAscii(c));
}

// Plain "*" and "?" matching, iterative with one backtrack point.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; starN remembers where its run would end.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest star takes one more character and matching restarts after it:
      // "*ab" on "aab" fails at the second "a", then matches from offset 1.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  if (GlobMatch(pattern, name)) return true;
  const bool nameHasDot = name.find('.') != std::string_view::npos;
  // "read*.*" finds "readme" here, because the pattern is retried as "read*".
  if (!nameHasDot && pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  if (!nameHasDot && !pattern.empty() && pattern.back() == '.' && pattern != "." &&
      pattern != "..") {
    // "*." becomes "*", so it accepts a name that has no dot.
    return GlobMatch(pattern.substr(0, pattern.size() - 1), name);
  }
  return false;
}

bool ListingLess(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = FoldCase(a[i]);
    const unsigned char y = FoldCase(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names differing only in case still get a fixed order, "README" before "readme", so sorting
  // does not depend on directory order.
  return a < b;
}

std::string ToSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
