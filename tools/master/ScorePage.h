#pragma once
#include <string>
#include <vector>

#include "ScoreStore.h"

// The world tables as the game reads them and as the public page shows them.
constexpr int kWorldTableRows = 10;

// "world TITLE" and a line "RANK\tSCORE\tBOARDS\tNAME\tID" an entry, best first.
std::string WorldTableText(const std::string& title, const std::vector<WorldScore>& top);

struct WorldTable {
  std::string title;
  std::string setHash;
  std::vector<WorldScore> top;
};
// The page's section of world tables: one a set that has entries, names escaped, each row
// linking to its replay; the other sets' titles in one line after them.
std::string WorldTablesHtml(const std::vector<WorldTable>& tables);
// The page's style rules for that section.
const char* WorldTablesStyle();
