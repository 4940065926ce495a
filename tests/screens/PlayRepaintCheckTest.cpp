// The play screens under the repaint check, in the real game: a standard game started from
// its menu and played with the pointer (balls, bricks, capsules and sparks in motion), left
// with a save, and its replay watched at normal and four times the speed. Each frame, which
// repaints only what changed, must show what a full redraw of the screen shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/CVGame.h"
#include "gameplay/CVGameState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityMessageBox.h"
#include "screens/CVReplayScene.h"
#include "screens/CVStdGameScene.h"
#include "support/LiveGame.h"

namespace {

namespace fs = std::filesystem;

// The middle of what the scene shows at the entry placed at `at` (null point when none).
ZGPoint EntryCentre(ZGEntity2DScene& scene, ZGPoint at) {
  for (const auto& entry : scene.SceneType()->Entries()) {
    if (entry->x != at.x || entry->y != at.y || !entry->instance) continue;
    const ZGRect r = entry->instance->DrawnArea();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  return {};
}

// The pointer follows the lowest ball, a little off its middle, as a player's hand does.
void Follow(LiveGame& game, int frames) {
  for (int i = 0; i < frames && game.Running(); ++i) {
    auto* scene = dynamic_cast<CVEntityStdGameScene*>(game.Scene());
    CVGameplay* play = scene ? scene->Gameplay() : nullptr;
    float x = 320;
    float lowest = -1;
    if (play)
      for (const CVPlayObject& o : play->Objects())
        if (o.kind == kObjBall && !o.dead && o.y > lowest) {
          lowest = o.y;
          x = o.x + static_cast<float>(i % 9) - 4.0f;
        }
    game.Move({static_cast<int32_t>(x), 420});
    if (i % 50 == 0) game.Click({static_cast<int32_t>(x), 420});
  }
}

TEST(PlayRepaintCheck, AStandardGameAndItsReplayRepaintWhatChanged) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame::Options options;
  options.firstScene = "stdgamemenu";
  options.repaintCheck = true;
  LiveGame game(options);
  ASSERT_TRUE(game.Game().IsRepaintCheckOn());
  game.Settle();
  game.Click(EntryCentre(*game.Scene(), {376, 310}));  // "Start"
  game.Settle();
  ASSERT_NE(dynamic_cast<CVEntityStdGameScene*>(game.Scene()), nullptr);
  Follow(game, 900);
  EXPECT_TRUE(game.RepaintFaults().empty()) << game.RepaintFaults().front();
  auto* played = dynamic_cast<CVEntityStdGameScene*>(game.Scene());
  ASSERT_NE(played, nullptr) << "the game ended early";
  ASSERT_GT(played->Gameplay()->Score(), 0u) << "no brick was hit";

  // Escape asks whether to quit; Yes saves the game and its replay so far.
  game.Key(27);
  game.Wait(100);
  auto* box = dynamic_cast<ZGEntityMessageBox*>(game.Scene()->OpenDialog(0));
  ASSERT_NE(box, nullptr);
  game.Key('y');
  game.Settle();
  const fs::path replay = game.Folder() / "Orvane" / "Corvent" / "Corvent.cvr";
  ASSERT_TRUE(fs::exists(replay));

  game.Game().State().replayToWatch = replay.string();
  game.Game().QueueScene("CVReplay", "replay", 0);
  game.Settle();
  auto* watched = dynamic_cast<CVEntityReplayScene*>(game.Scene());
  ASSERT_NE(watched, nullptr);
  ASSERT_TRUE(watched->IsPlaying());
  game.Move({639, 479});
  game.Wait(3000);
  game.Key('4');
  game.Wait(2500);
  EXPECT_TRUE(game.RepaintFaults().empty()) << game.RepaintFaults().front();
}

}  // namespace
