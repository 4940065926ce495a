// World scores from inside the game, end to end: the real program, with "Submit scores"
// turned on in its settings menu, plays a whole standard game with a fixed seed, types the
// name in the name entry and sends the game to a real corvent-master on loopback, which
// verifies it by playing it; the high-score screen tells the world rank, "World" shows the
// set's world table with the game in it, and "Watch" plays its replay from the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FullGameRun.h"
#include "gameplay/ReplayFormat.h"
#include "support/MasterProcess.h"
#include "support/ShotCompare.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

// Pixels of light lettering inside the rectangle.
int LightPixels(const ZGScreenshot& s, ZGRect r) {
  int count = 0;
  for (int32_t y = r.top; y < r.bottom && y < s.height; ++y)
    for (int32_t x = r.left; x < r.right && x < s.width; ++x) {
      const uint16_t p = s.At(x, y);
      if (((p >> 10) & 31) >= 24 && ((p >> 5) & 31) >= 24 && (p & 31) >= 20) ++count;
    }
  return count;
}

// The longest replay in `folder` (the whole game; a quick quit may have left a short one).
bool LongestReplay(const fs::path& folder, CVReplay& replay) {
  std::vector<uint8_t> longest;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::vector<uint8_t> bytes;
    if (e.path().extension() == ".cvr" && ReadWholeFile(e.path(), bytes) &&
        bytes.size() > longest.size())
      longest = bytes;
  }
  return DecodeReplay(longest, replay).ok();
}

TEST(WorldScoresInTheGame, AGamePlayedBySendsItselfShowsItsWorldRankAndIsWatchedFromTheServer) {
  const fs::path dir =
      fs::temp_directory_path() / ("corvent-e2e-world-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  mastertest::MasterProcess master(
      dir.string(), (dir / "master.db").string(),
      {"--score-data", CORVENT_BINARY_DIR "/data", "--score-workers", "1"});
  ASSERT_GT(master.Port(), 0) << master.Log();

  FullGameRun run;
  run.boardsToClear = 0;
  run.menuScript = "world_scores_menu.txt";
  run.endScript = "world_scores_end.txt";
  // The writer plays where no server answers; the game sends to the master.
  run.writerSettings = "\"Score Server\"=\"127.0.0.1:9\"\n";
  run.playSettings = "\"Score Server\"=\"127.0.0.1:" + std::to_string(master.Port()) + "\"\n";
  ASSERT_TRUE(run.Write(dir)) << run.output;
  ASSERT_EQ(run.Play(dir), 0) << run.output;

  // The setting was turned on by the click and kept.
  std::string settings;
  ReadWholeFile(dir / "Orvane" / "Corvent" / "settings.reg", settings);
  EXPECT_NE(settings.find("\"Submit Scores\"=dword:00000001"), std::string::npos) << settings;

  // The server verified the game and lists it under the typed name with the game's score.
  std::string log;
  ReadWholeFile(dir / "Orvane" / "Corvent" / "log.txt", log);
  EXPECT_NE(log.find(": World rank 1 of 1"), std::string::npos) << log << master.Log();
  CVReplay played;
  ASSERT_TRUE(LongestReplay(dir / "Orvane" / "Corvent" / "Replays", played));
  ZGHttpRequest table(80);
  ASSERT_TRUE(table.Get("127.0.0.1:" + std::to_string(master.Port()) +
                        "/scores?set=Sandbox&hash=" + played.segments[0].setHash));
  ASSERT_TRUE(mastertest::WaitForRequest(table));
  EXPECT_EQ(table.BodyText().rfind("world Sandbox\n1\t" + std::to_string(run.score) + "\t", 0), 0u)
      << table.BodyText();
  EXPECT_NE(table.BodyText().find("\tAda Lovelace\t"), std::string::npos) << table.BodyText();

  // On the screen: nothing under the table while the name is asked for, the rank line
  // after; the world table's first row holds a name and its Watch button; the replay.
  // (Pictures of them to look at: world-*.png in the test's folder while it runs.)
  const ZGScreenshot asking = ReadShotOrFail((dir / "world-name-entry.png").string());
  const ZGScreenshot ranked = ReadShotOrFail((dir / "world-rank.png").string());
  const ZGScreenshot world = ReadShotOrFail((dir / "world-table.png").string());
  const ZGScreenshot replay = ReadShotOrFail((dir / "world-replay.png").string());
  const ZGRect statusLine{130, 510, 446, 466};
  EXPECT_EQ(LightPixels(asking, statusLine), 0);
  EXPECT_GT(LightPixels(ranked, statusLine), 40);
  EXPECT_GT(LightPixels(world, {34, 216, 226, 240}), 10) << "row 1 shows the name";
  EXPECT_GT(LightPixels(ranked, {340, 400, 226, 240}), 10) << "the local row's difficulty";
  EXPECT_EQ(LightPixels(world, {340, 400, 226, 240}), 0) << "a world row has no difficulty";
  EXPECT_GT(LightPixels(world, {572, 620, 224, 238}), 5) << "row 1's Watch button";
  EXPECT_GT(DifferingPixels(world, replay, {0, 640, 0, 480}), 100000) << "the replay plays";

  std::error_code ignored;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir, ignored);
}

}  // namespace
