// Fonts, the word wrap and text editing.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/ZGEntity2DGUIFPSText.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntity2DGUIText.h"

namespace {

// Checks how text is measured, wrapped, edited and drawn. The wrap cases call WrapText directly
// from a table, while the other tests mostly build a text field or font from a typed definition on
// a test font with 8 by 10 pixel cells. Edits go in through KeyPress or property setters and are
// read back as text, caret position or pixels. Caret positions count characters of the unwrapped
// text, including the spaces at line breaks.
struct WrapCase {
  const char* name;
  const char* text;
  int32_t width;
  const char* prefix;
  std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, Lines) {
  std::vector<std::string> lines;
  WrapText(lines, GetParam().text, GetParam().width, GetParam().prefix);
  EXPECT_EQ(lines, GetParam().lines);
}

// A space at a break stays on the line it ends and does not count against the width: "one two "
// has 8 characters in a width of 7. "\r\n" is one line end. At width 0 the wrap still moves on by
// one character per line, after a first empty line, so it ends.
INSTANTIATE_TEST_SUITE_P(
    Text, WrapTest,
    ::testing::Values(
        WrapCase{"ThreeWordsInFive", "one two three", 5, "", {"one ", "two ", "three"}},
        WrapCase{"ThreeWordsInSeven", "one two three", 7, "", {"one two ", "three"}},
        WrapCase{"LongWordIsCut", "abcdefghij", 4, "", {"abcd", "efgh", "ij"}},
        WrapCase{"LineEndsKeepEmptyLines", "a\r\n\r\nb", 10, "", {"a", "", "b"}},
        WrapCase{"EmptyTextGivesNoLines", "", 10, "", {}},
        WrapCase{
            "PrefixOnContinuationLines", "aaaa bbbb cccc", 7, "> ", {"aaaa ", "> bbbb ", "> cccc"}},
        WrapCase{"ZeroWidthStillEnds", "abc", 0, "", {"", "a", "b", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

class TextTest : public GuiFixture {
 protected:
  void SetUp() override { WriteTestFont(); }
  // The counter gives each call its own type name, so one test can hold two fields with different
  // keys.
  std::unique_ptr<ZGEntity2DGUIText> Field(const std::string& keys) {
    static int n = 0;
    const std::string type = "F" + std::to_string(n++);
    Define("class text\ntype " + type + "\nFontEnt font,Test\n" + keys);
    auto field = Make<ZGEntity2DGUIText>("text", type);
    field->Think(0.0f);
    return field;
  }
  // Drops the return values, so refused characters go unnoticed here and show up in the text. The
  // cast keeps a char above 127 from turning into a negative key code.
  static void Type(ZGEntity2DGUIText& field, const std::string& keys) {
    for (char c : keys) field.KeyPress(static_cast<uint8_t>(c));
  }
};

TEST_F(TextTest, WidthsAdvancesAndJustification) {
  auto field = Field("");
  ZGEntity2DGUIFont* font = field->GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->TextWidth("AB"), 16);
  EXPECT_EQ(font->TextWidth("W"), 9);
  // Trailing spaces are left out of the width unless the second argument asks for them; each adds
  // 8 pixels.
  EXPECT_EQ(font->TextWidth("AB  "), 16);
  EXPECT_EQ(font->TextWidth("AB  ", true), 32);
  // "ABCDE" is 40 pixels wide, so ending at 100 means starting at 60. Centring the 32 pixels of
  // "ABCD" on 100 gives 84, and an unknown justification such as 7 starts at 100, as left does.
  EXPECT_EQ(font->StartX("ABCDE", 100, kJustifyRight), 60);
  EXPECT_EQ(font->StartX("ABCD", 100, kJustifyCentre), 84);
  EXPECT_EQ(font->StartX("ABCD", 100, 7), 100);
}

TEST_F(TextTest, GlyphsLandWhereTheAdvancesSay) {
  auto field = Field("");
  screen_.Repaint();
  field->GetFont()->DrawText("W", 100, 50, kJustifyLeft, 255);
  // Cell 0 of "W" is at x 100; the 8-pixel cell ends before x 108.
  EXPECT_NE(PixelAtFrame(100, 50), 0);
  EXPECT_NE(PixelAtFrame(107, 59), 0);
  // "W" advances 9 pixels but its cell is 8 wide, so the ninth column stays blank.
  EXPECT_EQ(PixelAtFrame(108, 50), 0);
  EXPECT_EQ(PixelAtFrame(100, 60), 0);
}

TEST_F(TextTest, NoLowerCaseMeasuresLettersAsCapitals) {
  Define(
      "class font\ntype Caps\nimage font.bmp\ncharwidth 8\ncharheight 10\nnolowercase 1\n"
      "chars ABC\nnumfontelements 1\nFontWidth1 A,3\n");
  auto caps = Make<ZGEntity2DGUIFont>("font", "Caps");
  EXPECT_EQ(caps->TextWidth("abc"), caps->TextWidth("ABC"));
  // The font has no small letters, so "a" takes the special width 3 set for A and not the cell
  // width 8.
  EXPECT_EQ(caps->TextWidth("a"), 3);
}

TEST_F(TextTest, FontWithoutCellWidthDrawsNothing) {
  Define("class font\ntype Empty\nimage font.bmp\ncharwidth 0\ncharheight 10\nchars AB\n");
  auto font = Make<ZGEntity2DGUIFont>("font", "Empty");
  screen_.Repaint();
  // The return value is 1 although nothing is drawn, so it does not tell whether pixels changed.
  EXPECT_EQ(font->DrawText("ABAB", 10, 10, kJustifyLeft, 255), 1);
  EXPECT_EQ(PixelAtFrame(10, 10), 0);
}

TEST_F(TextTest, EditingKeys) {
  auto field = Field("");
  field->SetString(kPropText, "abcd");
  field->SetUInt(kPropEditing, 1);
  // Turning editing on puts the caret behind the last character. Left then moves it to 3, and
  // Backspace removes the c before it.
  EXPECT_EQ(field->GetCaret(), 4);
  field->KeyPress(kGuiKeyLeft);
  field->KeyPress(kGuiKeyBackspace);
  EXPECT_EQ(field->GetText(), "abd");
  field->KeyPress(kGuiKeyHome);
  field->KeyPress(kGuiKeyDelete);
  EXPECT_EQ(field->GetText(), "bd");
  field->KeyPress(kGuiKeyBackspace);  // at the start: nothing
  EXPECT_EQ(field->GetText(), "bd");
  field->KeyPress('X');
  EXPECT_EQ(field->GetText(), "Xbd");
  field->KeyPress(kGuiKeyEnd);
  field->KeyPress(kGuiKeyRight);
  EXPECT_EQ(field->GetCaret(), 3);
  EXPECT_EQ(field->KeyPress(kGuiKeyShift), 1);
  // The caret stood at 3, behind the old text, and has to come back to 0 with the shorter one.
  // Backspace on the empty text still returns 1, since the key is taken even when nothing changes.
  field->SetString(kPropText, "");
  EXPECT_EQ(field->KeyPress(kGuiKeyBackspace), 1);
  EXPECT_EQ(field->GetText(), "");
  EXPECT_EQ(field->GetCaret(), 0);
}

TEST_F(TextTest, MaximumLengthBoundsTypedAndSetText) {
  auto field = Field("");
  field->SetString(kPropText, "abcdef");
  // Setting the limit cuts the text already there and does not just bound later typing.
  field->SetUInt(kPropMaxLength, 4);
  EXPECT_EQ(field->GetText(), "abcd");
  field->SetUInt(kPropEditing, 1);
  Type(*field, "xyz");
  EXPECT_EQ(field->GetText(), "abcd");
}

TEST_F(TextTest, NumbersOnlyRefusesOtherCharacters) {
  auto field = Field("NumbersOnly 1\n");
  EXPECT_EQ(field->KeyPress('7'), 1);
  EXPECT_EQ(field->KeyPress('x'), 0);
  EXPECT_EQ(field->KeyPress('.'), 0);
  EXPECT_EQ(field->GetText(), "7");
}

TEST_F(TextTest, AddressFilterBuildsFourGroupsAndRefusesTheRest) {
  auto field = Field("IPAddress 1\n");
  Type(*field, "192.168.1.10");
  EXPECT_EQ(field->GetText(), "192.168.1.10");
  // The last group grows from 10 to 105 and is then full at three digits.
  EXPECT_EQ(field->KeyPress('5'), 1);
  EXPECT_EQ(field->KeyPress('5'), 0);  // a fourth digit in the group
  EXPECT_EQ(field->KeyPress('.'), 0);  // a fourth dot
  EXPECT_EQ(field->KeyPress('a'), 0);
  auto other = Field("IPAddress 1\n");
  Type(*other, "1.");
  EXPECT_EQ(other->KeyPress('.'), 0);  // a dot right after a dot
  EXPECT_EQ(other->GetText(), "1.");
}

TEST_F(TextTest, WindowModeShowsTheCaretsPart) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  int32_t caret = 0;
  // The ellipses count towards the window: 16 letters and 4 characters of " ..." make 20. With the
  // caret in the middle both ends are cut, which leaves 12 characters.
  EXPECT_EQ(ZGEntity2DGUIText::WindowOf(text, 0, 20, caret, false), "abcdefghijklmnop ...");
  EXPECT_EQ(caret, 0);
  EXPECT_EQ(ZGEntity2DGUIText::WindowOf(text, 30, 20, caret, false), "... opqrstuvwxyz0123");
  // The caret argument is an output, counted within the returned string: position 30 of the text
  // is position 20 of the window.
  EXPECT_EQ(caret, 20);
  EXPECT_EQ(ZGEntity2DGUIText::WindowOf(text, 15, 20, caret, true), "... ************ ...");
  // Windows too small for the ellipses stay in range.
  for (int32_t window : {1, 2, 3, 5, 7})
    for (int32_t k : {0, 10, 30})
      EXPECT_NO_THROW(ZGEntity2DGUIText::WindowOf(text, k, window, caret, false));
}

TEST_F(TextTest, PasswordDrawsStarsAndCaretBlinksHalfThePeriod) {
  auto field = Field("Password 1\n");
  field->SetString(kPropText, "abc");
  field->SetUInt(kPropEditing, 1);
  int shown = 0;
  for (int i = 0; i < 40; ++i) {
    field->Think(10.0f);
    screen_.Repaint();
    field->SetPosition({10, 10});
    // Row 19 is the last of the ten rows of a cell drawn at y 10.
    field->Draw();
    // The caret "_" after three 8-pixel stars starts at x 33.
    shown += PixelAtFrame(36, 19) != 0 ? 1 : 0;
  }
  // The loop covers 400 ms in 40 steps, and the caret should show in about half of them. The
  // margin of 2 allows for where the blink changes fall between steps.
  EXPECT_NEAR(shown, 20, 2);
}

TEST_F(TextTest, WrappedTextSizeAndUpDown) {
  auto field = Field("WrapWidth 5\n");
  field->SetString(kPropText, "one two three");
  field->Think(0.0f);
  ASSERT_EQ(field->GetLines().size(), 3u);
  uint32_t width = 0, height = 0;
  field->GetUInt(kPropTextWidth, width);
  field->GetUInt(kPropTextHeight, height);
  EXPECT_EQ(width, 40u);                 // "three"
  EXPECT_EQ(height, 3u * (10 + 3) - 2);  // three lines
  // The lines start at 0, 4 and 8, so 9 is column 1 of the third line. Up keeps the column and
  // lands on 4 + 1.
  field->SetUInt(kPropCaret, 9);         // "three", column 1
  field->KeyPress(kGuiKeyUp);
  EXPECT_EQ(field->GetCaret(), 5);
  field->KeyPress(kGuiKeyDown);
  EXPECT_EQ(field->GetCaret(), 9);
}

TEST(FPSTextPattern, FillsTheIntegerAndNeverFormatsTheRest) {
  EXPECT_EQ(ZGEntity2DGUIFPSText::FillPattern("%d fps", 50), "50 fps");
  EXPECT_EQ(ZGEntity2DGUIFPSText::FillPattern("%03d%%", 7), "007%");
  // The first %d takes the number and the other directives are copied as they stand. Handing such
  // a pattern to printf with one argument would read arguments that do not exist.
  EXPECT_EQ(ZGEntity2DGUIFPSText::FillPattern("%s %n %d %d", 9), "%s %n 9 %d");
  EXPECT_EQ(ZGEntity2DGUIFPSText::FillPattern("no number", 9), "no number");
}

TEST_F(TextTest, FrameRateConvergesAndZeroTimeShowsNothing) {
  registry_->MutableServices().showFrameRate = true;
  Define("class FPSText\ntype Fps\nFontEnt font,Test\nDefaultText %d\n");
  auto fps = Make<ZGEntity2DGUIFPSText>("FPSText", "Fps");
  fps->Think(0.0f);
  std::string text;
  fps->GetString(kPropGetText, text);
  EXPECT_EQ(text, "");
  // Frames of 20 ms are 1000 / 20 = 50 per second. The repeated frames give the shown rate time to
  // settle on that value.
  for (int i = 0; i < 300; ++i) fps->Think(20.0f);
  fps->GetString(kPropGetText, text);
  EXPECT_EQ(text, "50");
  EXPECT_EQ(fps->GetJustification(), kJustifyRight);
}

}  // namespace
