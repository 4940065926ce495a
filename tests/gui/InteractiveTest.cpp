// Buttons, toggle buttons and list boxes driven by the mouse state.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/ZGEntity2DGUIButton.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntity2DGUISprite.h"
#include "gui/ZGEntity2DGUIText.h"
#include "gui/ZGEntity2DGUIToggleButton.h"

namespace {

// Drives buttons, toggle buttons and list boxes with a simulated mouse. A step sets the pointer or
// button in input_, calls Think so that the element takes it in, and then reads a state, a drawn
// pixel or the count of played sounds; Click and the property setters act directly. The button
// tests tell the looks apart by colour, while the list box tests rely on fixed geometry: five rows
// of 13 pixels, 160 wide, at 100, 100. The last fixture goes one step further and checks what has
// been presented.
class InteractiveTest : public GuiFixture {
 protected:
  void SetUp() override {
    WriteImage("main.bmp", 40, 20, 0, 0, 200);
    WriteImage("down.bmp", 40, 20, 200, 0, 0);
    WriteImage("hover.bmp", 40, 20, 0, 200, 0);
    WriteImage("off.bmp", 40, 20, 100, 100, 100);
    // An 8-bit unsigned silent wave: the sounds only need to load.
    std::string wave = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36, plus 64 samples.
    const uint32_t data = 64, riff = 36 + data;
    auto le32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) wave += char((v >> (8 * i)) & 0xFF);
    };
    auto le16 = [&](uint16_t v) {
      wave += char(v & 0xFF);
      wave += char(v >> 8);
    };
    le32(riff);
    wave += "WAVEfmt ";
    le32(16);
    // Format 1 is plain PCM, with one channel of one byte a sample, so the sample rate and the
    // byte rate are both 11025.
    le16(1);
    le16(1);
    le32(11025);
    le32(11025);
    le16(1);
    le16(8);
    wave += "data";
    le32(data);
    // Unsigned 8-bit samples have their zero level at 128, so zero bytes would not be silence.
    wave += std::string(data, char(128));
    WriteFile("click.wav", wave);
    Define("class sprite\ntype Main\nimage main.bmp\n");
    Define("class sprite\ntype Down\nimage down.bmp\n");
    Define("class sprite\ntype Hover\nimage hover.bmp\n");
    Define("class sprite\ntype Off\nimage off.bmp\n");
    // One wave serves all three events, so the counter shows how many sounds were played but not
    // which.
    Define(
        "class button\ntype B\nMainImageEnt sprite,Main\nDownImageEnt sprite,Down\n"
        "HighlightImageEnt sprite,Hover\nDisabledImageEnt sprite,Off\nHighlightAsFrame 0\n"
        "ContentSound click.wav\nDownSound click.wav\nClickSound click.wav\n");
  }
  // Clears the frame first so that an earlier look cannot show through, then samples the middle of
  // a 40 by 20 button at 100, 100. It does not call Think, so the caller must have done so after
  // changing the input.
  uint16_t Look(ZGEntity2DGUIElement& e) {
    screen_.Repaint();
    e.Draw();
    return PixelAtFrame(120, 110);
  }
  // The frame buffer has 5 bits a channel: 200 becomes 25, placed at bit 10 for red, bit 5 for
  // green and bit 0 for blue.
  static constexpr uint16_t kBlue = 200 >> 3, kRed = (200 >> 3) << 10, kGreen = (200 >> 3) << 5;
};

TEST_F(InteractiveTest, ButtonLooksFollowThePointerAndTheButton) {
  auto b = Make<ZGEntity2DGUIButton>("button", "B");
  b->SetPosition({100, 100});
  b->Think(10.0f);
  EXPECT_EQ(Look(*b), kBlue);
  input_.mouse = {120, 110};
  b->Think(10.0f);
  EXPECT_EQ(Look(*b), kGreen);
  input_.left = true;
  b->Think(10.0f);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(Look(*b), kRed);
  input_.left = false;
  // With the pointer away and the button up, the pressed look below can only come from the
  // property.
  input_.mouse = {0, 0};
  b->Think(10.0f);
  b->SetInt(kPropButtonPressed, 1);
  EXPECT_EQ(Look(*b), kRed);
  b->SetInt(kPropButtonPressed, 0);
  b->SetDisabled(true);
  EXPECT_EQ(Look(*b), (100 >> 3) << 10 | (100 >> 3) << 5 | (100 >> 3));
  EXPECT_FALSE(b->Click({120, 110}));
}

TEST_F(InteractiveTest, SoundsOncePerEntryAndPerPress) {
  auto b = Make<ZGEntity2DGUIButton>("button", "B");
  b->SetPosition({100, 100});
  b->Think(10.0f);
  input_.mouse = {120, 110};
  // Five frames over the button count as one entry; a sound for each frame would give 5.
  for (int i = 0; i < 5; ++i) b->Think(10.0f);
  EXPECT_EQ(sound_.plays, 1);  // entered
  input_.left = true;
  for (int i = 0; i < 5; ++i) b->Think(10.0f);
  EXPECT_EQ(sound_.plays, 2);  // pressed
  input_.left = false;
  b->Think(10.0f);
  // Letting go plays nothing by itself; the third sound belongs to this call.
  EXPECT_TRUE(b->Click(input_.mouse));
  EXPECT_EQ(sound_.plays, 3);  // clicked
  // The pointer must be seen outside for a frame, or coming back would not count as a new entry.
  input_.mouse = {0, 0};
  b->Think(10.0f);
  input_.mouse = {120, 110};
  b->Think(10.0f);
  EXPECT_EQ(sound_.plays, 4);          // entered again
  EXPECT_FALSE(b->Click({100, 100}));  // the edge is outside
}

// The looks of a button type are shared by all its buttons, each handing them its place and
// alpha before it draws. A hidden button between two frames must not make the visible one's
// see-through corners black: what lies beneath stays drawn.
TEST_F(InteractiveTest, ButtonsOfOneTypeShowWhatLiesBeneathTheirSeeThroughCorners) {
  // Pictures with a see-through (colour key, black) column on the left.
  for (const char* name : {"keyed-main.bmp", "keyed-hover.bmp"}) {
    ZGBitmap bitmap;
    bitmap.Allocate(40, 20, 24);
    // Starting at x 2 leaves columns 0 and 1 black, the colour key, and fills the rest with blue,
    // the first byte of each pixel.
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 2; x < 40; ++x) bitmap.pixels[size_t(y * 40 + x) * 3] = 200;
    const auto bytes = WriteBMP(bitmap);
    WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  WriteImage("under.bmp", 200, 200, 200, 0, 0);
  Define("class sprite\ntype Under\nimage under.bmp\n");
  Define("class sprite\ntype KeyedMain\nimage keyed-main.bmp\ntransparent 1\n");
  Define("class sprite\ntype KeyedHover\nimage keyed-hover.bmp\ntransparent 1\n");
  Define(
      "class button\ntype Keyed\nMainImageEnt sprite,KeyedMain\n"
      "HighlightImageEnt sprite,KeyedHover\nHighlightAsFrame 0\n");
  auto under = Make<ZGEntity2DGUISprite>("sprite", "Under");
  auto shown = Make<ZGEntity2DGUIButton>("button", "Keyed");
  auto hidden = Make<ZGEntity2DGUIButton>("button", "Keyed");
  shown->SetPosition({100, 100});
  hidden->SetPosition({100, 130});
  hidden->SetVisible(false);
  const struct {
    const char* name;
    ZGPoint mouse;
  } cases[] = {{"resting", {0, 0}}, {"hovered", {120, 110}}};
  // Both pictures have the same blue, so the expected pixels do not change between resting and
  // hovered.
  for (const auto& c : cases) {
    input_.mouse = c.mouse;
    // The hidden button draws last and leaves its own state in the shared looks, so its effect on
    // the visible one can show from the second frame on.
    for (int frame = 0; frame < 3; ++frame) {
      screen_.Repaint();
      shown->Think(10.0f);
      hidden->Think(10.0f);
      under->Draw();
      shown->Draw();
      hidden->Draw();
      // Column 100 is see-through and must show the red picture beneath, while column 110 is
      // solid. The hidden button starts at row 130, well clear of row 105.
      EXPECT_EQ(PixelAtFrame(100, 105), kRed) << c.name << ", frame " << frame;
      EXPECT_EQ(PixelAtFrame(110, 105), kBlue) << c.name << ", frame " << frame;
    }
  }
}

TEST_F(InteractiveTest, ToggleCyclesAndClampsAndWithoutStatesStaysAtZero) {
  Define(
      "class togglebutton\ntype T\nNumStates 3\nButton1Ent button,B\nButton2Ent button,B\n"
      "Button3Ent button,B\n");
  auto t = Make<ZGEntity2DGUIToggleButton>("togglebutton", "T");
  t->SetPosition({100, 100});
  t->Think(10.0f);
  // Three clicks go 0, 1, 2 and back to 0, while setting the state to 7 stops at the last one, 2.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(t->Click({120, 110}));
  EXPECT_EQ(t->GetState(), 0);
  t->SetUInt(kPropToggleState, 7);
  EXPECT_EQ(t->GetState(), 2);
  Define("class togglebutton\ntype None\nNumStates 0\n");
  auto none = Make<ZGEntity2DGUIToggleButton>("togglebutton", "None");
  // With no states there is no valid index to clamp to, so the state stays 0 and a click is
  // refused, yet Draw still returns 1.
  none->SetUInt(kPropToggleState, 5);
  EXPECT_EQ(none->GetState(), 0);
  EXPECT_FALSE(none->Click({120, 110}));
  EXPECT_EQ(none->Draw(), 1);
}

class ListBoxTest : public GuiFixture {
 protected:
  void SetUp() override { DefineListParts(); }
  // Files a new list box type for each call. With the test font, 20 columns of 8 pixels make 160
  // and 5 rows of 13 make 65, the figures the tests below use for mouse positions.
  std::unique_ptr<ZGEntity2DGUIListBox> List(const std::string& keys) {
    static int n = 0;
    const std::string type = "L" + std::to_string(n++);
    Define("class ListBox\ntype " + type +
           "\nTextEnt text,Row\nListHeight 5\nListWidth 20\n"
           "UpArrowEnt sprite,Arrow\nDownArrowEnt sprite,Arrow\n" +
           keys);
    auto list = Make<ZGEntity2DGUIListBox>("ListBox", type);
    list->SetPosition({100, 100});
    return list;
  }
  static void Fill(ZGEntity2DGUIListBox& list, int count) {
    for (int i = 0; i < count; ++i) list.SetString(kPropListAdd, "item " + std::to_string(i));
  }
};

TEST_F(ListBoxTest, SelectionScrollsTheView) {
  auto list = List("");
  Fill(*list, 20);
  list->SetUInt(kPropListSelect, 12);
  list->Think(10.0f);
  // Five rows are visible, so showing item 12 in the last of them makes item 8 the first: 12 - 5 +
  // 1.
  EXPECT_EQ(list->GetFirstVisible(), 8);
  std::string text;
  list->Row(4)->GetString(kPropGetText, text);
  EXPECT_EQ(text, "item 12");
  // The property is unsigned, so "nothing selected" travels as the cast of -1; the next Think
  // selects item 0 because the list is not empty.
  list->SetUInt(kPropListSelect, static_cast<uint32_t>(-1));
  EXPECT_EQ(list->GetSelected(), -1);
  list->Think(10.0f);
  EXPECT_EQ(list->GetSelected(), 0);
}

TEST_F(ListBoxTest, ThumbDragToBottomAndBack) {
  auto list = List("");
  Fill(*list, 20);
  list->SetUInt(kPropListSelect, 0);
  list->Think(10.0f);
  // Row height 13, list 65 high, width 160; the groove is right of it.
  input_.left = true;
  // This is y 147, just above the down arrow, whose 12 pixels end at the foot of the rows at 165.
  input_.mouse = {100 + 160 + 10, 100 + 65 - 12 - 6};
  list->Think(10.0f);
  // The lowest point of the groove scrolls most of the way; the selection follows the view.
  EXPECT_GT(list->GetFirstVisible(), 10);
  // 20 items less the 5 visible ones give 15, the furthest the view can scroll.
  EXPECT_LE(list->GetFirstVisible(), 15);
  EXPECT_EQ(list->GetSelected(), list->GetFirstVisible());
  int32_t top = 0, height = 0;
  list->ThumbSpan(top, height);
  EXPECT_GT(top, 100 + 65 / 2);
  // At y 108 the pointer is above the groove, over the up arrow; the held drag goes on and stops
  // at the top.
  input_.mouse = {100 + 160 + 10, 100 + 12 - 4};
  list->Think(10.0f);
  EXPECT_EQ(list->GetFirstVisible(), 0);
  // The view now shows items 0 to 4, so a selection further down is pulled up to the last visible
  // one.
  EXPECT_EQ(list->GetSelected(), 4);
}

TEST_F(ListBoxTest, NoThumbStepNoDrag) {
  auto list = List("LineHeight 1\n");
  Define(
      "class ListBox\ntype Flat\nTextEnt text,Row\nListHeight 0\nListWidth 20\n"
      "UpArrowEnt sprite,Arrow\nDownArrowEnt sprite,Arrow\n");
  auto flat = Make<ZGEntity2DGUIListBox>("ListBox", "Flat");
  Fill(*flat, 3);
  flat->Think(10.0f);
  // Taken after the first Think, so that settling the list for the first time is not mistaken for
  // a drag.
  const int32_t still = flat->GetFirstVisible();
  input_.left = true;
  // Sweeps from y 80 to 137 with the button held; a list with a height of 0 must neither scroll
  // nor fail.
  for (int y = 80; y < 140; y += 3) {
    input_.mouse = {flat->GetPosition().x + 10, y};
    EXPECT_EQ(flat->Think(10.0f), 1);
    EXPECT_EQ(flat->GetFirstVisible(), still);
  }
}

TEST_F(ListBoxTest, ClicksArrowsAndPages) {
  auto list = List("");
  Fill(*list, 20);
  list->SetUInt(kPropListSelect, 0);
  list->Think(10.0f);
  // y 131 lies in the third row, index 2, since each row is 13 high.
  EXPECT_TRUE(list->Click({110, 100 + 2 * 13 + 5}));
  EXPECT_EQ(list->GetSelected(), 2);
  list->SetUInt(kPropListPageDown, 1);
  // A page is the five visible rows, so 2 becomes 7 and paging up returns to 2.
  EXPECT_EQ(list->GetSelected(), 7);
  list->SetUInt(kPropListPageUp, 1);
  EXPECT_EQ(list->GetSelected(), 2);
  list->SetUInt(kPropListDown, 1);
  EXPECT_EQ(list->GetSelected(), 3);
  list->SetUInt(kPropListUp, 1);
  EXPECT_EQ(list->GetSelected(), 2);
  EXPECT_FALSE(list->Click({10, 10}));
}

TEST_F(ListBoxTest, MaximumItemsDropsTheOldest) {
  auto list = List("");
  list->SetUInt(kPropListMaxItems, 100);
  Fill(*list, 101);
  ASSERT_EQ(list->Items().size(), 100u);
  // The 101st item pushes out "item 0", so each remaining index is one less than the number in its
  // text, and the selection rests on the newest item.
  EXPECT_EQ(list->Items().front().text, "item 1");
  EXPECT_EQ(list->GetSelected(), 99);
}

TEST_F(ListBoxTest, FileLinesBreakAtWidthAndKeepTheLastLine) {
  // The last line has no line end and must still become an item.
  WriteFile("list.txt", "first line\r\nsecond\r\na line that is much longer than twenty\r\nlast");
  auto list = List("");
  list->SetString(kPropListLoadFile, "list.txt");
  std::vector<std::string> texts;
  for (const auto& item : list->Items()) texts.push_back(item.text);
  // "a line that is much" has 19 characters and the next word would exceed 20, so the line breaks
  // there and the space between goes.
  EXPECT_EQ(texts, (std::vector<std::string>{"first line", "second", "a line that is much",
                                             "longer than twenty", "last"}));
  EXPECT_EQ(list->GetSelected(), 0);
  // A width of 0 turns breaking off, so the four lines stay four items.
  Define("class ListBox\ntype Zero\nTextEnt text,Row\nListHeight 5\nListWidth 0\n");
  auto zero = Make<ZGEntity2DGUIListBox>("ListBox", "Zero");
  zero->SetString(kPropListLoadFile, "list.txt");
  ASSERT_EQ(zero->Items().size(), 4u);
  EXPECT_EQ(zero->Items()[2].text, "a line that is much longer than twenty");
}

TEST_F(ListBoxTest, DataAndTextLookups) {
  auto list = List("");
  Fill(*list, 3);
  list->SetUInt(kPropListSelect, 1);
  // The value goes to the selected item, number 1; the selection then moves to 0 so that finding
  // 77 has to move it back.
  list->SetUInt(kPropListData, 77);
  list->SetUInt(kPropListSelect, 0);
  list->SetUInt(kPropListSelectData, 77);
  EXPECT_EQ(list->GetSelected(), 1);
  list->SetString(kPropListSelectText, "item 2");
  EXPECT_EQ(list->GetSelected(), 2);
  // Used both ways: the 1 going in is the item's index and its data comes out, so the answer is 77
  // although item 2 is selected.
  uint32_t data = 1;
  list->GetUInt(kPropListItemData, data);
  EXPECT_EQ(data, 77u);
  std::string text;
  list->GetString(kPropListSelect, text);
  EXPECT_EQ(text, "item 2");
}

}  // namespace

namespace {

class ListBoxLooksTest : public ListBoxTest {
 protected:
  std::unique_ptr<ZGEntity2DGUIListBox> Filled(const std::string& keys) {
    auto list = List(keys);
    Fill(*list, 20);
    // Adding items moves the selection, so it is put back on the first row, where the marker and
    // the view are expected.
    list->SetUInt(kPropListSelect, 0);
    return list;
  }
  // Reads the presented picture, not the frame buffer that PixelAtFrame sees, so Frame has to run
  // first.
  uint16_t Presented(int32_t x, int32_t y) {
    ZGLockInfo info = screen_.GetPresented();
    return reinterpret_cast<const uint16_t*>(info.pixels + size_t(y) * size_t(info.pitch))[x];
  }
  void Frame(ZGEntity2DGUIListBox& list) {
    list.Think(10.0f);
    list.Draw();
    screen_.BufferUpdate();
  }
};

TEST_F(ListBoxLooksTest, DownArrowSitsAtTheFootOfTheRows) {
  // The test font's row is 10 + 3 pixels: a smaller LineHeight still gives rows of 13.
  const struct {
    int32_t lineHeight;
    int32_t rowHeight;
  } cases[] = {{0, 13}, {5, 13}, {13, 13}, {20, 20}};
  // For LineHeight 5 the rows stay 13 high and the arrow's foot is at 100 + 65 + 1 = 166; for 20
  // it is at 201.
  for (const auto& c : cases) {
    auto list = Filled("LineHeight " + std::to_string(c.lineHeight) + "\n");
    list->Think(10.0f);
    list->Draw();
    ZGRect arrow;
    ASSERT_NE(list->DownArrow(), nullptr);
    list->DownArrow()->GetRect(arrow);
    // The 12-pixel arrow ends one pixel below the last row.
    EXPECT_EQ(arrow.top + 12, 100 + 5 * c.rowHeight + 1) << c.lineHeight;
    // A click on the arrow where it is drawn moves the selection down.
    EXPECT_TRUE(list->Click({arrow.left + 6, arrow.top + 6}));
    EXPECT_EQ(list->GetSelected(), 1) << c.lineHeight;
  }
}

// The arrows-scroll mode shows or hides the selected row's marker: turning it on or off
// asks for the rows to be drawn again (what is drawn over them then has the marker or not).
TEST_F(ListBoxLooksTest, TheSelectedRowsMarkerIsRedrawnWhenTheArrowsScrollModeChanges) {
  auto list = Filled("");
  Frame(*list);
  // Turns the mode on, sets it again and turns it off, so an unchanged value is tested as well.
  for (uint32_t mode : {1u, 1u, 0u}) {
    const bool changes = mode != (list->IsArrowsScroll() ? 1u : 0u);
    // Marks left by the last frame or mode would count as this one's, so they are cleared before
    // the property is set.
    screen_.ClearDirtyRects();
    list->SetUInt(kPropListArrowsScroll, mode);
    bool markerDirty = false;
    for (const ZGRect& r : screen_.GetDirtyRects())
      markerDirty |= r.Contains(ZGRect{101, 102, 101, 102});
    EXPECT_EQ(markerDirty, changes) << "mode " << mode;
  }
}

TEST_F(ListBoxLooksTest, ThumbLooksRaisedAgainOnceTheButtonIsLetGo) {
  auto list = Filled("BoxLightColor 255,255,255\nBoxShadowColor 0,0,0\n");
  Frame(*list);
  int32_t top = 0, height = 0;
  list->ThumbSpan(top, height);
  const int32_t edgeX = 100 + 160 + 8;
  // All 15 colour bits set, which is what the light colour 255, 255, 255 becomes.
  const uint16_t white = 0x7FFF;
  EXPECT_EQ(Presented(edgeX, top), white);
  // Held on the thumb: its edges swap, the light one goes dark.
  input_.mouse = {edgeX + 2, top + height / 2};
  input_.left = true;
  Frame(*list);
  // A held thumb may move with the pointer, so its top is asked for again after each frame.
  list->ThumbSpan(top, height);
  EXPECT_NE(Presented(edgeX, top), white);
  // Only the button changes while the pointer stays on the thumb, so the list must redraw the
  // edges on release or the dark one would remain presented.
  input_.left = false;
  Frame(*list);
  list->ThumbSpan(top, height);
  EXPECT_EQ(Presented(edgeX, top), white);
}

}  // namespace
