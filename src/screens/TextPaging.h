#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One line of a text page, with the capsule picture drawn at its start (a power-up
// number, 1 to 22; 0 for none).
struct PagedLine {
  std::string text;
  int32_t capsule = 0;
};

// A text cut into pages: the heading (the first line) and, for each page, its lines below
// the heading and a blank line.
struct TextPages {
  std::string heading;
  std::vector<std::vector<PagedLine>> pages;
};

// Wraps `text` to `width` pixels and cuts it into pages of at most `linesPerPage` lines
// (heading and blank line included; 0: one page). Pages break between paragraphs (runs of
// lines without a blank line), and only a paragraph taller than a page is broken, between
// two of its own source lines; a line is cut only when it is taller than a page by itself.
// Lines of "=" or "-" only underline the heading in the file and are dropped. A source line
// that starts with "{capsule N}" is indented by `capsuleIndent` pixels (its wrapped lines
// too) and carries the picture on its first line.
TextPages PageText(const std::string& text, int32_t width, int32_t linesPerPage,
                   const std::function<int32_t(const std::string&)>& measure,
                   int32_t capsuleIndent);

// The lines of page `page` as one text: the heading, a blank line, the page's lines.
std::string PageString(const TextPages& pages, size_t page);
