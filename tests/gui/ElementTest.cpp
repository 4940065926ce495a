// Elements and picture elements at fixed frame times.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/ZGEntity2DGUIAnimSprite.h"
#include "gui/ZGEntity2DGUIScrollingSprite.h"
#include "gui/ZGEntity2DGUISprite.h"
#include "gui/ZGEntity2DGUIText.h"
#include "gui/ZGEntity2DScene.h"

namespace {

// Steps elements through Think with fixed frame times and compares their state with values worked
// out by hand. Fades and pulses run on a bare element, while the sprite tests first write pictures
// into the temporary folder, then file a type that names them and make the element from it. Tool
// tip tests also need a scene, and the hover test sets it in input_ together with the mouse
// position. Time moves only by the milliseconds passed in, so frame counts decide exactly where a
// fade, an animation or a scroll stands.
class ElementTest : public GuiFixture {
 protected:
  std::unique_ptr<ZGEntity2DGUIElement> Plain() {
    Define("class 2DGUIElement\ntype Plain\n");
    return Make<ZGEntity2DGUIElement>("2DGUIElement", "Plain");
  }
  static void Run(ZGEntity2DGUIElement& e, int frames, float ms) {
    for (int i = 0; i < frames; ++i) e.Think(ms);
  }
};

TEST_F(ElementTest, FadeOutHidesAndDisablesFadeInShowsAgain) {
  auto e = Plain();
  e->FadeOut(500);
  // A 500 ms fade loses 0.51 alpha a millisecond, or 5.1 a frame: 49 frames take off 249.9 and
  // leave about 5, and two more pass the end.
  Run(*e, 49, 10.0f);
  EXPECT_TRUE(e->IsVisible());
  EXPECT_GT(e->GetAlpha(), 0);
  Run(*e, 2, 10.0f);
  EXPECT_FALSE(e->IsVisible());
  EXPECT_TRUE(e->IsDisabled());
  e->FadeIn(500);
  Run(*e, 51, 10.0f);
  EXPECT_TRUE(e->IsVisible());
  EXPECT_FALSE(e->IsDisabled());
  EXPECT_EQ(e->GetAlpha(), 255);
}

TEST_F(ElementTest, SlowFadeStillMovesAndZeroDurationAppliesAtOnce) {
  auto e = Plain();
  e->FadeOut(100000);  // 0.00255 alpha a millisecond: below one unit a frame
  // A frame takes off only 0.0255, so the fraction must carry over between frames; 100 frames add
  // up to 2.55, while rounding each frame would leave alpha at 255.
  Run(*e, 100, 10.0f);
  EXPECT_LT(e->GetAlpha(), 255);
  // No Think follows: a duration of zero or less must take effect inside the call.
  e->FadeOut(0);
  EXPECT_FALSE(e->IsVisible());
  e->FadeIn(-5);
  EXPECT_TRUE(e->IsVisible());
  EXPECT_EQ(e->GetAlpha(), 255);
}

TEST_F(ElementTest, SlowFadeInOfAHiddenElementStartsAndShowsIt) {
  auto e = Plain();
  e->SetVisible(false);
  e->FadeIn(100000);  // 0.00255 alpha a millisecond: the first whole unit after 40 frames
  // After 100 ms alpha has gained 0.255, still no whole unit, so the element stays hidden; after
  // 1000 ms it has gained 2.55, which reads as 2.
  Run(*e, 10, 10.0f);
  EXPECT_FALSE(e->IsVisible());
  Run(*e, 90, 10.0f);
  EXPECT_TRUE(e->IsVisible());
  EXPECT_FALSE(e->IsDisabled());
  EXPECT_EQ(e->GetAlpha(), 2);
}

TEST_F(ElementTest, PulseSwingsBetweenItsLimits) {
  auto e = Plain();
  e->SetAlpha(255);
  e->StartPulse(1000);  // 0.19 alpha units a millisecond
  int lowest = 255, highest = 0;
  // From 255 to 160 is 95 units, or 50 frames at 1.9 each, so 200 frames cover two full swings and
  // both limits are reached.
  for (int i = 0; i < 200; ++i) {
    e->Think(10.0f);
    lowest = std::min(lowest, e->GetAlpha());
    highest = std::max(highest, e->GetAlpha());
  }
  EXPECT_EQ(lowest, 160);
  EXPECT_EQ(highest, 255);
  // Zero ends the pulse and puts alpha back to 255, wherever the swing had got to.
  e->StartPulse(0);
  EXPECT_EQ(e->GetAlpha(), 255);
  EXPECT_FALSE(e->IsPulsing());
}

TEST_F(ElementTest, ToolTipAfterHalfASecondInsideAndHoverRestartsOutside) {
  WriteTestFont();
  Define("class text\ntype Tip\nFontEnt font,Test\nWrapWidth 40\n");
  Define("class 2DGUIElement\ntype Tipped\ntooltip Hello there\n");
  Define("class 2DScene\ntype S\nToolTipTextEnt text,Tip\n");
  auto scene = Make<ZGEntity2DScene>("2DScene", "S");
  auto e = Make<ZGEntity2DGUIElement>("2DGUIElement", "Tipped");
  // The element gets the scene for its tip from the frame input, so this must be set before it
  // hovers.
  input_.scene = scene.get();
  e->SetRect(100, 100, 50, 20);
  input_.mouse = {120, 110};
  // 50 frames make 500 ms, which is not yet enough; the tip comes with the next frame.
  Run(*e, 50, 10.0f);
  EXPECT_FALSE(scene->IsToolTipShown());
  e->Think(10.0f);
  EXPECT_TRUE(scene->IsToolTipShown());
  input_.mouse = {300, 300};
  e->Think(10.0f);
  EXPECT_EQ(e->GetHoverTime(), 0.0f);
  // The tip fades in at one step a millisecond while shown, then goes after 305 ms.
  scene->Think(100.0f);
  EXPECT_GT(scene->ToolTipAlpha(), 0.0f);
  for (int i = 0; i < 40; ++i) scene->Think(10.0f);
  EXPECT_FALSE(scene->IsToolTipShown());
}

TEST_F(ElementTest, ToolTipStaysInsideTheScreen) {
  WriteTestFont();
  Define("class text\ntype Tip\nFontEnt font,Test\nWrapWidth 40\n");
  Define("class 2DScene\ntype S\nToolTipTextEnt text,Tip\n");
  Define("class 2DGUIElement\ntype Plain\n");
  auto scene = Make<ZGEntity2DScene>("2DScene", "S");
  auto e = Make<ZGEntity2DGUIElement>("2DGUIElement", "Plain");
  // A tip more than 20 pixels wide placed at x 630 would cross the edge at 640, so it has to be
  // moved; the width check below rules out passing by shrinking it.
  scene->ShowToolTip(e.get(), 630, 475, "A tip near the corner");
  const ZGRect r = scene->ToolTipRect();
  EXPECT_LE(r.right, 640);
  EXPECT_LE(r.bottom, 480);
  EXPECT_GE(r.left, 0);
  EXPECT_GT(r.Width(), 20);
}

TEST_F(ElementTest, AnimSpriteFramesWrapAndClamp) {
  std::vector<ZGBitmap> frames(4);
  for (auto& f : frames) {
    f.Allocate(4, 4, 16);
  }
  const auto bytes = WriteIMST(frames);
  WriteFile("anim.img", std::string(bytes.begin(), bytes.end()));
  Define("class animsprite\ntype A\nimage anim.img\nFrameRate 10\n");
  auto a = Make<ZGEntity2DGUIAnimSprite>("animsprite", "A");
  ASSERT_NE(a, nullptr);
  a->Think(0.0f);
  // At 10 frames a second, 250 ms is 2.5 frames and shows frame 2; the next 150 ms bring it to
  // 4.0, which wraps to 0.
  for (int i = 0; i < 25; ++i) a->Think(10.0f);
  EXPECT_EQ(a->GetFrame(), 2);
  for (int i = 0; i < 15; ++i) a->Think(10.0f);
  EXPECT_EQ(a->GetFrame(), 0);
  // Setting a frame clamps where playing wraps: 9 gives the last of the four frames, 3, and -4
  // gives 0.
  a->SetInt(kPropFrame, 9);
  EXPECT_EQ(a->GetFrame(), 3);
  a->SetInt(kPropFrame, -4);
  EXPECT_EQ(a->GetFrame(), 0);
  Define("class animsprite\ntype Back\nimage anim.img\nFrameRate -10\n");
  auto back = Make<ZGEntity2DGUIAnimSprite>("animsprite", "Back");
  // A negative rate steps back from frame 0, so the wrap must also bring negative positions into 0
  // to 3.
  for (int i = 0; i < 30; ++i) {
    back->Think(10.0f);
    EXPECT_GE(back->GetFrame(), 0);
    EXPECT_LT(back->GetFrame(), 4);
  }
}

TEST_F(ElementTest, ScrollingSpriteWrapsNegativeSpeedsInsideTheImage) {
  WriteImage("sky.bmp", 32, 16);
  Define(
      "class scrollingsprite\ntype Sky\nimage sky.bmp\nBoxWidth 64\nBoxHeight 16\n"
      "HorizScrollSpeed -100\nVertScrollSpeed 3000\n");
  auto s = Make<ZGEntity2DGUIScrollingSprite>("scrollingsprite", "Sky");
  // Taken as pixels a second, 3000 moves 21 pixels in 7 ms, more than the image's height of 16, so
  // subtracting the height once would not always be enough.
  for (int i = 0; i < 100; ++i) {
    s->Think(7.0f);
    EXPECT_GE(s->GetScrollX(), 0.0f);
    EXPECT_LT(s->GetScrollX(), 32.0f);
    EXPECT_GE(s->GetScrollY(), 0.0f);
    EXPECT_LT(s->GetScrollY(), 16.0f);
  }
  EXPECT_EQ(s->Draw(), 1);
}

TEST_F(ElementTest, UnknownImageFallsBackToTheDefinedOne) {
  WriteImage("a.bmp", 10, 6);
  Define("class sprite\ntype S\nimage a.bmp\n");
  auto s = Make<ZGEntity2DGUISprite>("sprite", "S");
  int32_t w = 0;
  s->SetString(kPropImageName, "missing.bmp");
  // The widths differ, 10 for a.bmp and 20 for b.bmp, so the width tells which picture is in use.
  EXPECT_EQ(s->GetInt(kPropImageWidth, w), 1);
  EXPECT_EQ(w, 10);
  // Written after the sprite was made, so the picture has to be looked up no earlier than when it
  // is named.
  WriteImage("b.bmp", 20, 6);
  s->SetString(kPropImageName, "b.bmp");
  s->GetInt(kPropImageWidth, w);
  EXPECT_EQ(w, 20);
}

TEST_F(ElementTest, MaskOfTheWrongSizeIsDroppedAtLoad) {
  WriteImage("a.bmp", 10, 6);
  WriteMask("good.bmp", 10, 6, 128);
  WriteMask("bad.bmp", 4, 4, 128);
  Define("class sprite\ntype Good\nimage a.bmp\nalphaimage good.bmp\n");
  Define("class sprite\ntype Bad\nimage a.bmp\nalphaimage bad.bmp\n");
  auto* good = dynamic_cast<ZGEntity2DGUISpriteType*>(registry_->FindType("sprite", "Good"));
  auto* bad = dynamic_cast<ZGEntity2DGUISpriteType*>(registry_->FindType("sprite", "Bad"));
  // No sprite of either type exists yet, so the types are loaded by hand before their masks are
  // checked.
  good->Load(false);
  bad->Load(false);
  EXPECT_NE(good->Mask(), nullptr);
  EXPECT_EQ(bad->Mask(), nullptr);
  auto s = Make<ZGEntity2DGUISprite>("sprite", "Bad");
  s->SetPosition({5, 5});
  EXPECT_EQ(s->Draw(), 1);
}

TEST_F(ElementTest, SpriteHitTestIsInclusiveAndHiddenSpriteDrawsNothing) {
  WriteImage("a.bmp", 10, 6);
  Define("class sprite\ntype S\nimage a.bmp\nxoffset 2\n");
  auto s = Make<ZGEntity2DGUISprite>("sprite", "S");
  s->SetPosition({100, 100});
  screen_.Repaint();
  s->Draw();
  // The offset of 2 puts the 10 by 6 picture at 102, 100; with both edges counted it reaches 112,
  // 106, and 113 is the first miss.
  EXPECT_TRUE(s->Click({102, 100}));
  EXPECT_TRUE(s->Click({112, 106}));
  EXPECT_FALSE(s->Click({113, 106}));
  EXPECT_NE(PixelAtFrame(103, 101), 0);
  // The frame must be black again, or the pixels of the earlier draw would still be there.
  screen_.Repaint();
  s->SetVisible(false);
  s->Draw();
  EXPECT_EQ(PixelAtFrame(103, 101), 0);
}

}  // namespace
