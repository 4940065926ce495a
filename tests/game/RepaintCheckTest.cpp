// The repaint check: every frame built from dirty rectangles is compared with a full redraw
// of the same scene; a difference names the screen, the frame and the rectangle.
#include <gtest/gtest.h>

#include "game/CVGame.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "support/LiveGame.h"

namespace {

LiveGame::Options Checked(const char* scene) {
  LiveGame::Options options;
  options.firstScene = scene;
  options.repaintCheck = true;
  return options;
}

class RepaintCheck : public ::testing::TestWithParam<const char*> {};

// The menus' fire burns one step a frame and keeps still when the same frame is drawn again;
// pointer moves, hover looks and tool tips repaint what they leave.
TEST_P(RepaintCheck, AMenuWithItsFireAndAPointerPassingOverItRepaintsWhole) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game(Checked(GetParam()));
  ASSERT_TRUE(game.Game().IsRepaintCheckOn());
  game.Settle();
  for (int x = 0; x < 640; x += 37) game.Move({x, (x * 3) % 480});
  game.Move({320, 256});
  game.Wait(900);  // a tool tip fades in
  game.Move({630, 470});
  game.Wait(600);  // and out
  EXPECT_TRUE(game.RepaintFaults().empty()) << game.RepaintFaults().front();
}

INSTANTIATE_TEST_SUITE_P(Menus, RepaintCheck,
                         ::testing::Values("mainmenu", "settingsmenu", "stdgamemenu"),
                         [](const auto& info) { return std::string(info.param); });

TEST(RepaintCheckFaults, AnElementMovedWithoutARedrawIsReportedWithScreenFrameAndRectangle) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game(Checked("mainmenu"));
  game.Settle();
  game.Wait(100);
  ASSERT_TRUE(game.RepaintFaults().empty()) << game.RepaintFaults().front();
  // The logo (the third numbered element) moves 40 pixels without asking for a redraw.
  ZGEntity2DGUIElement* logo = nullptr;
  for (const auto& entry : game.Scene()->SceneType()->Entries())
    if (entry->x == 100 && entry->y == 22) logo = entry->instance.get();
  ASSERT_NE(logo, nullptr);
  const uint64_t frame = game.Game().FrameCount();
  logo->SetPosition({140, 22});
  game.Wait(10);
  ASSERT_FALSE(game.RepaintFaults().empty());
  const std::string fault = game.RepaintFaults().front();
  EXPECT_NE(fault.find("screen mainmenu (CVMainMenu)"), std::string::npos) << fault;
  EXPECT_NE(fault.find("frame " + std::to_string(frame)), std::string::npos) << fault;
  EXPECT_NE(fault.find("rect "), std::string::npos) << fault;
}

}  // namespace
