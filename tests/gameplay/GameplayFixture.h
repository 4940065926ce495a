#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BoardFixtures.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/ZGHighScore.h"
#include "util/Random.h"

namespace fixtures {

struct PlayedSound {
  int32_t n;
  float x;
  float pitch;
  float volume;
};

// The engine with every sound it asks for recorded.
class RecordingGameplay : public CVGameplay {
 public:
  using CVGameplay::CVGameplay;
  int32_t PlaySound(int32_t n, float x, float pitch = 1.0f, float volume = 1.0f) override {
    sounds.push_back({n, x, pitch, volume});
    return CVGameplay::PlaySound(n, x, pitch, volume);
  }
  int Count(int32_t n) const {
    int count = 0;
    for (const PlayedSound& s : sounds) count += s.n == n;
    return count;
  }
  // Exposes the object pass and the brick rules for tests of single steps.
  using CVGameplay::ObjectPass;
  std::vector<PlayedSound> sounds;
};

// A board of the test set's geometry (37 x 20) with the given cells.
inline CVBoard BoardWith(std::initializer_list<std::tuple<int, int, int>> cells,
                         const std::string& name = "") {
  CVBoard b = EmptyBoard(7, name);
  for (auto [c, r, v] : cells) b.At(c, r) = v;
  return b;
}

// One engine over an in-memory set, with the players and options a test asks for.
class GameplayTest : public ::testing::Test {
 protected:
  void Start(std::vector<CVBoard> boards, int players = 1, int difficulty = 1) {
    random_.Seed(1234);
    game_.reset();  // the engine refers to the set it plays
    sets_.clear();
    sets_.push_back(MakeSet(boards));
    session_.options = CVGameOptions{};
    session_.options.difficulty = difficulty;
    session_.players.assign(static_cast<size_t>(players), CVPlayerState{});
    for (int i = 0; i < players; ++i)
      session_.players[static_cast<size_t>(i)].name = "P" + std::to_string(i + 1);
    game_ = NewEngine();
    ASSERT_TRUE(game_->NewGame(false));
    game_->SetMouse(320, 240);
    ASSERT_EQ(Frame(10), 1);  // the pending life start
  }
  // An engine over the fixture's session, sets, generator and devices.
  std::unique_ptr<RecordingGameplay> NewEngine() {
    return std::make_unique<RecordingGameplay>(session_, sets_, random_, devices_);
  }
  int Frame(float ms) {
    const int r = game_->Step(ms);
    game_->Draw();
    return r;
  }
  // Runs frames until `done` or the limit; returns the last Update result.
  template <typename F>
  int RunUntil(F done, int frames = 5000, float ms = 10) {
    int r = 0;
    for (int i = 0; i < frames && !done(); ++i) r = Frame(ms);
    return r;
  }
  // Removes every ball but keeps the paddle, and adds one free ball.
  CVPlayObject& OnlyBall(float x, float y, float vx, float vy, int size = 1) {
    auto& objects = game_->Objects();
    std::erase_if(objects, [](const CVPlayObject& o) { return o.kind != kObjPaddle; });
    const size_t i = game_->AddBall(x, y, vx, vy, size);
    objects[i].prevVx = vx;
    objects[i].prevVy = vy;
    return objects[i];
  }
  CVPlayObject* FirstOf(int kind) {
    for (CVPlayObject& o : game_->Objects())
      if (o.kind == kind && !o.dead) return &o;
    return nullptr;
  }
  int CountOf(int kind) {
    int n = 0;
    for (const CVPlayObject& o : game_->Objects()) n += (o.kind == kind && !o.dead);
    return n;
  }
  CVBoardSet& Set() { return *sets_[0]; }

  CVBoardSetList sets_;  // declared before the engine, which releases the set when it goes
  CVGameSession session_;
  ZGRandom random_;
  ZGHighScores scores_;
  CVPlayDevices devices_ = HighScoresOnly(scores_);
  std::unique_ptr<RecordingGameplay> game_;

 private:
  static CVPlayDevices HighScoresOnly(ZGHighScores& scores) {
    CVPlayDevices devices;
    devices.highScores = &scores;
    return devices;
  }
};

}  // namespace fixtures
