// The text page after a game and the shipped help pages, and the line wrapping they use.
#include <algorithm>

#include "ScoreScreensFixture.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "screens/TextPaging.h"
#include "screens/TextWrap.h"

namespace scorescreens {
namespace {

// Each test drives a page the same way: Open builds the scene from the registry and runs one
// frame, Key or ClickAt sends input, and the checks read the scene's shown text or the scene
// changes recorded in game_.queued.
class TextPage : public ScoreScreensTest {
 protected:
  // The reference points into the scene that scene_ owns, so it goes stale with the next Open;
  // take it afresh for each type. The cast to a reference throws if the registry builds some other
  // kind of scene.
  CVEntityTextPageScene& Open(const std::string& type) {
    scene_ = registry_->Create<ZGEntity2DScene>({"CVTextPage", type}, kKindScene);
    EXPECT_NE(scene_, nullptr);
    Frame();
    return dynamic_cast<CVEntityTextPageScene&>(*scene_);
  }
};

// The queue is checked before the key as well, so a page that moved on by itself in its first
// frame would fail.
TEST_F(TextPage, ShowsTheSelectedSetsDescriptionAndGoesOnToTheHighScores) {
  state_.boardSets[0]->descriptionText = "Ashfall\r\n\r\nA mountain that will not stay quiet.";
  CVEntityTextPageScene& page = Open("textpage");
  EXPECT_EQ(page.ShownText(), "Ashfall\r\n\r\nA mountain that will not stay quiet.");
  EXPECT_TRUE(game_.queued.empty());
  Key(' ');
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVHighScore,highscores"}));
}

// The page after a game draws its panel around the description: a one-line text gets a
// small panel, a longer one a taller panel, and the text sits inside it.
TEST_F(TextPage, ThePanelAfterAGameIsSizedToItsText) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The order matters: the heights are collected in this order, and the checks after the loop take
  // index 0 as the short text and index 1 as the long one.
  const Case cases[] = {
      {"short", "Ashfall\r\n\r\nA mountain that will not stay quiet."},
      {"long",
       "Ashfall\r\n\r\nA mountain that will not stay quiet.\r\n\r\nThe ash falls all day "
       "and the bricks glow under it; every board is hotter than the one before, and the last "
       "one burns.\r\n\r\nClear them all to see the sky again."},
  };
  std::vector<int32_t> heights;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_.boardSets[0]->descriptionText = c.text;
    CVEntityTextPageScene& page = Open("textpage");
    KeepShot(std::string("textpage-") + c.name + ".png");
    const ZGRect panel = page.Panel();
    ASSERT_GT(panel.right, panel.left);
    auto* type = dynamic_cast<CVEntityTextPageSceneType*>(page.GetType());
    ASSERT_NE(type, nullptr);
    ZGEntity2DGUIElement* text = type->text->instance.get();
    uint32_t width = 0, height = 0;
    // The element reports its laid-out size through numeric property ids, first the width and then
    // the height.
    text->GetUInt(0x506, width);
    text->GetUInt(0x507, height);
    const ZGPoint at = text->GetPosition();
    // The text must keep at least 8 pixels from the panel on all four sides, so a panel from 100
    // to 540 allows text from 108 to 532.
    EXPECT_GE(at.x, panel.left + 8);
    EXPECT_GE(at.y, panel.top + 8);
    EXPECT_LE(at.x + static_cast<int32_t>(width), panel.right - 8);
    EXPECT_LE(at.y + static_cast<int32_t>(height), panel.bottom - 8);
    // Left and right edges that add up to 640 put the panel's middle at x = 320, whatever its
    // width.
    EXPECT_EQ(panel.left + panel.right, 640) << "centred";
    heights.push_back(panel.bottom - panel.top);
  }
  EXPECT_LT(heights[0], 140) << "one sentence, a small panel";
  EXPECT_GT(heights[1], heights[0] + 40);
}

TEST_F(TextPage, AClickGoesOnToo) {
  Open("textpage");
  ClickAt({320, 240});
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVHighScore,highscores"}));
}

TEST_F(TextPage, ALongHelpPageIsShownAPageAtATimeUnderItsHeading) {
  CVEntityTextPageScene& page = Open("helppowerups");
  ASSERT_GT(page.PageCount(), 1) << "the power-ups page is longer than one screen";
  const std::string first = page.ShownText();
  EXPECT_EQ(first.substr(0, first.find("\r\n")), "POWER-UPS");
  EXPECT_EQ(first.find("===="), std::string::npos) << "the underline is left to the font";
  // Page 0 is already showing, so the loop starts at 1 and each key turns to the page numbered
  // `turn`. No scene change may be queued until a key is pressed on the last page.
  for (int turn = 1; turn < page.PageCount(); ++turn) {
    Key(' ');
    Frame();
    EXPECT_EQ(page.PageIndex(), turn);
    // 11 characters are the nine of the heading plus its line end, so each later page must repeat
    // the whole heading on a line of its own.
    EXPECT_EQ(page.ShownText().substr(0, 11), "POWER-UPS\r\n");
    EXPECT_TRUE(game_.queued.empty());
  }
  EXPECT_NE(page.ShownText().find("the paddle is destroyed"), std::string::npos)
      << "the last lines";
  Key(' ');
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVTextPage,helphotseat"}));
}

const char* const kHelpPages[] = {"helprules",   "helpkeys",    "helppowerups",
                                  "helphotseat", "helpnetwork", "helpplayers"};

// Every page of every help page: its lines fit the panel's width and its line count, and
// each page ends where a paragraph or a line of the file ends, never inside a sentence.
TEST_F(TextPage, EveryHelpPageFitsItsPanelAndBreaksOnlyAtParagraphs) {
  for (const char* type : kHelpPages) {
    SCOPED_TRACE(type);
    CVEntityTextPageScene& page = Open(type);
    auto* pageType = dynamic_cast<CVEntityTextPageSceneType*>(page.GetType());
    ASSERT_NE(pageType, nullptr);
    ZGEntity2DGUIFont* font = pageType->text->instance->GetFont();
    ASSERT_NE(font, nullptr);
    // This is the text before it is cut into pages; the page ends below are looked up in it.
    const std::string file = page.PageText();
    for (int turn = 0; turn < page.PageCount(); ++turn) {
      SCOPED_TRACE(turn);
      std::vector<std::string> lines;
      const std::string& text = page.ShownText();
      // The `<=` makes a text that is empty or ends in a line break yield a final empty line, so
      // `lines` has at least one entry and lines.back() is valid.
      for (size_t start = 0; start <= text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
      }
      // The count covers everything shown, including the repeated heading and the blank under it.
      EXPECT_LE(lines.size(), static_cast<size_t>(pageType->linesPerPage));
      for (const std::string& line : lines)
        EXPECT_LE(font->TextWidth(line), pageType->textWidth) << line;
      // The page's last line ends a line of the file (with its full stop or its last word).
      std::string last = lines.back();
      while (!last.empty() && last.back() == ' ') last.pop_back();
      // Leading blanks go too, because a capsule line is indented on the page while the file has a
      // mark in that place, and the search would miss it.
      last = last.substr(last.find_first_not_of(' '));
      const size_t at = file.find(last);
      ASSERT_NE(at, std::string::npos) << last;
      // The last shown line may be just the tail of a wrapped one, so what follows it in the file
      // decides. With "one two\nthree" in the file, a page ending in "two" passes, while one
      // ending in "one" fails because a blank follows.
      const size_t after = at + last.size();
      EXPECT_TRUE(after == file.size() || file[after] == '\n' || file[after] == '\r')
          << "page " << turn << " ends inside a line of the file: " << last;
      Key(' ');
      Frame();
    }
  }
}

TEST_F(TextPage, ThePowerUpsPageShowsACapsuleBesideEveryPowerUp) {
  CVEntityTextPageScene& page = Open("helppowerups");
  std::vector<int32_t> shown;
  for (int turn = 0; turn < page.PageCount(); ++turn) {
    for (const auto& [line, number] : page.ShownCapsules()) shown.push_back(number);
    Key(' ');
    Frame();
  }
  // Sorting makes the order on the pages irrelevant, while comparing whole vectors still catches a
  // missing, repeated or unknown number.
  std::sort(shown.begin(), shown.end());
  std::vector<int32_t> every(22);
  for (int32_t i = 0; i < 22; ++i) every[static_cast<size_t>(i)] = i + 1;
  EXPECT_EQ(shown, every) << "power-ups 1 to 22, each once";
}

// No key is pressed here, so this measures just the first page of each type, line by line without
// the line ends.
TEST_F(TextPage, EveryHelpPageWrapsItsLinesToThePanel) {
  for (const char* type : kHelpPages) {
    SCOPED_TRACE(type);
    CVEntityTextPageScene& page = Open(type);
    auto* pageType = dynamic_cast<CVEntityTextPageSceneType*>(page.GetType());
    ASSERT_NE(pageType, nullptr);
    ZGEntity2DGUIFont* font = pageType->text->instance->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(page.ShownText().empty());
    size_t start = 0;
    const std::string& text = page.ShownText();
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      EXPECT_LE(font->TextWidth(text.substr(start, end - start)), pageType->textWidth);
      start = end + 2;
    }
  }
}

TEST_F(TextPage, TheLastHelpPageReturnsToTheStandardGameMenu) {
  Open("helpplayers");
  auto& page = dynamic_cast<CVEntityTextPageScene&>(*scene_);
  // One key per page: with three pages, two keys turn and the third leaves. No frame runs in
  // between, so each key has to take effect by itself.
  for (int i = 0; i < page.PageCount(); ++i) Key(' ');
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVStdGameMenu,stdgamemenu"}));
}

// Each character is 10 pixels wide.
int32_t TenEach(const std::string& s) {
  // Round widths let the cases be checked by hand: a width of 70 holds exactly seven characters,
  // blanks included.
  return static_cast<int32_t>(s.size()) * 10;
}

// The name becomes part of the test's name, so it must be unique and hold just letters, digits or
// underscores. A width of 0 turns wrapping off.
struct WrapCase {
  const char* name;
  std::string text;
  int32_t width;
  std::string wrapped;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrapCase; failures then print the case name instead of raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAtBlanksWithinTheWidth) {
  EXPECT_EQ(WrapText(GetParam().text, GetParam().width, TenEach), GetParam().wrapped);
}

// At width 70 "aaa bbb" fits exactly, and adding " ccc" would need 110, so the break replaces that
// blank. At width 30 "abcdefgh" is cut after each third letter. Both kinds of line end come out as
// CR LF, and one at the very end of the text is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    ::testing::Values(WrapCase{"ShortLinesStay", "ab cd\nef", 100, "ab cd\r\nef"},
                      WrapCase{"BreaksBeforeTheWordThatDoesNotFit", "aaa bbb ccc", 70,
                               "aaa bbb\r\nccc"},
                      WrapCase{"BlankLinesStay", "a\n\nb", 50, "a\r\n\r\nb"},
                      WrapCase{"CrLfEndsAreKept", "a\r\nb\r\n", 50, "a\r\nb"},
                      WrapCase{"AWordWiderThanALineIsCut", "abcdefgh", 30, "abc\r\ndef\r\ngh"},
                      WrapCase{"NoWidthOnlyNormalisesLineEnds", "aaa bbb\nc", 0, "aaa bbb\r\nc"},
                      WrapCase{"Empty", "", 50, ""}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scorescreens
