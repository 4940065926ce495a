/*
 * Reads the status code and the body length out of an HTTP answer header. The text is cut into
 * lines, the first is parsed as the status line, and the others are searched for the one length
 * field that matters. The result is gathered in a local copy and handed out only when every line
 * has passed.
 */
#include "net/ZGHttpHeader.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // toupper needs the cast, since a negative char would be undefined behaviour.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The views point into the given text, which must outlive them. A final line break adds no empty
// line, and empty text gives no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool ParseStatusLine(std::string_view line, int& code) {
  // "HTTP/1.0 200" at the least.
  if (line.size() < 12 || line.substr(0, 5) != "HTTP/") return false;
  if (!IsDigit(line[5]) || line[6] != '.' || !IsDigit(line[7]) || line[8] != ' ') return false;
  if (!IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11])) return false;
  if (line.size() > 12 && line[12] != ' ') return false;
  code = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  return code >= 100;
}

bool ParseLength(std::string_view value, int64_t& length) {
  value = TrimBlanks(value);
  // Fifteen digits reach at most 999999999999999, so the sum below cannot overflow int64_t.
  if (value.empty() || value.size() > 15) return false;
  int64_t result = 0;
  for (char c : value) {
    if (!IsDigit(c)) return false;
    result = result * 10 + (c - '0');
  }
  length = result;
  return true;
}

}  // namespace

bool ParseHttpHeader(const std::string& header, ZGHttpHeaderInfo& info) {
  const std::vector<std::string_view> lines = SplitLines(header);
  if (lines.empty()) return false;
  ZGHttpHeaderInfo parsed;
  if (!ParseStatusLine(lines[0], parsed.statusCode)) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view name = line.substr(0, colon);
    // Turns down "Content-Length : 5" as well as indented continuation lines that hold a colon.
    if (name.find_first_of(" \t") != std::string_view::npos) return false;
    if (!EqualsNoCase(name, "Content-Length")) continue;
    int64_t length = 0;
    if (!ParseLength(line.substr(colon + 1), length)) return false;
    // -1 means no length was seen yet; 5 and then 5 passes, 5 and then 6 fails.
    if (parsed.contentLength >= 0 && parsed.contentLength != length) return false;
    parsed.contentLength = length;
  }
  info = parsed;
  return true;
}
