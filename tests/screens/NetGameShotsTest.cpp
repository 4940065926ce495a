// The network game screen with the shipped definitions, pictures and a shipped versus set:
// the countdown, play with the opponent's mirrored bricks, and the end with the results.
// The pictures go to $CORVENT_SHOT_DIR when it is set (to look at them), else to a
// temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "CVAutoplayData.h"
#include "boardproof/CVAutoplayPaddle.h"
#include "base/Systems.h"
#include "entity/ZGEntityRegistry.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplayNet.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gfx/Screenshot.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/CVEntityNetGameScene.h"
#include "screens/ScreenPrototypes.h"

namespace {

// The pointer follows the lowest falling ball, as a player's hand would.
class FollowingInput : public ZGFrameInput {
 public:
  // A larger y is lower on the screen, so the live ball with the largest y wins, and the first one
  // found wins a tie. With no game or no live ball the pointer rests at x 320. The y value stays
  // at 240, so only x steers.
  ZGPoint GetMousePosition() const override {
    if (!game) return {320, 240};
    const CVPlayObject* low = nullptr;
    for (const CVPlayObject& o : game->Objects())
      if (o.kind == kObjBall && !o.dead && (!low || o.y > low->y)) low = &o;
    return {low ? static_cast<int32_t>(low->x) : 320, 240};
  }
  bool IsLeftButtonHeld() const override { return false; }
  ZGEntityBase* GetCurrentEntityScene() const override { return nullptr; }
  // Borrowed from the scene, and null until SetUp() has created it.
  CVGameplay* game = nullptr;
};

// Plays a versus game on the real data with an in-memory screen. SetUp() prepares a board set,
// publishes the shared systems, loads the definitions, fills the room and starts the countdown, in
// that order. Without the data or a versus set the tests are skipped.
class NetGameShots : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!data_.Mount(CORVENT_BINARY_DIR "/data", error)) GTEST_SKIP() << error;
    // Only the first versus set is tried: the loop ends there even if preparing it fails, and
    // number_ then stays 0, which leads to the skip below.
    for (const auto& set : data_.Sets()) {
      if (!IsVersusSet(set->title)) continue;
      if (data_.PrepareSet(set->title, error) >= 0) number_ = set->titleId;
      break;
    }
    if (number_ == 0) GTEST_SKIP() << "no versus set";
    const char* dir = std::getenv("CORVENT_SHOT_DIR");
    keep_ = dir != nullptr;
    // The process id keeps the temporary folders of test runs in parallel apart.
    out_ = keep_ ? std::filesystem::path(dir)
                 : std::filesystem::temp_directory_path() /
                       ("corvent-netshots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out_);
    // The sets leave data_ here, so the search and PrepareSet() above have to come first.
    state_.boardSets = std::move(data_.Sets());
    // A fixed seed makes the random numbers start from the same point in each run.
    state_.random.Seed(7);
    Systems().gameState = &state_;
    Systems().lobbyCallback = &engine_;
    Systems().playMedia = data_.Devices().media;
    ZGEntityServices services;
    services.screen = &data_.Screen();
    services.resourceCache = &cache_;
    services.fileSystem = &data_.Files();
    services.input = &input_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
    RegisterScreenPrototypes(*registry_);
    registry_->LoadDefinitions();

    engine_.SetPlaySession(&state_.session, &state_.boardSets);
    engine_.OpenRoom(CreateGuid(), "Room", "10.0.0.1", 25121);
    for (int id : {1, 2}) {
      auto p = engine_.Room()->MakePlayer();
      p->id = id;
      p->name = id == 1 ? "Alice" : "Bob";
      ZGLobbyPlayer* added = engine_.Room()->AddPlayerKeepId(std::move(p));
      if (id == 1) engine_.SetLocalPlayer(added);
    }
    auto game = engine_.CreateGameRecord();
    game->id = 3;
    // The record names the set by its title id, while the session options further down take its
    // index, which FindBoardSetById looks up.
    dynamic_cast<CVLobbyGame*>(game.get())->boardSet = number_;
    engine_.Room()->AddGameKeepId(std::move(game));
    engine_.InitGame(2, 1, 3);
    scene_ = registry_->Create<CVEntityNetGameScene>({"CVNetGame", "netgame"}, kKindUnknown);
    ASSERT_NE(scene_, nullptr);
    // From here on the pointer steers by the balls of this game.
    input_.game = scene_->Gameplay();
    // What START_GAME does: the options go to the session, the countdown begins.
    CVGameOptions& o = state_.session.options;
    o.selectedBoardSet = FindBoardSetById(state_.boardSets, number_);
    o.difficulty = 1;
    state_.session.players.assign(2, CVPlayerState{});
    state_.session.players[0].name = "Alice";
    state_.session.players[1].name = "Bob";
    engine_.CurrentGame()->state = 2;
    engine_.StartCountdown() = 5000;
  }
  void TearDown() override {
    // The scene is destroyed before the registry that created it, and both go before the shared
    // pointers are cleared.
    scene_.reset();
    registry_.reset();
    Systems().gameState = nullptr;
    Systems().lobbyCallback = nullptr;
    Systems().playMedia = nullptr;
    // TearDown() also runs after a skipped SetUp(), when out_ may still be empty. The error_code
    // form reports a failure there instead of throwing.
    std::error_code ignored;
    if (!keep_) std::filesystem::remove_all(out_, ignored);
  }
  std::filesystem::path Shot(const std::string& name) {
    // Draw() and BufferUpdate() come before the picture is read, because GetPresented() returns
    // the presented frame and not the one being drawn.
    scene_->Draw();
    data_.Screen().BufferUpdate();
    const std::filesystem::path path = out_ / name;
    EXPECT_TRUE(WriteScreenshot(path.string(), data_.Screen().GetPresented())) << path;
    return path;
  }
  // Pixels in the rectangle that differ from the colour of its top-left corner.
  int Busy(int x0, int y0, int x1, int y1) {
    ZGLockInfo info = data_.Screen().GetPresented();
    // The pitch is in bytes, so the row is found on the byte pointer, and x is then applied to
    // 16-bit pixels.
    auto at = [&](int x, int y) {
      return reinterpret_cast<const uint16_t*>(info.pixels + size_t(y) * size_t(info.pitch))[x];
    };
    // The right and bottom edges are excluded. A rectangle of one flat colour gives 0. Busy(220,
    // 270, 420, 340) looks at 200 x 70 = 14000 pixels.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) != at(x0, y0);
    return n;
  }

  CVAutoplayData data_;
  // Title id of the versus set in play; 0 means none was found.
  int32_t number_ = 0;
  std::filesystem::path out_;
  bool keep_ = false;
  CVGameState state_;
  ZGLobbyCallback engine_;
  // Takes addresses out of data_, so data_ has to be declared before it.
  ZGResourceCache cache_{&data_.Screen(), &data_.Files(), nullptr};
  FollowingInput input_;
  std::unique_ptr<ZGEntityRegistry> registry_;
  std::unique_ptr<CVEntityNetGameScene> scene_;
};

TEST_F(NetGameShots, CountdownPlayWithTheMirroredOpponentAndTheResult) {
  scene_->Think(10);
  // With the 10 ms before it this makes 1410 ms, so the picture falls well inside the 5000 ms
  // countdown.
  scene_->Think(1400);
  Shot("versus-countdown.png");
  EXPECT_GT(Busy(220, 270, 420, 340), 50);  // "Get Ready!" and the seconds
  // 400 frames of 20 ms are 8000 ms: about 3600 ms finish the countdown and the rest is play.
  for (int i = 0; i < 400; ++i) scene_->Think(20);
  ASSERT_EQ(scene_->GameState(), 3);
  CVGameplayNet& play = *scene_->Gameplay();
  // The opponent has cleared a few bricks of its board and scored.
  const CVBoard& mirror = play.SecondBoard();
  std::vector<uint8_t> present;
  // One byte per cell, row by row, for the lower half of the rows only. Cells where column plus
  // row divides by 5 are marked as cleared: in row 10 these are columns 0, 5, 10 and so on.
  for (uint32_t r = mirror.rows / 2; r < mirror.rows; ++r)
    for (uint32_t c = 0; c < mirror.columns; ++c) present.push_back((c + r) % 5 != 0);
  play.ApplyOpponentBoardState(play.LoadedBoardIndex(), mirror.columns, mirror.rows, present);
  play.SetOpponentScore(2350);
  for (int i = 0; i < 600; ++i) {
    // A click comes every 50 frames, which is once per second over the 12 seconds of play.
    if (i % 50 == 0) scene_->MouseUp({320, 240}, 1);
    scene_->Think(20);
  }
  Shot("versus-play.png");
  EXPECT_GT(Busy(20, 50, 620, 190), 500);  // the mirrored bricks above the middle line
  // The end: the results as the room engine reports them.
  engine_.CurrentGame()->state = 4;
  scene_->Think(20);
  // The text is put together here from the real score and the 2350 set above. An equal score would
  // name Bob, as Alice needs more than 2350.
  scene_->ShowGameBox(0,
                      "Results\r\n\r\nAlice : " + std::to_string(play.Score()) +
                          "\r\nBob : 2350\r\n\r\n" + (play.Score() > 2350 ? "Alice" : "Bob") +
                          " Wins!!",
                      false, 0);
  scene_->Think(20);
  Shot("versus-result.png");
}

TEST_F(NetGameShots, TheHelpDialogPagesThroughTheHelpFiles) {
  auto box = registry_->Create<ZGEntityDialogBox>({"ZGDialogScene", "netgamehelpbox"},
                                                  kKindDialogBox);
  ASSERT_NE(box, nullptr);
  box->SetPosition({142, 92});
  // The scene owns the box after the move, so the position has to be set before this call.
  scene_->AddDialog(1, std::move(box), {}, nullptr, true);
  scene_->Think(10);
  scene_->Think(10);
  Shot("versus-help.png");
  EXPECT_GT(Busy(150, 160, 480, 300), 500);  // the first page's text in the list
}

}  // namespace
