/*
 * Runs parsed scripts through the game's frame loop and checks when their input arrives and when
 * the run ends. Each round has a fixed order: Feed queues the commands that are due, Frame lets
 * the game handle them, and AfterFrame does what needs the finished picture. The clock is the
 * number passed in, so no real time is involved.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ScriptPlayer.h"
#include "support/GameTestSupport.h"
#include "support/ScreenshotReader.h"

namespace {

TEST(ScriptPlayer, InputReachesTheFirstFrameAtItsTimeAndScreenshotsFollowThatFrame) {
  CountingSceneType type;
  std::vector<std::string> log;
  GameFixture f;
  f.registry.log = &log;
  f.registry.entries = {{"CVMainMenu", "mainmenu", &type, 0x03E0}};
  f.game.QueueScene("CVMainMenu", "mainmenu", 0);
  while (f.game.GetScene() == nullptr || f.game.IsTransitionActive()) f.Frame(100);

  const auto shot = std::filesystem::temp_directory_path() /
                    ("corvent-player-" + std::to_string(::getpid()) + ".bmp");
  ZGHeadlessScript script;
  std::string error;
  ASSERT_TRUE(
      ParseHeadlessScript("0 move 5 6\n"
                          "25 click 7 8\n"
                          "25 wheel -1\n"
                          "26 text a\xE9\n"
                          "30 screenshot " +
                              shot.string() +
                              "\n"
                              "30 key f12\n",
                          script, error))
      << error;
  ZGScriptPlayer player(script, f.game);

  std::vector<std::string> seenAt20;
  for (int64_t now = 10; now <= 40 && !f.game.IsQuitting(); now += 10) {
    player.Feed(now, f.queue, f.screen.get());
    f.Frame(10);
    player.AfterFrame(now, f.screen.get());
    // The move at 0 adds nothing to the log and the next commands wait for 25, so the log is still
    // empty here. They arrive in the round at 30.
    if (now == 20) seenAt20 = log;
  }
  EXPECT_TRUE(seenAt20.empty());
  // One wheel step is 120 units, so -1 becomes -120. The byte 0xE9 arrives as a signed char, 233 -
  // 256 = -23.
  EXPECT_EQ(log,
            (std::vector<std::string>{"down", "up", "wheel -120", "key 97", "key -23", "key 279"}));
  EXPECT_EQ(f.game.GetMousePosition(), (ZGPoint{7, 8}));
  EXPECT_TRUE(f.game.IsQuitting());
  EXPECT_TRUE(player.Done());
  EXPECT_EQ(player.Failures(), 0);

  ZGScreenshot picture;
  ASSERT_TRUE(ReadScreenshot(shot.string(), picture, error)) << error;
  // This is the value given to the scene's registry entry above.
  EXPECT_EQ(picture.At(320, 240), 0x03E0);
  std::filesystem::remove(shot);
}

TEST(ScriptPlayer, AnEndTimeCutsTheScriptShort) {
  GameFixture f;
  ZGHeadlessScript script;
  std::string error;
  ASSERT_TRUE(ParseHeadlessScript("10 move 1 1\n500 move 2 2\n", script, error));
  ZGScriptPlayer player(script, f.game);
  player.EndAt(100);
  for (int64_t now = 10; now <= 1000 && !f.game.IsQuitting(); now += 10) {
    player.Feed(now, f.queue, f.screen.get());
    f.Frame(10);
    player.AfterFrame(now, f.screen.get());
    if (f.game.IsQuitting()) {
      // The quit comes in the round that reaches the end time, so the move at 500 is not fed.
      EXPECT_EQ(now, 100);
    }
  }
  EXPECT_EQ(f.game.GetMousePosition(), (ZGPoint{1, 1}));
}

}  // namespace
