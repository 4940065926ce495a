// Help-page and description text: the first byte picks the width, the rest is the text.
// Every wrapped line fits (or holds a single character), and no letter is lost or added.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screens/TextPaging.h"
#include "screens/TextWrap.h"

namespace {
// Letters of different widths, as a proportional font has.
int32_t Measure(const std::string& text) {
  int32_t width = 0;
  for (unsigned char c : text) width += 3 + c % 9;
  return width;
}

std::string Letters(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\r' && c != '\n') out += c;
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const int32_t width = static_cast<int32_t>(data[0]) * 4 - 64;  // some at or below zero
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string wrapped = WrapText(text, width, Measure);
  if (Letters(wrapped) != Letters(text)) std::abort();
  // Cut into pages (picture marks included): no page holds more lines than it may, and
  // every picture is a power-up's.
  const int32_t perPage = data[0] % 24;
  const TextPages pages = PageText(text, width, perPage, Measure, 20);
  for (const auto& page : pages.pages) {
    if (perPage > 2 && page.size() > static_cast<size_t>(perPage - 2)) std::abort();
    for (const PagedLine& line : page)
      if (line.capsule < 0 || line.capsule > 22) std::abort();
  }
  if (width <= 0) return 0;
  size_t start = 0;
  while (start <= wrapped.size()) {
    size_t end = wrapped.find("\r\n", start);
    if (end == std::string::npos) end = wrapped.size();
    const std::string line = wrapped.substr(start, end - start);
    // A character wider than a whole line gets a line of its own.
    if (Measure(line) > width && line.size() > 1) std::abort();
    start = end + 2;
  }
  return 0;
}
