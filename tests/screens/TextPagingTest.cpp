// Cutting a text into pages: whole paragraphs to a page, capsule marks, the heading.
#include <gtest/gtest.h>

#include "screens/TextPaging.h"

namespace {

// Each character is 10 pixels wide.
int32_t TenEach(const std::string& s) {
  return static_cast<int32_t>(s.size()) * 10;
}

std::vector<std::string> Texts(const std::vector<PagedLine>& lines) {
  std::vector<std::string> out;
  for (const PagedLine& l : lines) out.push_back(l.text);
  return out;
}

using Lines = std::vector<std::string>;

TEST(TextPaging, AParagraphThatDoesNotFitGoesWholeToTheNextPage) {
  // Six lines a page: the heading, a blank, four lines.
  const TextPages pages =
      PageText("HEAD\n====\n\naaa bbb ccc\n\nddd eee fff\n\nggg", 80, 6, TenEach, 0);
  EXPECT_EQ(pages.heading, "HEAD");
  ASSERT_EQ(pages.pages.size(), 2u);
  EXPECT_EQ(Texts(pages.pages[0]), (Lines{"aaa bbb", "ccc"}));
  EXPECT_EQ(Texts(pages.pages[1]), (Lines{"ddd eee", "fff", "", "ggg"}));
  EXPECT_EQ(PageString(pages, 1), "HEAD\r\n\r\nddd eee\r\nfff\r\n\r\nggg");
}

TEST(TextPaging, AParagraphTallerThanAPageBreaksBetweenItsLines) {
  // Three lines a page below the heading; each line of the file wraps to two.
  const TextPages pages = PageText("H\n\none two\nthree four\nfive six", 60, 5, TenEach, 0);
  ASSERT_EQ(pages.pages.size(), 3u);
  EXPECT_EQ(Texts(pages.pages[0]), (Lines{"one", "two"}));
  EXPECT_EQ(Texts(pages.pages[1]), (Lines{"three", "four"}));
  EXPECT_EQ(Texts(pages.pages[2]), (Lines{"five", "six"}));
}

TEST(TextPaging, ACapsuleMarkIndentsTheLineAndCarriesThePicture) {
  const TextPages pages =
      PageText("H\n\n{capsule 8} Laser fires\n{capsule 99} x", 200, 0, TenEach, 30);
  ASSERT_EQ(pages.pages.size(), 1u);
  const std::vector<PagedLine>& lines = pages.pages[0];
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "   Laser fires");
  EXPECT_EQ(lines[0].capsule, 8);
  EXPECT_EQ(lines[1].text, "{capsule 99} x") << "an unknown power-up stays text";
  EXPECT_EQ(lines[1].capsule, 0);
  // A wrapped capsule line keeps its indent; only its first line carries the picture.
  const TextPages narrow = PageText("H\n\n{capsule 8} Laser fires", 110, 0, TenEach, 30);
  ASSERT_EQ(narrow.pages.size(), 1u);
  ASSERT_EQ(narrow.pages[0].size(), 2u);
  EXPECT_EQ(narrow.pages[0][0].capsule, 8);
  EXPECT_EQ(narrow.pages[0][1].text, "   fires");
  EXPECT_EQ(narrow.pages[0][1].capsule, 0);
}

TEST(TextPaging, NoPageLengthKeepsOnePage) {
  const TextPages pages = PageText("H\n\na\n\nb\n\nc", 100, 0, TenEach, 0);
  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(Texts(pages.pages[0]), (Lines{"a", "", "b", "", "c"}));
  EXPECT_EQ(PageString(PageText("", 100, 0, TenEach, 0), 0), "");
}

}  // namespace
