/*
 * Strips picture marks from line starts: one function parses a single line, the other runs it over
 * each line of a text.
 */
#include "gui/PictureMarks.h"

#include <cstdlib>

int32_t TakeCapsuleMark(std::string& line) {
  const std::string mark = kCapsuleMark;
  if (line.compare(0, mark.size(), mark) != 0) return 0;
  const size_t close = line.find('}', mark.size());
  // One or two digits must stand before the brace: "{capsule 7}" passes, "{capsule 007}" does not.
  if (close == std::string::npos || close == mark.size() || close > mark.size() + 2) return 0;
  const std::string digits = line.substr(mark.size(), close - mark.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int number = std::atoi(digits.c_str());
  if (number < 1 || number > 22) return 0;
  size_t rest = close + 1;
  while (rest < line.size() && line[rest] == ' ') ++rest;
  line = line.substr(rest);
  return number;
}

std::string WithoutCapsuleMarks(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The newline stays with its line, so line breaks survive.
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    TakeCapsuleMark(line);
    out += line;
    start = end;
  }
  return out;
}
