// A scene where nothing changes marks nothing for redraw, so an idle screen presents nothing.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"

namespace {

class IdleSceneTest : public GuiFixture {};

TEST_F(IdleSceneTest, AToolTipMarksItsAreaOnlyWhileItFadesInOrOut) {
  WriteTestFont();
  Define("class text\ntype Tip\nFontEnt font,Test\nWrapWidth 40\n");
  Define("class 2DScene\ntype S\nToolTipTextEnt text,Tip\n");
  Define("class 2DGUIElement\ntype Plain\n");
  auto scene = Make<ZGEntity2DScene>("2DScene", "S");
  auto e = Make<ZGEntity2DGUIElement>("2DGUIElement", "Plain");
  auto dirtyAfterFrame = [&](bool hovered) {
    screen_.ClearDirtyRects();
    if (hovered) scene->ShowToolTip(e.get(), 100, 100, "Resting here");  // as the hover does
    scene->Think(10.0f);
    return !screen_.GetDirtyRects().empty();
  };
  EXPECT_TRUE(dirtyAfterFrame(true));  // fading in
  for (int i = 0; i < 30; ++i) dirtyAfterFrame(true);
  ASSERT_EQ(scene->ToolTipAlpha(), 255.0f);
  EXPECT_FALSE(dirtyAfterFrame(true)) << "a tip at rest looks the same";
  EXPECT_FALSE(dirtyAfterFrame(true));
  // The pointer leaves: the tip stays 50 ms, then fades out and finally goes.
  for (int i = 0; i < 5; ++i) dirtyAfterFrame(false);
  EXPECT_TRUE(dirtyAfterFrame(false));
  while (scene->IsToolTipShown()) EXPECT_TRUE(dirtyAfterFrame(false));
  EXPECT_FALSE(dirtyAfterFrame(false));
}

}  // namespace
