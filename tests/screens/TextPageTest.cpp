// The text page after a game and the shipped help pages, and the line wrapping they use.
#include "ScoreScreensFixture.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "screens/TextWrap.h"

namespace scorescreens {
namespace {

// Opens text pages by type name and turns them with keys or clicks, checking the text shown and
// the scene asked for after the last page. Open replaces the fixture's current scene, so a page
// reference is good only until the next Open. The Wrap cases below test the line breaking on its
// own, with a made-up measure in place of a font.
class TextPage : public ScoreScreensTest {
 protected:
  CVEntityTextPageScene& Open(const std::string& type) {
    scene_ = registry_->Create<ZGEntity2DScene>({"CVTextPage", type}, kKindScene);
    EXPECT_NE(scene_, nullptr);
    Frame();
    return dynamic_cast<CVEntityTextPageScene&>(*scene_);
  }
};

TEST_F(TextPage, ShowsTheSelectedSetsDescriptionAndGoesOnToTheHighScores) {
  state_.boardSets[0]->descriptionText = "Ashfall\r\n\r\nA mountain that will not stay quiet.";
  CVEntityTextPageScene& page = Open("textpage");
  EXPECT_EQ(page.ShownText(), "Ashfall\r\n\r\nA mountain that will not stay quiet.");
  EXPECT_TRUE(game_.queued.empty());
  Key(' ');
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVHighScore,highscores"}));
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
  EXPECT_EQ(first.substr(0, first.find("\r\n")), "CAPSULES");
  EXPECT_EQ(first.find("===="), std::string::npos) << "the underline is left to the font";
  // Starts at 1 because Open already shows page 0; three pages would mean two turns that queue
  // nothing.
  for (int turn = 1; turn < page.PageCount(); ++turn) {
    Key(' ');
    Frame();
    EXPECT_EQ(page.PageIndex(), turn);
    // Ten characters: the eight of the heading and its line end, which every page repeats.
    EXPECT_EQ(page.ShownText().substr(0, 10), "CAPSULES\r\n");
    EXPECT_TRUE(game_.queued.empty());
  }
  EXPECT_NE(page.ShownText().find("the paddle is destroyed"), std::string::npos)
      << "the last lines";
  Key(' ');
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVTextPage,helpplayers"}));
}

TEST_F(TextPage, EveryHelpPageWrapsItsLinesToThePanel) {
  for (const char* type : {"helprules", "helpkeys", "helppowerups", "helpplayers"}) {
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
      // Skips the two characters of the line end. After the last line this is size + 2, which ends
      // the loop.
      start = end + 2;
    }
  }
}

TEST_F(TextPage, TheLastHelpPageReturnsToTheMainMenu) {
  Open("helpplayers");
  auto& page = dynamic_cast<CVEntityTextPageScene&>(*scene_);
  // One key for each page: all but the last turn a page, and the last one leaves.
  for (int i = 0; i < page.PageCount(); ++i) Key(' ');
  EXPECT_EQ(game_.queued, (std::vector<std::string>{"CVMainMenu,mainmenu"}));
}

// Each character is 10 pixels wide.
int32_t TenEach(const std::string& s) {
  return static_cast<int32_t>(s.size()) * 10;
}

struct WrapCase {
  const char* name;
  std::string text;
  int32_t width;
  std::string wrapped;
};
// GoogleTest finds this by its name and prints the case's name in failure messages instead of its
// raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAtBlanksWithinTheWidth) {
  EXPECT_EQ(WrapText(GetParam().text, GetParam().width, TenEach), GetParam().wrapped);
}

// At 10 pixels a character, "aaa bbb" is exactly 70 and still fits, while adding " ccc" would make
// 110, so the break comes before the third word. A width of 30 cuts "abcdefgh" after every three
// letters. A line end at the very end of the text is dropped, and a width of 0 turns wrapping off.
// The lambda names each case in the test list; GoogleTest needs these names to be unique and made
// of letters, digits or underscores.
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
