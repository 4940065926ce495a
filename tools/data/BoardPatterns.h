#pragma once
#include <string>
#include <vector>

#include "BoardText.h"

// Board sets drawn by pattern: waves, spirals, rings, letters, mazes, fortresses and more,
// laid out by rule (no chance involved) so the same program always draws the same boards.
// They are written once into data/boards/ in the text form and shipped from there like the
// sets drawn by hand.
struct PatternSetFiles {
  BoardSetDesign set;
  std::string setFile;      // e.g. "frost_line.set"
  std::string description;  // the text of set.description
};

// Every pattern-drawn set, in title-table order.
std::vector<PatternSetFiles> MakePatternBoardSets();

// Writes the sets and their descriptions into `dir` (data/boards of the checkout). False,
// with the reason in `error`, when a file cannot be written.
bool WritePatternBoardSets(const std::string& dir, std::string& error);
