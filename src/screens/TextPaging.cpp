/*
 * Cuts a long text into screen pages. The text is split into source lines, the first of which
 * becomes the heading; the others are grouped into paragraphs, wrapped to blocks of page lines and
 * laid onto pages that keep paragraphs and blocks together where they fit. PageString then joins
 * one page with the heading again, using the two lines that PageText left free for it.
 */
#include "screens/TextPaging.h"

#include "gui/PictureMarks.h"
#include "screens/TextWrap.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A last line without a line end still counts, but a final line end adds no empty line:
  // "a\n\nb\n" gives "a", "" and "b".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool IsRule(const std::string& line) {
  // An empty line must not pass as a rule: it would be dropped, and the paragraphs around it would
  // run together.
  return !line.empty() && line.find_first_not_of("=-") == std::string::npos;
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// One source line wrapped: its page lines.
using Block = std::vector<PagedLine>;

Block WrapSourceLine(std::string line, int32_t width,
                     const std::function<int32_t(const std::string&)>& measure,
                     int32_t capsuleIndent) {
  const int32_t capsule = TakeCapsuleMark(line);
  std::string indent;
  // Blanks are added until they push the text far enough: with blanks of 4 pixels and an indent of
  // 30, eight are used (32 pixels). The limit of 40 ends the loop when the measure gives blanks no
  // width.
  if (capsule != 0)
    while (measure(indent + "x") - measure("x") < capsuleIndent && indent.size() < 40)
      indent += ' ';
  const int32_t room = width > 0 ? width - measure(indent) : 0;
  // When the indent leaves no room, the full width is used, since a width of 0 would turn wrapping
  // off.
  const std::string wrapped = WrapText(line, room > 0 ? room : width, measure);
  Block block;
  size_t start = 0;
  // The body runs at least once, so an empty text still gives one line and front() below is valid.
  do {
    size_t end = wrapped.find("\r\n", start);
    if (end == std::string::npos) end = wrapped.size();
    block.push_back({indent + wrapped.substr(start, end - start), 0});
    start = end + 2;
  } while (start < wrapped.size());
  block.front().capsule = capsule;
  return block;
}

}  // namespace

TextPages PageText(const std::string& text, int32_t width, int32_t linesPerPage,
                   const std::function<int32_t(const std::string&)>& measure,
                   int32_t capsuleIndent) {
  TextPages out;
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(text))
    if (!IsRule(line)) lines.push_back(line);
  size_t next = 0;
  if (!lines.empty()) out.heading = lines[next++];
  // Paragraphs: runs of source lines between blank lines, each a list of wrapped blocks.
  std::vector<std::vector<Block>> paragraphs;
  bool open = false;
  for (; next < lines.size(); ++next) {
    if (IsBlank(lines[next])) {
      open = false;
      continue;
    }
    if (!open) paragraphs.emplace_back();
    open = true;
    paragraphs.back().push_back(WrapSourceLine(lines[next], width, measure, capsuleIndent));
  }
  // With 20 lines per page, 18 are left below the heading and its blank line. A value of 2 or less
  // means one page without a limit.
  const size_t body = linesPerPage > 2 ? static_cast<size_t>(linesPerPage - 2) : SIZE_MAX;
  out.pages.emplace_back();
  auto fits = [&](size_t more) { return out.pages.back().size() + more <= body; };
  auto newPage = [&] {
    // An empty page is used as it is, so no blank pages arise.
    if (!out.pages.back().empty()) out.pages.emplace_back();
  };
  for (const std::vector<Block>& paragraph : paragraphs) {
    size_t height = 0;
    for (const Block& b : paragraph) height += b.size();
    const bool gap = !out.pages.back().empty();
    // The blank line between paragraphs counts too: with 18 lines a page and 10 used, a paragraph
    // of 7 fits (10 + 1 + 7), while one of 8 starts a new page and needs no gap there.
    if (!fits(height + (gap ? 1 : 0))) {
      newPage();
    } else if (gap) {
      out.pages.back().push_back({});
    }
    for (const Block& block : paragraph) {
      // A block that does not fit moves on whole. One taller than a page starts on a fresh page
      // and is cut by the line check below.
      if (!fits(block.size())) newPage();
      for (const PagedLine& line : block) {
        if (!fits(1)) newPage();
        out.pages.back().push_back(line);
      }
    }
  }
  return out;
}

std::string PageString(const TextPages& pages, size_t page) {
  std::string out = pages.heading;
  if (page >= pages.pages.size() || pages.pages[page].empty()) return out;
  // This ends the heading's line; the line end put before the first page line then makes the blank
  // line. A page number out of range gives the heading alone.
  out += "\r\n";
  for (const PagedLine& line : pages.pages[page]) out += "\r\n" + line.text;
  return out;
}
