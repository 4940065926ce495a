#pragma once
// The real high-score and text-page scenes over the shipped definitions (the built data
// folder), a memory screen, a game object that records the scenes it is asked for, the
// game's state with two board sets, and a temporary folder as the common data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ZGGame.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameplay/BoardFixtures.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/CVStdHighScore.h"
#include "gfx/Screenshot.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/CVHighScoreScene.h"
#include "screens/CVTextPageScene.h"
#include "screens/ScoreScreensWiring.h"
#include "screens/ZGEntityHighScoreInputScene.h"
#include "support/EmptySettingsStore.h"
#include "support/ShippedData.h"

namespace scorescreens {

namespace fs = std::filesystem;

// Records the scene changes it is asked for.
class RecordingGame : public ZGGame {
 public:
  int StartGame() override { return 1; }
  void DoFrame(ZGGameEventQueue&) override {}
  void QueueScene(const std::string& className, const std::string& typeName, int32_t) override {
    queued.push_back(className + "," + typeName);
  }
  std::vector<std::string> queued;
};

// A store whose common data folder is a test's folder (and its user data folder too, when
// `userFolder` is given).
class FolderStore : public EmptySettingsStore {
 public:
  std::string GetCommonDataFolder(const std::string&) override { return folder; }
  std::string GetUserDataFolder(const std::string& sub) override {
    return userFolder.empty() ? EmptySettingsStore::GetUserDataFolder(sub) : userFolder;
  }
  std::string folder;
  std::string userFolder;
};

struct ShippedInput : ZGFrameInput {
  ZGPoint GetMousePosition() const override { return {0, 0}; }
  bool IsLeftButtonHeld() const override { return false; }
  ZGEntityBase* GetCurrentEntityScene() const override { return nullptr; }
};

// The sets the state holds: "Ashfall" (pack 6) is selected, "First Light" is in pack 1.
constexpr const char* kPlayedTitle = "Ashfall";
constexpr const char* kOtherTitle = "First Light";

class ScoreScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fs::path(CORVENT_BINARY_DIR) / "data";
    if (!fs::exists(data / "common.zga")) GTEST_SKIP() << "no data folder";
    static int counter = 0;
    folder_ = fs::temp_directory_path() /
              ("corvent-scores-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(folder_);
    store_.folder = folder_.string() + "/";
    MountShippedData(files_, data);
    ZGScreenDescription description;
    screen_.Create(description, "Corvent");
    ZGEntityServices services;
    services.screen = &screen_;
    services.resourceCache = &cache_;
    services.fileSystem = &files_;
    services.input = &input_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
    RegisterScoreScreens(*registry_, {&game_, &state_, World()});
    registry_->LoadDefinitions();

    state_.highScores.store = &store_;
    state_.boardSets.push_back(fixtures::MakeSet({fixtures::EmptyBoard(7)}, kPlayedTitle));
    state_.boardSets.push_back(fixtures::MakeSet({fixtures::EmptyBoard(7)}, kOtherTitle));
    state_.session.options.selectedBoardSet = 0;
  }
  // The world high scores the screens are wired to (none unless a test gives them).
  virtual CVWorldScores* World() { return nullptr; }
  void TearDown() override {
    scene_.reset();
    registry_.reset();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  std::string ScorePath(const std::string& title) const {
    return store_.folder + ScoreFileBaseName(title);
  }
  static CVStdHighScore Entry(const std::string& name, uint32_t score, int32_t difficulty = 1,
                              int32_t timeLimit = 0) {
    CVStdHighScore e;
    e.name = name;
    e.score = score;
    e.difficulty = difficulty;
    e.timeLimit = timeLimit;
    e.boardsReached = 3;
    return e;
  }
  // Writes a table file for `title` with the given entries, in the game's own format.
  void WriteTable(const std::string& title, const std::vector<CVStdHighScore>& entries) {
    ZGHighScoreTable table;
    for (const CVStdHighScore& e : entries) table.Insert(e, false);
    ASSERT_TRUE(table.Save(ScorePath(title)));
  }
  ZGHighScoreTable ReadTable(const std::string& title) {
    ZGHighScoreTable table;
    CVStdHighScore prototype;
    table.Load(ScorePath(title), prototype);
    return table;
  }
  // Ends a one-player game of the selected set with `score`, as the game scene does: the
  // play engine records the result for the high-score scene.
  void EndGame(const std::string& player, uint32_t score) {
    state_.session.players.assign(1, CVPlayerState{});
    state_.session.players[0].name = player;
    CVPlayDevices devices;
    devices.highScores = &state_.highScores;
    CVGameplay engine(state_.session, state_.boardSets, state_.random, devices);
    ASSERT_TRUE(engine.NewGame(false));
    engine.SetScore(score);
    engine.RecordResult();
  }
  // Makes the high-score scene current and runs its first frame.
  CVEntityHighScoreScene& OpenHighScores() {
    scene_ = registry_->Create<ZGEntity2DScene>({"CVHighScore", "highscores"}, kKindScene);
    EXPECT_NE(scene_, nullptr);
    Frame();
    return HighScores();
  }
  CVEntityHighScoreScene& HighScores() { return dynamic_cast<CVEntityHighScoreScene&>(*scene_); }
  CVEntityHighScoreSceneType& Type() {
    return dynamic_cast<CVEntityHighScoreSceneType&>(*scene_->GetType());
  }
  void Frame(float ms = 10.0f) {
    scene_->Think(ms);
    scene_->Draw();
  }
  // The hosted scene of the open name dialog, null when none is open.
  ZGEntityHighScoreInputScene* NameDialog() {
    for (size_t i = 0; i < scene_->OpenDialogCount(); ++i)
      if (auto* box = dynamic_cast<ZGEntityDialogScene*>(scene_->OpenDialog(i)))
        if (auto* input = dynamic_cast<ZGEntityHighScoreInputScene*>(box->GetScene())) return input;
    return nullptr;
  }
  // Keys as the frame loop hands them on: characters as sign-extended bytes.
  void Type(const std::string& text) {
    for (char c : text) scene_->KeyPress(static_cast<signed char>(c));
  }
  void Key(int32_t key) { scene_->KeyPress(key); }
  // A click in the middle of a placed element.
  void ClickOn(ZGSceneEntry* entry) {
    ASSERT_TRUE(entry && entry->instance);
    ZGRect r;
    entry->instance->GetRect(r);
    const ZGPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    scene_->MouseDown(p, kMouseButtonLeft);
    scene_->MouseUp(p, kMouseButtonLeft);
  }
  void ClickAt(ZGPoint p) {
    scene_->MouseDown(p, kMouseButtonLeft);
    scene_->MouseUp(p, kMouseButtonLeft);
  }
  // With CORVENT_SHOTS_DIR set, the frame as a player would see it goes there as a PNG
  // (pictures to look at, not to assert on).
  void KeepShot(const std::string& name) {
    const char* dir = std::getenv("CORVENT_SHOTS_DIR");
    if (!dir || !*dir) return;
    screen_.Repaint();
    scene_->Draw();
    ZGLockInfo info;
    if (!screen_.Lock(info)) return;
    EXPECT_TRUE(WriteScreenshot(std::string(dir) + "/" + name, info));
    screen_.Unlock();
  }
  std::string TextOf(ZGSceneEntry* entry) {
    std::string text;
    if (entry && entry->instance) entry->instance->GetString(kPropGetText, text);
    return text;
  }
  std::string Row(int row) { return TextOf(Type().names[static_cast<size_t>(row)]); }
  std::string ListSelection() {
    std::string text;
    Type().boardList->instance->GetString(kPropListSelect, text);
    return text;
  }

  fs::path folder_;
  FolderStore store_;
  ZGFileSystem files_;
  ZGMemoryScreen2D screen_;
  ZGResourceCache cache_{&screen_, &files_, nullptr};
  ShippedInput input_;
  RecordingGame game_;
  CVGameState state_;
  std::unique_ptr<ZGEntityRegistry> registry_;
  std::unique_ptr<ZGEntity2DScene> scene_;
};

}  // namespace scorescreens
