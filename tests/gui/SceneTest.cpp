// Scenes: drawing order, the dialog stack, modal capture, closing, message boxes.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/ZGEntity2DGUIText.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogFrame.h"
#include "gui/ZGEntityMessageBox.h"

namespace {

// Gives each test a fresh scene with two overlapping sprites, plus the definitions for message
// boxes and for a ten-second dialog. The tests drive time themselves through Think, in
// milliseconds, so nothing depends on the real clock.
class SceneTest : public GuiFixture {
 protected:
  void SetUp() override {
    WriteTestFont();
    WriteImage("red.bmp", 20, 20, 200, 0, 0);
    WriteImage("blue.bmp", 20, 20, 0, 0, 200);
    WriteImage("ok.bmp", 40, 16, 0, 200, 0);
    Define("class sprite\ntype Red\nimage red.bmp\n");
    Define("class sprite\ntype Blue\nimage blue.bmp\n");
    Define("class sprite\ntype OkLook\nimage ok.bmp\n");
    Define("class button\ntype Ok\nMainImageEnt sprite,OkLook\n");
    // The wrap width counts letters, not pixels; MessageBoxSizeAndOkClick relies on a line of 30
    // letters.
    Define("class text\ntype Body\nFontEnt font,Test\nWrapWidth 30\nDefaultJustify 3\n");
    Define("class text\ntype Title\nFontEnt font,Test\n");
    Define(
        "class ZGVectorFrame\ntype Frame\nHasTitle 1\nTitleHeight 14\nTitleTextEnt text,Title\n");
    Define(
        "class ZGMessageBox\ntype messagebox\nFrameEnt ZGVectorFrame,Frame\nTextEnt text,Body\n"
        "OKButtonEnt button,Ok\nYesButtonEnt button,Ok\nNoButtonEnt button,Ok\n"
        "CancelButtonEnt button,Ok\n");
    Define(
        "class ZGDialogBox\ntype Timed\nFrameEnt ZGVectorFrame,Frame\nTitle Wait\nTimeOut 10000\n"
        "Width 200\nHeight 100\n");
    // Both sprites are 20 by 20 at the same place, so whichever is drawn last hides the other. Red
    // is listed first but has the higher priority, so drawing in list order would leave blue on
    // top.
    Define(
        "class 2DScene\ntype S\nNumGUIElements 2\nGUIElement1Ent sprite,Red\n"
        "GUIElement1Pos 10,10\nGUIElement1Priority 500\nGUIElement2Ent sprite,Blue\n"
        "GUIElement2Pos 10,10\nGUIElement2Priority 499\n");
    // Made last, once the sprites its definition names have been defined.
    scene_ = Make<ZGEntity2DScene>("2DScene", "S");
    input_.scene = scene_.get();
  }
  // Opens a dialog without a close callback that covers x 100 to 299 and y 100 to 199. The scene
  // takes ownership; the returned pointer stays usable after the dialog closes, but not past the
  // next Think, which deletes closed dialogs.
  ZGEntityDialogBox* Timed(bool modal) {
    auto box = Make<ZGEntityDialogBox>("ZGDialogBox", "Timed", kKindDialogBox);
    ZGEntityDialogBox* raw = box.get();
    box->SetPosition({100, 100});
    scene_->AddDialog(7, std::move(box), {}, nullptr, modal);
    return raw;
  }
  std::unique_ptr<ZGEntity2DScene> scene_;
};

TEST_F(SceneTest, PriorityFiveHundredDrawsAfterLowerOnes) {
  screen_.Repaint();
  scene_->Think(10.0f);
  scene_->Draw();
  // The frame holds five bits per colour with red on top: 200 >> 3 is 25, moved up to bit 10.
  EXPECT_EQ(PixelAtFrame(15, 15), (200 >> 3) << 10);  // red, priority 500, on top
}

TEST_F(SceneTest, ModalMessageBoxTakesEveryKeyAndStopsTheScene) {
  auto* box = dynamic_cast<ZGEntityMessageBox*>(
      scene_->ShowMessageBox("Are you sure?", 3, kButtonsOK | kButtonsCancel));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(scene_->IsModal());
  // No button answers to x, yet the key counts as taken, so it does not get past the modal box.
  EXPECT_EQ(scene_->KeyPress('x'), 1);
  EXPECT_EQ(scene_->OpenDialogCount(), 1u);
  EXPECT_EQ(scene_->KeyPress(kGuiKeyEscape), 1);
  // Reading the closed box still works here because no Think has run since it closed.
  EXPECT_EQ(box->GetResult(), kDialogCancel);
  EXPECT_EQ(scene_->OpenDialogCount(), 0u);
  EXPECT_FALSE(scene_->IsModal());
  // Deleted only at the next frame.
  EXPECT_EQ(scene_->ClosedDialogCount(), 1u);
  scene_->Think(10.0f);
  EXPECT_EQ(scene_->ClosedDialogCount(), 0u);
}

struct KeyCase {
  const char* name;
  uint32_t buttons;
  int32_t key;
  int32_t result;  // -1: stays open
};

class MessageBoxKeyTest : public SceneTest, public ::testing::WithParamInterface<KeyCase> {};

// Opens a box with the case's buttons, sends one key and compares the result that the close
// callback saw.
TEST_P(MessageBoxKeyTest, Result) {
  ZGEntityDialogBox* box = scene_->ShowMessageBox("Text", 1, GetParam().buttons);
  ASSERT_NE(box, nullptr);
  // Keeps -1 if the callback does not run, which is how a case expects a box that ignores the key.
  int32_t result = -1;
  scene_->CloseAllDialogs(-5);  // replaced below: only to learn the callback works
  box = scene_->ShowMessageBox("Text", 1, GetParam().buttons, [&](ZGEntityDialogBox& b) {
    // The result is already set when the callback runs, so a callback can decide by it.
    result = b.GetResult();
    return true;
  });
  scene_->KeyPress(GetParam().key);
  EXPECT_EQ(result, GetParam().result);
}

// Escape means Cancel when the box has that button and a plain close otherwise. Enter and the
// letters work only when their button is there, and the letters work in either case.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeyTest,
    ::testing::Values(KeyCase{"EscapeOnOkOnly", kButtonsOK, kGuiKeyEscape, kDialogClosed},
                      KeyCase{"EscapeWithCancel", kButtonsOK | kButtonsCancel, kGuiKeyEscape,
                              kDialogCancel},
                      KeyCase{"EnterWithOk", kButtonsOK, kGuiKeyEnter, kDialogOK},
                      KeyCase{"EnterWithoutOk", kButtonsYes | kButtonsNo, kGuiKeyEnter, -1},
                      KeyCase{"LowerY", kButtonsYes | kButtonsNo, 'y', kDialogYes},
                      KeyCase{"UpperN", kButtonsYes | kButtonsNo, 'N', kDialogNo},
                      KeyCase{"NWithoutNo", kButtonsOK, 'n', -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, MessageBoxSizeAndOkClick) {
  auto* box = dynamic_cast<ZGEntityMessageBox*>(scene_->ShowMessageBox("Hi", 1, kButtonsOK));
  ASSERT_NE(box, nullptr);
  // A short text still gets a box of at least 150 by 50.
  EXPECT_GE(box->GetWidth(), 150);
  EXPECT_GE(box->GetHeight(), 50);
  // Centred with an arithmetic shift.
  EXPECT_EQ(box->GetPosition().x, (640 - box->GetWidth()) >> 1);
  // A text 300 pixels wide: the box is 300 + 20 wide.
  auto* wide = dynamic_cast<ZGEntityMessageBox*>(
      scene_->ShowMessageBox(std::string(30, 'A') + " " + std::string(7, 'A'), 2, kButtonsOK));
  // The text wraps after the 30 letters, so its widest line is 240 pixels at 8 per letter. The box
  // adds 20, which makes 260.
  EXPECT_EQ(wide->GetWidth(), 240 + 20);
  // Closes both boxes, and the Think after it deletes them. The old box and wide pointers are dead
  // from there on, so box is set again.
  scene_->CloseAllDialogs(0);
  scene_->Think(10.0f);
  box = dynamic_cast<ZGEntityMessageBox*>(scene_->ShowMessageBox("Hi", 1, kButtonsOK));
  const ZGPoint ok = box->PartPosition(ZGEntityMessageBoxType::kOK);
  // Five pixels in from the corner is inside the 40 by 16 button picture. The mouse is placed and
  // a frame is run before the release, so the scene has seen the mouse over the button.
  input_.mouse = {ok.x + 5, ok.y + 5};
  scene_->Think(10.0f);
  scene_->MouseUp(input_.mouse, kMouseButtonLeft);
  EXPECT_EQ(box->GetResult(), kDialogOK);
  EXPECT_EQ(scene_->OpenDialogCount(), 0u);
}

// A callback that returns false vetoes the close: the same box stays on the stack and keeps the
// scene modal.
TEST_F(SceneTest, RefusedCloseKeepsTheDialogOpenAndModal) {
  int asked = 0;
  ZGEntityDialogBox* box = scene_->ShowMessageBox("Stay", 1, kButtonsOK, [&](ZGEntityDialogBox&) {
    ++asked;
    return false;
  });
  scene_->KeyPress(kGuiKeyEnter);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(scene_->OpenDialogCount(), 1u);
  EXPECT_TRUE(scene_->IsModal());
  EXPECT_EQ(scene_->OpenDialog(0), box);
}

TEST_F(SceneTest, ClickingATimedBoxsButtonStopsItsCountdownEvenWhenTheCloseIsRefused) {
  int asked = 0;
  auto* box = dynamic_cast<ZGEntityMessageBox*>(
      scene_->ShowTimedMessageBox("Stay", 5000, 1, kButtonsOK, [&](ZGEntityDialogBox& b) {
        ++asked;
        // A timeout would be let through, since its result is not OK. A countdown still running
        // would therefore show up below both in asked and in the number of open dialogs.
        return b.GetResult() != kDialogOK;  // the OK button is refused
      }));
  ASSERT_NE(box, nullptr);
  scene_->Think(10.0f);
  const std::string title = box->GetTitle();
  // After 10 of 5000 ms there are 4990 left, and the title shows whole seconds rounded down: 4.
  ASSERT_NE(title.find("(4)"), std::string::npos) << title;
  const ZGPoint ok = box->PartPosition(ZGEntityMessageBoxType::kOK);
  input_.mouse = {ok.x + 5, ok.y + 5};
  scene_->Think(10.0f);
  scene_->MouseUp(input_.mouse, kMouseButtonLeft);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(scene_->OpenDialogCount(), 1u);
  // The number is taken out of the title as well, not frozen at its last value.
  EXPECT_EQ(box->GetTitle().find('('), std::string::npos) << box->GetTitle();
  // The countdown stopped for good: the box neither counts nor times out.
  for (int i = 0; i < 100; ++i) scene_->Think(100.0f);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(scene_->OpenDialogCount(), 1u);
}

// The scene's dialog lists change while the first box is still being closed. The later Think and
// Draw would run into any entry left behind by that.
TEST_F(SceneTest, CallbackThatOpensAndClosesDialogsIsSafe) {
  ZGEntityDialogBox* second = nullptr;
  scene_->ShowMessageBox("First", 1, kButtonsOK, [&](ZGEntityDialogBox&) {
    second = scene_->ShowMessageBox("Second", 2, kButtonsOK);
    scene_->CloseAllDialogs(0);  // closes the second too, from inside the first's callback
    return true;
  });
  scene_->KeyPress(kGuiKeyEnter);
  // The pointer is compared but not followed: it shows that the callback ran.
  EXPECT_NE(second, nullptr);
  scene_->Think(10.0f);
  scene_->Draw();
  EXPECT_EQ(scene_->ClosedDialogCount(), 0u);
}

TEST_F(SceneTest, ModelessDialogsTakeEventsOldestFirst) {
  ZGEntityDialogBox* a = Timed(false);
  ZGEntityDialogBox* b = Timed(false);
  // Index 0 is the dialog opened last.
  EXPECT_EQ(scene_->OpenDialog(0), b);
  // This point is inside both boxes; the next one, 5,5, is outside both and outside the sprites,
  // so the click is reported as not taken.
  EXPECT_EQ(scene_->MouseDown({150, 150}, kMouseButtonLeft), 1);
  EXPECT_EQ(scene_->MouseDown({5, 5}, kMouseButtonLeft), 0);
  EXPECT_FALSE(scene_->IsModal());
  (void)a;
}

TEST_F(SceneTest, TimedDialogCountsDownAndClicksStopIt) {
  ZGEntityDialogBox* box = Timed(true);
  scene_->Think(10.0f);
  // 9990 ms are left, shown as 9.
  EXPECT_EQ(box->GetTitle(), "Wait (9)");
  // Adds 9900 ms to the first 10, leaving 90, which shows as 0 while the box is still open. The
  // next 100 ms go past the end.
  for (int i = 0; i < 99; ++i) scene_->Think(100.0f);
  EXPECT_EQ(box->GetTitle(), "Wait (0)");
  scene_->Think(100.0f);
  EXPECT_EQ(box->GetResult(), kDialogTimedOut);
  // The Think after this deletes the first box, so box must not be used any more.
  ZGEntityDialogBox* other = Timed(true);
  scene_->Think(10.0f);
  scene_->MouseUp({150, 150}, kMouseButtonLeft);
  EXPECT_EQ(other->GetTitle(), "Wait");
  // Twelve seconds, more than the ten-second limit, so a countdown that was still running would
  // close the box.
  for (int i = 0; i < 120; ++i) scene_->Think(100.0f);
  EXPECT_EQ(scene_->OpenDialogCount(), 1u);
}

TEST_F(SceneTest, DraggingStopsAtTheScreenEdgeAndCloseBoxCloses) {
  ZGEntityDialogBox* box = Timed(true);
  scene_->Think(10.0f);
  // Grabs the title bar, which is 14 pixels high from y 100, at 10,5 from the box's corner.
  scene_->MouseDown({110, 105}, kMouseButtonLeft);
  EXPECT_TRUE(box->IsDragging());
  // Dragging follows the input's mouse position during Think, not an event. Unlimited, the box
  // would go to -310,895; it is held at x 0 and y 380, where its 100 pixels end at the screen's
  // bottom edge.
  input_.mouse = {-300, 900};
  scene_->Think(10.0f);
  EXPECT_EQ(box->GetPosition().x, 0);
  EXPECT_EQ(box->GetPosition().y, 480 - 100);
  scene_->MouseUp(input_.mouse, kMouseButtonLeft);
  EXPECT_FALSE(box->IsDragging());
  // Asked for after the drag because the box has moved. The rectangle is in screen coordinates,
  // and the close box acts on the press, without waiting for the release.
  const ZGRect close = box->GetFrame()->CloseBoxRect();
  scene_->MouseDown({close.left + 2, close.top + 2}, kMouseButtonLeft);
  EXPECT_EQ(box->GetResult(), kDialogClosed);
  EXPECT_EQ(scene_->OpenDialogCount(), 0u);
}

// The limit of 4 drops e and f but still lets backspace take a letter away. With no entry the text
// stays as it is.
TEST_F(SceneTest, TypeIntoEntryIsBoundedForEveryElement) {
  Define("class text\ntype Field\nFontEnt font,Test\n");
  Define("class 2DGUIElement\ntype Plain\n");
  ZGSceneEntry field{0, 0, 0, Make<ZGEntity2DGUIElement>("text", "Field"), {}};
  std::string text;
  for (char c : std::string("abcdef")) ZGEntity2DScene::TypeIntoEntry(&field, c, text, 4);
  EXPECT_EQ(text, "abcd");
  ZGEntity2DScene::TypeIntoEntry(&field, kGuiKeyBackspace, text, 4);
  EXPECT_EQ(text, "abc");
  ZGEntity2DScene::TypeIntoEntry(nullptr, 'x', text, 4);
  EXPECT_EQ(text, "abc");
}

TEST_F(SceneTest, TwoDirtyAreasRedrawEveryLayerBetweenThem) {
  // A wide background and a small sprite between two dirty areas: the background is
  // clipped to the box around both areas, so the small sprite must be drawn there too.
  WriteImage("wide.bmp", 400, 200, 0, 0, 200);
  WriteImage("dot.bmp", 10, 10, 200, 0, 0);
  Define("class sprite\ntype Wide\nimage wide.bmp\n");
  Define("class sprite\ntype Dot\nimage dot.bmp\n");
  Define(
      "class 2DScene\ntype Layers\nNumGUIElements 2\nGUIElement1Ent sprite,Wide\n"
      "GUIElement1Pos 0,0\nGUIElement2Ent sprite,Dot\nGUIElement2Pos 100,100\n");
  auto layers = Make<ZGEntity2DScene>("2DScene", "Layers");
  // One full frame first, so that afterwards the two areas added by hand are what calls for
  // drawing.
  layers->Think(10.0f);
  layers->Draw();
  screen_.BufferUpdate();
  // The order is left, right, top, bottom. The box around both areas is 0 to 320 by 0 to 200; the
  // dot at 100,100 lies inside it but touches neither area.
  screen_.AddDirtyRect({0, 20, 0, 20}, false);
  screen_.AddDirtyRect({300, 320, 180, 200}, false);
  layers->Draw();
  EXPECT_EQ(PixelAtFrame(105, 105), (200 >> 3) << 10);  // the dot, not the background
}

TEST_F(SceneTest, IdleSceneMarksNothingDirty) {
  // Lets the first drawing and its updates settle before the frame that is judged.
  for (int i = 0; i < 3; ++i) {
    scene_->Think(10.0f);
    scene_->Draw();
    screen_.BufferUpdate();
  }
  // No BufferUpdate follows this frame, so an area marked by it would still be in the list.
  scene_->Think(10.0f);
  scene_->Draw();
  EXPECT_TRUE(screen_.GetDirtyRects().empty());
}

}  // namespace

namespace {

// A picture that was missing when a screen was first shown is shown once it exists and
// the screen is entered again.
class ReloadTest : public GuiFixture {};

TEST_F(ReloadTest, MissingPictureIsTriedAgainWhenTheScreenIsEnteredAgain) {
  Define("class sprite\ntype Late\nimage late.bmp\n");
  Define("class 2DScene\ntype LateScene\nNumGUIElements 1\nGUIElement1Ent sprite,Late\n");
  ZGEntityBaseType* sceneType = registry_->FindType("2DScene", "LateScene");
  ASSERT_NE(sceneType, nullptr);
  // Enters the screen once: makes a new scene, runs one frame and reads the sprite's picture
  // width.
  auto width = [&] {
    auto scene = Make<ZGEntity2DScene>("2DScene", "LateScene", kKindScene);
    scene->Think(10);
    scene->Draw();
    // Stays 0 when the sprite has no picture to report a width for.
    int32_t w = 0;
    auto* type = dynamic_cast<ZGEntity2DSceneType*>(sceneType);
    // The elements belong to the scene's type, not to the scene, so a new scene alone would show
    // the same sprite instance again.
    type->Entries()[0]->instance->GetInt(kPropImageWidth, w);
    return w;
  };
  EXPECT_EQ(width(), 0);
  // Leaving the screen unloads its type; the sprite's own type stays loaded.
  sceneType->Unload();
  WriteImage("late.bmp", 24, 8);
  // The picture must be written before this call, which makes the elements anew and tries the file
  // again.
  sceneType->Load(false);
  EXPECT_EQ(width(), 24);
}

TEST_F(ReloadTest, LoadingAgainNeverClosesACircleOfButtonLooks) {
  // A's pressed look is button B, whose normal look is button A: the first load breaks the
  // circle, and loading again (as a screen entered again does) leaves it broken.
  Define("class button\ntype A\nDownImageEnt button,B\n");
  Define("class button\ntype B\nMainImageEnt button,A\n");
  // The first round meets the freshly broken circle, the second meets types that have already been
  // loaded again.
  for (int round = 0; round < 2; ++round) {
    auto a = Make<ZGEntity2DGUIElement>("button", "A");
    auto b = Make<ZGEntity2DGUIElement>("button", "B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Loads and draws from both ends, since the circle could close again through either button.
    for (ZGEntity2DGUIElement* e : {a.get(), b.get()}) {
      e->GetType()->Load(false);
      e->Think(10);
      e->Draw();
    }
  }
}

TEST_F(ReloadTest, AListBoxWhoseArrowIsItselfStopsAtOneLevel) {
  // Its arrows are made with the list box itself, after its type has loaded: list boxes
  // made inside their own making stop at one level instead of nesting without end.
  WriteTestFont();
  Define("class text\ntype Row\nFontEnt font,Test\n");
  Define(
      "class ListBox\ntype Self\nTextEnt text,Row\nListHeight 4\nListWidth 10\n"
      "LineHeight 12\nDownArrowEnt ListBox,Self\n");
  // Getting a list box back at all is the main check, as nesting without end would not return.
  auto list = Make<ZGEntity2DGUIElement>("ListBox", "Self");
  ASSERT_NE(list, nullptr);
  list->Think(10);
  list->Draw();
}

}  // namespace

namespace {

class ToolTipLookTest : public GuiFixture {};

TEST_F(ToolTipLookTest, FadedInTipIsOpaqueSoNothingShowsThrough) {
  WriteTestFont();
  Define("class text\ntype Tip\nFontEnt font,Test\nWrapWidth 40\n");
  Define("class 2DScene\ntype S\nToolTipTextEnt text,Tip\nToolTipBGCol 0,0,255,255\n");
  Define("class 2DGUIElement\ntype Plain\n");
  auto scene = Make<ZGEntity2DScene>("2DScene", "S");
  auto e = Make<ZGEntity2DGUIElement>("2DGUIElement", "Plain");
  // Sixty frames of 10 ms, with the tip asked for again before each Think as if the mouse stayed
  // on the element. That is long enough for the tip to appear and finish fading in.
  for (int ms = 0; ms < 600; ms += 10) {
    scene->ShowToolTip(e.get(), 100, 100, "Over a button");
    scene->Think(10.0f);
  }
  ASSERT_TRUE(scene->IsToolTipShown());
  scene->Draw();
  // One pixel in from the corner lies on the tip's background. Full blue fills the lowest five
  // bits, 0x001F; a background still partly see-through would give another value.
  const ZGRect r = scene->ToolTipRect();
  EXPECT_EQ(PixelAtFrame(r.left + 1, r.top + 1), 0x001F);  // pure blue, nothing blended in
}

}  // namespace
