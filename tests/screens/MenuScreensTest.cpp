// The main and settings menus built from the shipped definitions over a memory screen: what
// each button and key does to the game, the settings and the sound.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ZGGame.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/CVMainMenuScene.h"
#include "screens/CVSettingsMenuScene.h"
#include "screens/MenuScreens.h"
#include "settings/CVSettings.h"
#include "sound/ZGSoundManager.h"
#include "support/EmptySettingsStore.h"
#include "support/ShippedData.h"

namespace {

// Records what the menus ask of the game.
class RecordingGame : public ZGGame {
 public:
  int StartGame() override { return 1; }
  // No frame loop runs here; the tests advance time themselves by calling Think on the open scene.
  void DoFrame(ZGGameEventQueue&) override {}
  // Each request is flattened to "class/type/transition", so a test compares the scene, its order
  // and its transition in one string, for example "CVMainMenu/mainmenu/-1".
  void QueueScene(const std::string& className, const std::string& typeName,
                  int32_t transition) override {
    queued.push_back(className + "/" + typeName + "/" + std::to_string(transition));
  }
  // This object is also the registry's input service (see SetUp), so writing mouse_ moves the
  // pointer without posting any event.
  void MoveMouse(ZGPoint p) { mouse_ = p; }
  const ZGGameEventQueue& Posted() const { return posted_; }
  // Clears the quit flag so that one game object can serve several cases that each end in
  // quitting.
  void Resume() { quit_ = false; }
  std::vector<std::string> queued;
};

// Logs the sound calls in the order they come, which lets a test check both what was called and in
// which order. Nothing is played, and StopSong reports success.
class RecordingSound : public ZGSilentSoundManager {
 public:
  bool StopSong() override {
    log.push_back("stop song");
    return true;
  }
  void SetSoundEnabled(bool on) override { log.push_back(on ? "sound on" : "sound off"); }
  // The volume is logged as a whole percentage with the fraction cut off, so 0.25 becomes "volume
  // 25".
  void SetVolume(float v) override { log.push_back("volume " + std::to_string(int(v * 100))); }
  void SetStereoReversed(bool on) override { log.push_back(on ? "reversed" : "normal"); }
  std::vector<std::string> log;
};

// Counts saves of the settings by watching a single key. A save may write many integers, but only
// "Full Screen" raises the counter, so saving the record counts once and not once for each value.
class CountingStore : public EmptySettingsStore {
 public:
  int SetInt(const std::string& name, int32_t) override {
    if (name == "Full Screen") ++saves;
    return 1;
  }
  int saves = 0;
};

// Builds the shipped menu definitions in a registry whose game, sound, settings and store are the
// fixture's own members. GoogleTest makes a new fixture for each test, so state is fresh between
// tests but carries over between the cases of a loop and between two Open calls within one test.
class MenuScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data = std::filesystem::path(CORVENT_BINARY_DIR) / "data";
    // Skipping here returns from SetUp before anything is built and the test body does not run.
    // TearDown still does, which is harmless because both pointers are then null.
    if (!std::filesystem::exists(data / "common.zga")) GTEST_SKIP() << "no data folder";
    MountShippedData(files_, data);
    ZGScreenDescription description;
    screen_.Create(description, "Corvent");
    ZGEntityServices services;
    services.screen = &screen_;
    services.resourceCache = &cache_;
    services.fileSystem = &files_;
    services.soundManager = &sound_;
    // The recording game doubles as the input source, which is how MoveMouse reaches the scenes.
    services.input = &game_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
    CVMenuServices menu;
    menu.game = &game_;
    menu.settings = &settings_;
    menu.store = &store_;
    menu.sound = &sound_;
    // Addresses are collected instead of being opened, and the 1 returned tells the menu that the
    // call succeeded.
    menu.openAddress = [this](const std::string& address) {
      opened_.push_back(address);
      return 1;
    };
    // The menu classes are registered along with the GUI prototypes before LoadDefinitions runs,
    // the same order the lobby fixture uses.
    RegisterMenuScreens(*registry_, menu);
    registry_->LoadDefinitions();
  }
  void TearDown() override {
    // The scene was created by the registry and goes first. The members are declared in the order
    // that gives the same result if they are destroyed without this.
    scene_.reset();
    registry_.reset();
  }

  // Creates the scene, parks the pointer outside the screen so that no element starts out under
  // it, and runs one frame. The result is null when creation fails or the scene is not a T. The
  // fixture owns the scene, and a second Open destroys the previous one, so older scene pointers
  // must not be used afterwards.
  template <class T>
  T* Open(const char* className, const char* typeName) {
    scene_ = registry_->Create<ZGEntity2DScene>({className, typeName}, kKindScene);
    game_.MoveMouse({-50, -50});
    if (scene_) scene_->Think(10.0f);
    return dynamic_cast<T*>(scene_.get());
  }
  // A click in the middle of an entry's element, as the frame loop delivers it.
  void Click(ZGSceneEntry* entry) {
    // A failed assertion in this helper returns from the helper only; the calling test goes on
    // with its next line.
    ASSERT_TRUE(entry && entry->instance);
    ZGRect r;
    entry->instance->GetRect(r);
    const ZGPoint middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    game_.MoveMouse(middle);
    // The frame before the release lets the scene see the pointer at its new place. The frame
    // after it lets the toggles catch up, since tests read their state straight after a click.
    scene_->Think(10.0f);
    scene_->MouseUp(middle, kMouseButtonLeft);
    scene_->Think(10.0f);
  }

  ZGFileSystem files_;
  ZGMemoryScreen2D screen_;
  RecordingSound sound_;
  // The cache takes the addresses of screen_ and files_, so it is declared after them and
  // destroyed before them. It gets no sound manager, although the registry's services do.
  ZGResourceCache cache_{&screen_, &files_, nullptr};
  RecordingGame game_;
  CVSettings settings_;
  CountingStore store_;
  std::vector<std::string> opened_;
  std::unique_ptr<ZGEntityRegistry> registry_;
  std::unique_ptr<ZGEntity2DScene> scene_;
};

TEST_F(MenuScreensTest, MainMenuShowsTheVersionAndHasEveryButton) {
  auto* menu = Open<CVEntityMainMenuScene>("CVMainMenu", "mainmenu");
  ASSERT_NE(menu, nullptr);
  auto* type = static_cast<CVEntityMainMenuSceneType*>(menu->GetType());
  for (ZGSceneEntry* e : {type->quit, type->webPage, type->settings, type->standardGame,
                          type->networkGame, type->versionText})
    ASSERT_NE(e->instance, nullptr) << e->ref.className << "," << e->ref.typeName;
  std::string text;
  type->versionText->instance->GetString(kPropGetText, text);
  // The same number as `corvent --version` and the package.
  EXPECT_EQ(text, std::string("Ver: ") + CORVENT_TEST_PROJECT_VERSION);
}

TEST_F(MenuScreensTest, MainMenuButtonsQueueTheirScenesWithTheMenusTransition) {
  // The buttons are pointers to members because the scene type holding them is only reached after
  // Open, once per case.
  const struct {
    ZGSceneEntry* CVEntityMainMenuSceneType::*button;
    const char* queued;
  } cases[] = {
      {&CVEntityMainMenuSceneType::settings, "CVSettingsMenu/settingsmenu/-1"},
      {&CVEntityMainMenuSceneType::standardGame, "CVStdGameMenu/stdgamemenu/-1"},
      {&CVEntityMainMenuSceneType::networkGame, "CVNetLobby/CVNetLobby/-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queued);
    // The game is shared by all cases, so requests of the previous one must go before the exact
    // comparison below.
    game_.queued.clear();
    auto* menu = Open<CVEntityMainMenuScene>("CVMainMenu", "mainmenu");
    ASSERT_NE(menu, nullptr);
    Click(static_cast<CVEntityMainMenuSceneType*>(menu->GetType())->*c.button);
    EXPECT_EQ(game_.queued, std::vector<std::string>{c.queued});
    EXPECT_FALSE(game_.IsQuitting());
  }
}

TEST_F(MenuScreensTest, QuitEndsTheGame) {
  auto* menu = Open<CVEntityMainMenuScene>("CVMainMenu", "mainmenu");
  ASSERT_NE(menu, nullptr);
  Click(static_cast<CVEntityMainMenuSceneType*>(menu->GetType())->quit);
  EXPECT_TRUE(game_.IsQuitting());
  EXPECT_TRUE(game_.queued.empty());
}

TEST_F(MenuScreensTest, EscapeInTheMainMenuQuits) {
  auto* menu = Open<CVEntityMainMenuScene>("CVMainMenu", "mainmenu");
  ASSERT_NE(menu, nullptr);
  // A key the menu does not use returns 0 and changes nothing; Escape returns 1 as handled.
  EXPECT_EQ(menu->KeyPress('a'), 0);
  EXPECT_FALSE(game_.IsQuitting());
  EXPECT_EQ(menu->KeyPress(kGuiKeyEscape), 1);
  EXPECT_TRUE(game_.IsQuitting());
}

// A refused address is dropped silently: nothing is opened, yet the click still quits the game.
TEST_F(MenuScreensTest, WebPageOpensOnlyWebAddressesAndThenQuits) {
  const struct {
    const char* setting;
    bool opened;
  } cases[] = {{kDefaultWebPage, true},
               {"http://example.org/corvent", true},
               {"file:///etc/passwd", false},
               {"--help", false},
               {"https://example.org/a b", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    opened_.clear();
    game_.queued.clear();
    settings_.webPage = c.setting;
    // The previous case left the game quitting, which would make the check at the end of this one
    // pass without the click doing anything.
    game_.Resume();
    auto* menu = Open<CVEntityMainMenuScene>("CVMainMenu", "mainmenu");
    ASSERT_NE(menu, nullptr);
    Click(static_cast<CVEntityMainMenuSceneType*>(menu->GetType())->webPage);
    EXPECT_EQ(opened_, c.opened ? std::vector<std::string>{c.setting} : std::vector<std::string>{});
    EXPECT_TRUE(game_.IsQuitting());
  }
}

TEST_F(MenuScreensTest, SettingsTogglesShowTheSettingsOnTheirNextFrame) {
  auto* menu = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
  ASSERT_NE(menu, nullptr);
  auto* type = static_cast<CVEntitySettingsMenuSceneType*>(menu->GetType());
  // The values change after Open has already run a frame, so the toggles can only show them by
  // reading the settings again in the next Think.
  settings_.musicOff = 1;
  settings_.soundLevel = 2;
  settings_.stereoReversed = 1;
  settings_.fullScreen = 0;
  settings_.backgroundMode = 2;
  menu->Think(10.0f);
  const std::pair<ZGSceneEntry*, uint32_t> expected[] = {{type->music, 1},
                                                         {type->sound, 2},
                                                         {type->stereo, 1},
                                                         {type->display, 0},
                                                         {type->background, 2}};
  for (const auto& [toggle, state] : expected) {
    ASSERT_NE(toggle->instance, nullptr) << toggle->ref.typeName;
    // 99 is no valid state, so a toggle that leaves the output untouched fails the comparison.
    uint32_t shown = 99;
    toggle->instance->GetUInt(kPropToggleState, shown);
    EXPECT_EQ(shown, state) << toggle->ref.typeName;
  }
}

TEST_F(MenuScreensTest, SettingsTogglesChangeTheSettingsAndTheSound) {
  auto* menu = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
  ASSERT_NE(menu, nullptr);
  auto* type = static_cast<CVEntitySettingsMenuSceneType*>(menu->GetType());

  settings_.musicOff = 0;
  menu->Think(10.0f);
  Click(type->music);
  EXPECT_EQ(settings_.musicOff, 1);
  EXPECT_EQ(sound_.log, std::vector<std::string>{"stop song"});

  // Sound from the top level wraps to 0: silence and no song; then 1 is a quarter volume and
  // no song starts by itself.
  sound_.log.clear();
  // Level 4 is the top of the range 0 to 4, so the click steps to 0. From there the next click
  // gives level 1, logged as 25 percent.
  settings_.soundLevel = 4;
  menu->Think(10.0f);
  Click(type->sound);
  EXPECT_EQ(settings_.soundLevel, 0);
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"sound off", "stop song"}));
  sound_.log.clear();
  Click(type->sound);
  EXPECT_EQ(settings_.soundLevel, 1);
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"sound on", "volume 25"}));

  sound_.log.clear();
  settings_.stereoReversed = 0;
  menu->Think(10.0f);
  Click(type->stereo);
  EXPECT_EQ(settings_.stereoReversed, 1);
  EXPECT_EQ(sound_.log, std::vector<std::string>{"reversed"});

  // The background has modes 0 to 2, so a click on 2 wraps to 0.
  settings_.backgroundMode = 2;
  menu->Think(10.0f);
  Click(type->background);
  EXPECT_EQ(settings_.backgroundMode, 0);
  EXPECT_EQ(store_.saves, 0) << "toggles change the record, not the file";
}

TEST_F(MenuScreensTest, SubmitScoresIsOffUntilClickedAndItsLineNamesTheServer) {
  settings_.scoreServer = "scores.example.org:9000";
  auto* menu = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
  ASSERT_NE(menu, nullptr);
  auto* type = static_cast<CVEntitySettingsMenuSceneType*>(menu->GetType());
  ASSERT_NE(type->submitScoresNote->instance, nullptr);
  std::string note;
  type->submitScoresNote->instance->GetString(kPropGetText, note);
  EXPECT_EQ(note,
            "Sends the replay of each finished game and the name you enter to the score server "
            "scores.example.org:9000");
  // Without a port of its own the address takes the "Score Port".
  settings_.scoreServer = "scores.example.org";
  // The first address carried its own port 9000 and was shown unchanged. This one has none, so 81
  // is appended. The address holds no blank, which is why the text after the note's last space is
  // the whole of it.
  settings_.scorePort = 81;
  auto* again = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
  ASSERT_NE(again, nullptr);
  type = static_cast<CVEntitySettingsMenuSceneType*>(again->GetType());
  type->submitScoresNote->instance->GetString(kPropGetText, note);
  EXPECT_EQ(note.substr(note.rfind(' ') + 1), "scores.example.org:81");
  // The second Open destroyed the first scene, so menu has to point to the new one before Think is
  // called through it.
  menu = again;
  EXPECT_EQ(settings_.submitScores, 0);
  menu->Think(10.0f);
  Click(type->submitScores);
  EXPECT_EQ(settings_.submitScores, 1);
  Click(type->submitScores);
  EXPECT_EQ(settings_.submitScores, 0);
  // Long addresses are shortened to 40 characters: of the 60 given, 37 stay and three dots follow.
  EXPECT_EQ(SubmitScoresNote(std::string(60, 'h')),
            "Sends the replay of each finished game and the name you enter to the score server " +
                std::string(37, 'h') + "...");
}

TEST_F(MenuScreensTest, DisplayPostsTheFullScreenKeyForTheFrameLoop) {
  auto* menu = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
  ASSERT_NE(menu, nullptr);
  settings_.fullScreen = 0;
  Click(static_cast<CVEntitySettingsMenuSceneType*>(menu->GetType())->display);
  EXPECT_EQ(settings_.fullScreen, 0) << "the frame loop flips it once the switch worked";
  // Click sets the mouse position directly and posts nothing, so the key event is the only entry
  // expected in the queue.
  ASSERT_EQ(game_.Posted().size(), 1u);
  EXPECT_EQ(game_.Posted().front().type, kEventKey);
  EXPECT_EQ(game_.Posted().front().value, static_cast<uint32_t>(kKeyF1 + 6));
}

// Both ways back to the main menu save exactly once, while going on to the standard game leaves
// the store untouched. The Escape case has no button; its null member pointer is never followed
// because the escape flag selects KeyPress instead.
TEST_F(MenuScreensTest, BackAndEscapeSaveAndReturnWhileStandardGameDoesNotSave) {
  const struct {
    const char* name;
    bool escape;
    ZGSceneEntry* CVEntitySettingsMenuSceneType::*button;
    int saves;
    const char* queued;
  } cases[] = {
      {"Back", false, &CVEntitySettingsMenuSceneType::back, 1, "CVMainMenu/mainmenu/-1"},
      {"Escape", true, nullptr, 1, "CVMainMenu/mainmenu/-1"},
      {"StandardGame", false, &CVEntitySettingsMenuSceneType::standardGame, 0,
       "CVStdGameMenu/stdgamemenu/-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_.saves = 0;
    game_.queued.clear();
    auto* menu = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
    ASSERT_NE(menu, nullptr);
    if (c.escape)
      EXPECT_EQ(menu->KeyPress(kGuiKeyEscape), 1);
    else
      Click(static_cast<CVEntitySettingsMenuSceneType*>(menu->GetType())->*c.button);
    EXPECT_EQ(store_.saves, c.saves);
    EXPECT_EQ(game_.queued, std::vector<std::string>{c.queued});
  }
}

// The scheme is matched without regard to case and must stand at the very start, something must
// follow it, and a blank or line break anywhere refuses the address.
TEST(WebAddress, OnlyHttpAndHttpsWithoutBlanksAreOpened) {
  EXPECT_TRUE(IsWebAddress("https://corvent.example.org/"));
  EXPECT_TRUE(IsWebAddress("HTTP://example.org"));
  EXPECT_FALSE(IsWebAddress("https://"));
  EXPECT_FALSE(IsWebAddress("ftp://example.org"));
  EXPECT_FALSE(IsWebAddress("/usr/bin/xterm"));
  EXPECT_FALSE(IsWebAddress("-x https://example.org"));
  EXPECT_FALSE(IsWebAddress("https://example.org/\n"));
  EXPECT_FALSE(IsWebAddress(""));
}

}  // namespace

namespace {

TEST_F(MenuScreensTest, SteeringToggleShowsAndCyclesMouseKeysAndGamepad) {
  auto* menu = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
  ASSERT_NE(menu, nullptr);
  auto* type = static_cast<CVEntitySettingsMenuSceneType*>(menu->GetType());
  ASSERT_NE(type->steering, nullptr);
  ASSERT_NE(type->steering->instance, nullptr);
  // Reads the state the toggle displays, not the setting, so the two can be checked separately. It
  // starts from 99 to expose a read that sets nothing.
  auto shown = [&] {
    uint32_t state = 99;
    type->steering->instance->GetUInt(kPropToggleState, state);
    return state;
  };
  EXPECT_EQ(settings_.steering, 0) << "the mouse is the default";
  EXPECT_EQ(shown(), 0u);
  // Changing the record alone is not enough; the toggle follows on the next frame.
  settings_.steering = 2;
  menu->Think(10.0f);
  EXPECT_EQ(shown(), 2u);
  // Gamepad wraps to Mouse, then Keys, then Gamepad again.
  for (int32_t expected : {0, 1, 2}) {
    Click(type->steering);
    EXPECT_EQ(settings_.steering, expected);
    EXPECT_EQ(shown(), static_cast<uint32_t>(expected));
  }
  EXPECT_EQ(store_.saves, 0) << "the toggle changes the record; Back saves it";
  EXPECT_TRUE(sound_.log.empty());
}

// The setting holds a count while the toggle shows the index of a choice. The checks below fix 10,
// 25 and 50 as indexes 0 to 2, and 250 and 500 as 4 and 5.
TEST_F(MenuScreensTest, ReplaysKeptIsAToggleThatCyclesItsChoices) {
  auto* menu = Open<CVEntitySettingsMenuScene>("CVSettingsMenu", "settingsmenu");
  ASSERT_NE(menu, nullptr);
  auto* type = static_cast<CVEntitySettingsMenuSceneType*>(menu->GetType());
  ASSERT_NE(type->replaysKept, nullptr);
  ASSERT_NE(type->replaysKept->instance, nullptr);
  auto shown = [&] {
    uint32_t state = 99;
    type->replaysKept->instance->GetUInt(kPropToggleState, state);
    return state;
  };
  EXPECT_EQ(settings_.replaysKept, 50);
  EXPECT_EQ(shown(), 2u) << "50 is the third choice";
  // A number between the choices shows the next larger one; one above them all the last.
  const std::pair<int32_t, uint32_t> between[] = {{1, 0}, {30, 2}, {101, 4}, {9000, 5}};
  for (const auto& [kept, state] : between) {
    settings_.replaysKept = kept;
    menu->Think(10.0f);
    EXPECT_EQ(shown(), state) << kept;
  }
  // Starting at 250, the first click reaches the last choice, 500, and the second wraps to 10.
  settings_.replaysKept = 250;
  menu->Think(10.0f);
  for (int32_t expected : {500, 10, 25, 50}) {
    Click(type->replaysKept);
    EXPECT_EQ(settings_.replaysKept, expected);
  }
  EXPECT_EQ(store_.saves, 0) << "the toggle changes the record; Back saves it";
}

// Loading accepts 1 to 10000, both ends included. A stored number outside that range gives the
// default of 50.
TEST(ReplaysKeptSetting, IsStoredWithItsRange) {
  CVSettings settings;
  EXPECT_EQ(settings.replaysKept, 50);
  class OneValue : public EmptySettingsStore {
   public:
    explicit OneValue(int32_t v) : v_(v) {}
    int GetInt(const std::string& name, int32_t& out) override {
      // Returning 0 reports every other setting as not stored, so only the value under test comes
      // from the store.
      if (name != "Replays Kept") return 0;
      out = v_;
      return 1;
    }
    int32_t v_;
  };
  const std::pair<int32_t, int32_t> cases[] = {
      {250, 250}, {1, 1}, {10000, 10000}, {0, 50}, {10001, 50}};
  for (const auto& [stored, loaded] : cases) {
    OneValue store(stored);
    CVSettings s;
    // 7 is neither the default nor a stored value, so a result of 50 shows that Load put the
    // default back instead of leaving the field alone.
    s.replaysKept = 7;
    s.Load(store);
    EXPECT_EQ(s.replaysKept, loaded) << stored;
  }
}

}  // namespace
