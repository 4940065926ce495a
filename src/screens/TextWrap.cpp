#include "screens/TextWrap.h"

#include <vector>

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Appends `line` cut into pieces that fit.
void WrapLine(const std::string& line, int32_t width,
              const std::function<int32_t(const std::string&)>& measure,
              std::vector<std::string>& out) {
  if (width <= 0 || measure(line) <= width) {
    out.push_back(line);
    return;
  }
  std::string current;
  size_t i = 0;
  while (i < line.size()) {
    // The next word with the blanks before it.
    size_t end = i;
    while (end < line.size() && line[end] == ' ') ++end;
    while (end < line.size() && line[end] != ' ') ++end;
    const std::string word = line.substr(i, end - i);
    if (measure(current + word) <= width) {
      current += word;
      i = end;
      continue;
    }
    if (!current.empty()) {
      out.push_back(current);
      current.clear();
      while (i < line.size() && line[i] == ' ') ++i;  // a new line starts at the word
      continue;
    }
    // A single word wider than the line: as many characters as fit (at least one).
    size_t take = 1;
    while (i + take < end && measure(line.substr(i, take + 1)) <= width) ++take;
    out.push_back(line.substr(i, take));
    i += take;
  }
  if (!current.empty()) out.push_back(current);
}

}  // namespace

std::string WrapText(const std::string& text, int32_t width,
                     const std::function<int32_t(const std::string&)>& measure) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(text)) WrapLine(line, width, measure, lines);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}
