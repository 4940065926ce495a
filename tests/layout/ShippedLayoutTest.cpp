// The layout check over every shipped screen and dialog, made from the shipped
// definitions with the longest texts they can show (32-character names, the longest set
// title, "Impossible", "30 min."): no text leaves its area or its dialog's frame, and no
// two visible elements overlap unless the definition layers them (layout/LayoutRules.h).
// It prints every screen it walked with the number of elements it measured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "CVAutoplayData.h"
#include "base/Systems.h"
#include "engine/ZGGame.h"
#include "entity/ZGEntityRegistry.h"
#include "game/CVGame.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplayNet.h"
#include "gameplay/CVPlayObject.h"
#include "gameplay/CVStdHighScore.h"
#include "gameplay/ReplayRecorder.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gfx/Screenshot.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntity2DGUIText.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGGuiPrototypes.h"
#include "layout/LayoutRules.h"
#include "screens/CVEntityNetGameScene.h"
#include "screens/CVReplayScene.h"
#include "screens/CVStdGameScene.h"
#include "screens/ScreenPrototypes.h"
#include "settings/CVSettings.h"
#include "support/EmptySettingsStore.h"

namespace {

// Builds the shipped screens and dialogs off screen, measures what their elements cover, and
// reports layout faults as test failures. The fixture's SetUp mounts the data, fills settings,
// session and score table with wide values, points Systems() at its own members and creates the
// registry the scenes come from. A test creates a scene, runs a few Think and Draw steps so its
// contents are in place, then has Boxes turn the visible entries into rectangles through Covered
// and passes them to LayoutFaults. Faults are gathered as strings and raised at the end of the
// test, so one bad screen does not hide the next. input_ holds a bare pointer to the scene being
// measured, which has to be cleared before that scene is destroyed.
const std::string kLongName = "Maximilian-Alexander Wellington";  // 32 characters with the
                                                                  // space below
class StillGame : public ZGGame {
 public:
  int StartGame() override { return 1; }
  void DoFrame(ZGGameEventQueue&) override {}
  // Requests for another scene are dropped, so nothing can swap the screen while it is being
  // measured.
  void QueueScene(const std::string&, const std::string&, int32_t) override {}
};

// Settings kept in memory; the data folders are the test's temporary folder.
class TempFolderStore : public EmptySettingsStore {
 public:
  // The argument is ignored: both kinds of data land in the one temporary folder. `folder` is kept
  // without its closing slash, which is added here, and has to be set before anything asks for a
  // path.
  std::string GetUserDataFolder(const std::string&) override { return folder + "/"; }
  std::string GetCommonDataFolder(const std::string&) override { return folder + "/"; }
  std::string folder;
};

struct StillInput : ZGFrameInput {
  // Outside the 640 by 480 screen, so the pointer rests on no element and no hover state alters
  // what is measured.
  ZGPoint GetMousePosition() const override { return {-100, -100}; }
  bool IsLeftButtonHeld() const override { return false; }
  ZGEntityBase* GetCurrentEntityScene() const override { return scene; }
  // Not owned. Whoever sets it clears it before the scene goes.
  ZGEntityBase* scene = nullptr;
};

constexpr int32_t kCellPadTop = 2, kCellPadBottom = 3;

// Gives a fault line a name that can be found in the definition. Types whose name starts with
// "Anon" do not tell elements apart, so the entry's position stands in, as in "Class@10,20".
std::string NameOf(const ZGSceneEntry& entry) {
  const std::string& type = entry.ref.typeName;
  if (type.rfind("Anon", 0) != 0) return entry.ref.className + "," + type;
  return entry.ref.className + "@" + std::to_string(entry.x) + "," + std::to_string(entry.y);
}

// What an element covers on the screen once drawn; false when it shows nothing.
bool Covered(ZGEntity2DGUIElement& element, LayoutBox& box) {
  // Texts are measured from their font and justification rather than by GetRect, since the check
  // is about the letters drawn and not the space set aside for them.
  if (auto* text = dynamic_cast<ZGEntity2DGUIText*>(&element)) {
    ZGEntity2DGUIFont* font = text->GetFont();
    auto* type = dynamic_cast<ZGEntity2DGUITextType*>(text->GetType());
    if (!font || !type || text->GetText().empty()) return false;
    std::vector<std::string> lines = text->GetLines();
    // Without a wrap width the text counts as one line, whatever GetLines returned.
    const bool wrapped = type->wrapWidth > 0 && !lines.empty();
    if (!wrapped) lines = {text->GetText()};
    const ZGPoint at = text->GetPosition();
    const int32_t j = text->GetJustification();
    box.text = true;
    // ZGRect is ordered left, right, top, bottom. Left starts at the largest value and right at
    // the smallest, so the first line measured replaces both.
    box.rect = {INT32_MAX, INT32_MIN, at.y, 0};
    for (const std::string& line : lines) {
      // The start is asked for per line, because centred or right-justified lines of different
      // lengths begin at different places; the box spans the widest reach of them.
      const int32_t left = font->StartX(line, at.x, j);
      box.rect.left = std::min(box.rect.left, left);
      box.rect.right = std::max(box.rect.right, left + font->TextWidth(line));
    }
    const auto count = static_cast<int32_t>(lines.size());
    // Wrapped lines are spaced 2 apart with no gap after the last: three lines of height 14 give 3
    // * 16 - 2 = 46.
    box.rect.bottom = at.y + (wrapped ? count * (font->LineHeight() + 2) - 2 : font->LineHeight());
    // A glyph cell has blank rows above and below the letters (shadow room, line gap).
    box.rect.top += kCellPadTop;
    box.rect.bottom -= kCellPadBottom;
    // The text's own area is counted in characters, from the wrap width or else the window size.
    // Zero leaves `area` empty, and LayoutFaults then skips that check.
    const int32_t chars = wrapped ? type->wrapWidth : type->windowSize;
    if (chars > 0) {
      const int32_t w = chars * font->Advance();
      // The area hangs from the anchor as the text does. Ten characters of advance 10 at x 320
      // give 320 to 420, centred 270 to 370, right-justified 220 to 320.
      const int32_t left = j == kJustifyRight    ? at.x - w
                           : j == kJustifyCentre ? at.x - w / 2
                                                 : at.x;
      // Top and bottom are far outside the screen, so only the width is really checked, while the
      // rectangle still does not count as empty.
      box.area = {left, left + w, -100000, 100000};
    }
    return box.rect.left < box.rect.right;
  }
  ZGRect r;
  element.GetRect(r);
  // A list box covers more than its own rectangle: a margin around it and, on the right, the
  // column of its arrows. With an arrow 16 wide, 100 to 300 becomes 95 to 323; without an up arrow
  // the extra width is 0.
  if (auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(&element)) {
    int32_t aw = 0;
    if (list->UpArrow()) list->UpArrow()->GetInt(kPropImageWidth, aw);
    r = {r.left - 5, r.right + 7 + aw, r.top - 5, r.bottom + 1};
  }
  box.rect = r;
  return !r.IsEmpty();
}

// Holds the objects that Systems() and the registry's services point to, so they live as long as
// the test that uses them.
class ShippedLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Without the data the tests are skipped. TearDown still runs then, with folder_ empty and
    // nothing to remove.
    if (!data_.Mount(CORVENT_BINARY_DIR "/data", error)) GTEST_SKIP() << error;
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ =
        std::filesystem::temp_directory_path() / ("corvent-layout-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    store_.folder = folder_.string();
    settings_.player1Name = settings_.player2Name = settings_.player3Name = settings_.player4Name =
        kLongName;
    settings_.difficulty = 3;
    settings_.timeLimit = 5;
    // A game of the set with the longest title, by a player with the longest name.
    std::string longest;
    size_t longestIndex = 0;
    // On equal lengths the first set wins. With no sets at all the index stays 0 and no set is
    // prepared.
    for (size_t i = 0; i < data_.Sets().size(); ++i)
      if (data_.Sets()[i]->title.size() > longest.size())
        longest = data_.Sets()[i]->title, longestIndex = i;
    if (!longest.empty()) data_.PrepareSet(longest, error);
    // The sets change owner here, so PrepareSet has to come first. Their order is kept, which is
    // why the index found above still fits state_.boardSets.
    state_.boardSets = std::move(data_.Sets());
    longestSet_ = static_cast<int32_t>(longestIndex);
    // Its score table full of the widest entries.
    state_.highScores.store = &store_;
    ZGHighScoreTable table;
    // Ten entries with the same long name and an eight-digit score, so each row of the table is as
    // wide as the others.
    for (int i = 0; i < 10; ++i) {
      CVStdHighScore e;
      e.name = kLongName;
      e.score = 99999999;
      e.boardsReached = 128;
      e.difficulty = 3;
      e.timeLimit = 5;
      e.randomBoards = e.repeatBoards = 1;
      table.Insert(e, false);
    }
    // Saved under the set's own file name in the folder that store_ hands out. A failed save is
    // reported but does not stop the setup.
    EXPECT_TRUE(table.Save(store_.folder + "/" + ScoreFileBaseName(longest))) << longest;
    state_.session.options.difficulty = 3;
    state_.session.options.timeLimit = 5;
    state_.session.players.assign(1, CVPlayerState{});
    state_.session.players[0].name = kLongName;
    // These are plain pointers to the fixture's members, set before the registry exists and taken
    // back by ResetSystems in TearDown.
    Systems().game = &game_;
    Systems().settings = &settings_;
    Systems().settingsManager = &store_;
    Systems().gameState = &state_;
    Systems().lobbyCallback = &engine_;
    Systems().playMedia = data_.Devices().media;
    Systems().screen = &data_.Screen();
    ZGEntityServices services;
    services.screen = &data_.Screen();
    services.resourceCache = &cache_;
    services.fileSystem = &data_.Files();
    services.input = &input_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
    RegisterScreenPrototypes(*registry_);
    registry_->LoadDefinitions();
  }
  void TearDown() override {
    // The registry goes first, while the Systems() pointers are still set, so that anything it
    // destroys can still reach them.
    registry_.reset();
    ResetSystems();
    // Taking an error code keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // Lets a scene settle, then measures its elements.
  std::vector<LayoutBox> Settle(ZGEntity2DScene& scene) {
    // The pointer stays set after the return, so the caller clears it once done with the scene.
    input_.scene = &scene;
    for (int i = 0; i < 5; ++i) {
      scene.Think(16.0f);
      scene.Draw();
    }
    return Boxes(scene);
  }
  // Every element's tool tip, shown as the pointer rests at the element's right end near
  // the screen's right edge: the tip stays on the screen and holds its whole text.
  static std::vector<std::string> ToolTipFaults(ZGEntity2DScene& scene) {
    std::vector<std::string> faults;
    ZGEntity2DSceneType* type = scene.SceneType();
    // A scene type without a tool tip text has nothing to check.
    ZGEntity2DGUIElement* tipText = type ? type->ToolTipText() : nullptr;
    if (!tipText) return faults;
    for (const auto& entry : type->Entries()) {
      if (!entry->instance || !entry->instance->IsVisible()) continue;
      auto* elementType = dynamic_cast<ZGEntity2DGUIElementType*>(entry->instance->GetType());
      const std::string tip = elementType ? elementType->toolTip : std::string();
      if (tip.empty()) continue;
      // Two pointer places are tried: 12 past the element's position, and x 630, ten short of the
      // right edge, where a tip that simply opened to the right would run off the screen.
      for (const int32_t x : {entry->instance->GetPosition().x + 12, 630}) {
        scene.ShowToolTip(entry->instance.get(), x, entry->instance->GetPosition().y + 24, tip);
        // Read after ShowToolTip, which sets the tip up for this text and pointer place.
        const ZGRect r = scene.ToolTipRect();
        LayoutBox text{"the text", {}, 0, true, {}};
        // The tip's text goes through the same measuring as other texts, into a fresh box for each
        // place tried.
        Covered(*tipText, text);
        // The last letter's cell, shadow and all, reaches past its advance.
        if (ZGEntity2DGUIFont* font = tipText->GetFont())
          text.rect.right += std::max(0, font->FontType()->charWidth - font->Advance());
        // A lone box has no partner to overlap, so LayoutFaults only tests whether the text stays
        // within the tip's rectangle.
        std::vector<LayoutBox> boxes = {text};
        for (const std::string& f : LayoutFaults(boxes, r, "its tool tip"))
          faults.push_back(NameOf(*entry) + " tool tip: " + f);
        // The tip has to keep 2 pixels clear of the screen's edges, not merely stay on it.
        if (!Inside(r, {2, 638, 2, 478}))
          faults.push_back(NameOf(*entry) + " tool tip leaves the screen");
      }
    }
    return faults;
  }
  // Makes the "ReplayWatch" entries visible and draws once more. True tells the caller that boxes
  // measured earlier lack these buttons and must be taken again.
  static bool ShowWatchButtons(ZGEntity2DScene& scene) {
    bool any = false;
    for (const auto& entry : scene.SceneType()->Entries())
      if (entry->instance && entry->ref.typeName == "ReplayWatch") {
        entry->instance->SetVisible(true);
        any = true;
      }
    if (any) scene.Draw();
    return any;
  }
  // CORVENT_SHOTS_DIR keeps a picture of each screen measured, for a look.
  void Keep(const std::string& name) {
    const char* dir = std::getenv("CORVENT_SHOTS_DIR");
    if (!dir) return;
    // Marks the whole screen as changed, so the presented picture is complete and not just the
    // parts drawn last.
    data_.Screen().AddDirtyRect({0, 640, 0, 480}, false);
    data_.Screen().BufferUpdate();
    WriteScreenshot((std::filesystem::path(dir) / ("layout-" + name + ".png")).string(),
                    data_.Screen().GetPresented());
  }
  // What the scene draws besides its elements: the frame-rate readout (F12) in the scene's
  // default font, and on a play field the row the paddle moves along.
  static void AddPlayAndFrameRate(ZGEntity2DScene& scene, std::vector<LayoutBox>& boxes) {
    if (ZGEntity2DGUIFont* font = scene.GetDefaultFont()) {
      const ZGPoint at = CVGame::kFrameRatePosition;
      // A six-character sample, measured in place of a live reading so that the result does not
      // vary with the speed of the run.
      const std::string shown = "100.00";
      boxes.push_back({"the frame rate",
                       {at.x, at.x + font->TextWidth(shown), at.y + kCellPadTop,
                        at.y + font->LineHeight() - kCellPadBottom},
                       kMaxPriority,
                       true,
                       {}});
    }
    // Stays null for scenes that are not a standard game, network game or replay, and for a replay
    // without a player; no paddle row is added then.
    CVGameplay* play = nullptr;
    if (auto* game = dynamic_cast<CVEntityStdGameScene*>(&scene)) play = game->Gameplay();
    if (auto* game = dynamic_cast<CVEntityNetGameScene*>(&scene)) play = game->Gameplay();
    if (auto* replay = dynamic_cast<CVEntityReplayScene*>(&scene))
      play = replay->Player() ? replay->Player()->Gameplay() : nullptr;
    if (!play) return;
    for (const CVPlayObject& o : play->Objects())
      if (o.kind == kObjPaddle && !o.dead) {
        // o.y is the paddle's middle: y 440 with height 20 gives a row from 430 to 450.
        const auto top = static_cast<int32_t>(o.y - o.height / 2);
        // The row spans the full width because the paddle may move anywhere along it. Being marked
        // as text, it gets no excuse from differing priorities; LayoutFaults accepts only a
        // non-text element that holds the whole row, such as a backdrop.
        boxes.push_back({"the paddle's row",
                         {0, 640, top, top + static_cast<int32_t>(o.height)},
                         -1,
                         true,
                         {}});  // nothing may lie on it
        // One living paddle is enough to fix the row.
        break;
      }
  }
  // The layout faults of a screen as it is now, named after `name`.
  void CheckScreen(ZGEntity2DScene& scene, const std::string& name,
                   std::vector<std::string>& faults) {
    // Measures the scene as it stands, so the caller settles it first. Boxes and picture are taken
    // before ToolTipFaults, which changes the scene by showing tips.
    std::vector<LayoutBox> boxes = Boxes(scene);
    Keep(name);
    AddPlayAndFrameRate(scene, boxes);
    for (const std::string& f : ToolTipFaults(scene)) faults.push_back(name + ": " + f);
    std::printf("layout %-24s %zu elements\n", name.c_str(), boxes.size());
    for (const std::string& f : LayoutFaults(boxes, {0, 640, 0, 480}, "the screen"))
      faults.push_back(name + ": " + f);
  }
  static std::vector<LayoutBox> Boxes(ZGEntity2DScene& scene) {
    std::vector<LayoutBox> boxes;
    ZGEntity2DSceneType* type = scene.SceneType();
    if (!type) return boxes;
    for (const auto& entry : type->Entries()) {
      // Entries without an instance and hidden ones cover nothing, so they can neither cause nor
      // suffer an overlap.
      if (!entry->instance || !entry->instance->IsVisible()) continue;
      LayoutBox box{NameOf(*entry), {}, entry->priority, false, {}};
      if (Covered(*entry->instance, box)) boxes.push_back(box);
    }
    return boxes;
  }

  CVAutoplayData data_;
  CVSettings settings_;
  TempFolderStore store_;
  // Index into state_.boardSets.
  int32_t longestSet_ = 0;
  std::filesystem::path folder_;
  CVGameState state_;
  StillGame game_;
  ZGLobbyCallback engine_;
  StillInput input_;
  // Built from data_ in the member initialiser, so data_ has to stay declared above it.
  ZGResourceCache cache_{&data_.Screen(), &data_.Files(), nullptr};
  std::unique_ptr<ZGEntityRegistry> registry_;
};

TEST_F(ShippedLayout, EveryScreenAndDialogKeepsItsElementsApart) {
  const std::pair<const char*, const char*> screens[] = {
      {"CVMainMenu", "mainmenu"},       {"CVSettingsMenu", "settingsmenu"},
      {"CVStdGameMenu", "stdgamemenu"}, {"CVHighScore", "highscores"},
      {"CVTextPage", "helprules"},      {"CVTextPage", "helpkeys"},
      {"CVTextPage", "helppowerups"},   {"CVTextPage", "helphotseat"},
      {"CVTextPage", "helpnetwork"},    {"CVTextPage", "helpplayers"},
      {"CVTextPage", "textpage"},       {"CVNetLobby", "CVNetLobby"},
      {"CVStdGame", "stdgame"},         {"CVEditor", "editor"},
  };
  const char* const dialogs[] = {
      "changelobbybox", "changeplayerbox", "chatmessagebox", "chatroombox",    "creategamebox",
      "createlobbybox", "createplayerbox", "findlobbybox",   "gameoptionsbox", "hotseatbox",
      "inputbox",       "netgamehelpbox",  "newsbox",        "scoreinputbox",  "noroombox",
      "editorsetbox",   "editoropenbox",
  };
  std::vector<std::string> faults;
  for (const auto& [className, typeName] : screens) {
    // Each screen starts on the set with the longest title (a menu may have chosen another).
    state_.session.options.selectedBoardSet = longestSet_;
    auto scene = registry_->Create<ZGEntity2DScene>({className, typeName}, kKindScene);
    if (!scene) {
      // Noted as a fault instead of ending the test, so the remaining screens are still checked.
      faults.push_back(std::string(typeName) + ": cannot be made");
      continue;
    }
    std::vector<LayoutBox> boxes = Settle(*scene);
    // Every row's "Watch" button, as for games with a replay.
    if (ShowWatchButtons(*scene)) boxes = Boxes(*scene);
    Keep(typeName);
    AddPlayAndFrameRate(*scene, boxes);
    for (const std::string& f : ToolTipFaults(*scene))
      faults.push_back(std::string(typeName) + ": " + f);
    std::printf("layout %-16s %zu elements\n", typeName, boxes.size());
    for (const std::string& f : LayoutFaults(boxes, {0, 640, 0, 480}, "the screen"))
      faults.push_back(std::string(typeName) + ": " + f);
    // The scene is destroyed at the end of this pass, and input_ must not keep pointing to it.
    input_.scene = nullptr;
  }
  // The dialogs, each over a plain scene.
  ZGDefinitionBlock host;
  // A scene type with no elements of its own, defined from memory, to carry the dialogs.
  const std::string text = "class 2DScene\ntype layouthost\n";
  host.LoadFromMemory(text.data(), text.size());
  registry_->DefineType(host, false);
  for (const char* typeName : dialogs) {
    auto owner = registry_->Create<ZGEntity2DScene>({"2DScene", "layouthost"}, kKindScene);
    auto box =
        registry_->Create<ZGEntityDialogScene>({"ZGDialogScene", typeName}, kKindDialogScene);
    if (!owner || !box || !box->GetScene()) {
      faults.push_back(std::string(typeName) + ": cannot be made");
      continue;
    }
    // Centred on the screen: a dialog of 400 by 300 goes to (120, 90).
    box->SetPosition({(640 - box->GetWidth()) / 2, (480 - box->GetHeight()) / 2});
    // AddDialog takes over `box`, which is empty afterwards. This pointer is good for as long as
    // `owner` lives.
    ZGEntityDialogScene* shown = box.get();
    owner->AddDialog(1, std::move(box), {}, nullptr, true);
    input_.scene = owner.get();
    // The same five steps as Settle, written out because the owner is what runs while the dialog's
    // inner scene is what gets measured.
    for (int i = 0; i < 5; ++i) {
      owner->Think(16.0f);
      owner->Draw();
    }
    ZGRect frame;
    shown->GetRect(frame);
    // Inside the border, below the title bar.
    const ZGPoint client = shown->ClientOffset();
    // For a frame of 120 to 520 by 90 to 390 and a client offset of 30 down, elements may use 124
    // to 516 across and 116 to 386 down.
    const ZGRect inside{frame.left + 4, frame.right - 4, frame.top + client.y - 4,
                        frame.bottom - 4};
    const std::vector<LayoutBox> boxes = Boxes(*shown->GetScene());
    Keep(typeName);
    std::printf("layout %-16s %zu elements\n", typeName, boxes.size());
    for (const std::string& f : LayoutFaults(boxes, inside, "the dialog's frame"))
      faults.push_back(std::string(typeName) + ": " + f);
    input_.scene = nullptr;
  }
  // Each fault becomes a non-fatal failure of its own, so one run lists them all.
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The network game screen with two players of the longest names, during the countdown and
// during play, and the replay screen playing a game of the set with the longest title.
TEST_F(ShippedLayout, TheNetworkGameAndReplayScreensKeepTheirElementsApart) {
  // As many characters as kLongName, but a different name.
  const std::string otherName = "Bartholomew-Fitzgerald Worthing";
  std::vector<std::string> faults;
  state_.session.options.selectedBoardSet = longestSet_;
  state_.session.players.assign(2, CVPlayerState{});
  state_.session.players[0].name = kLongName;
  state_.session.players[1].name = otherName;
  engine_.OpenRoom(CreateGuid(), "Room", "10.0.0.1", 25121);
  auto me = engine_.Room()->MakePlayer();
  me->id = 1;
  me->name = kLongName;
  // The room owns the player; the engine is given what AddPlayerKeepId returns. Ids are set by
  // hand beforehand, since these calls keep them.
  engine_.SetLocalPlayer(engine_.Room()->AddPlayerKeepId(std::move(me)));
  auto other = engine_.Room()->MakePlayer();
  other->id = 2;
  other->name = otherName;
  engine_.Room()->AddPlayerKeepId(std::move(other));
  auto record = engine_.CreateGameRecord();
  record->id = 5;
  engine_.Room()->AddGameKeepId(std::move(record));
  // The last argument matches the id of the record just added to the room.
  engine_.InitGame(2, 1, 5);
  ASSERT_NE(engine_.CurrentGame(), nullptr);
  {
    auto scene = registry_->Create<ZGEntity2DScene>({"CVNetGame", "netgame"}, kKindScene);
    ASSERT_NE(scene, nullptr);
    engine_.CurrentGame()->state = 2;  // the room said: start
    // Settle uses up only 5 * 16 = 80 of these 5000, so the countdown is still showing when the
    // screen is checked.
    engine_.StartCountdown() = 5000;
    Settle(*scene);
    CheckScreen(*scene, "netgame (countdown)", faults);
    // 60 * 100 = 6000 outlasts the 4920 left, which puts the second check about 1080 into play.
    for (int i = 0; i < 60; ++i) {  // the countdown, then play
      scene->Think(100.0f);
      scene->Draw();
    }
    Settle(*scene);
    CheckScreen(*scene, "netgame (playing)", faults);
    input_.scene = nullptr;
  }
  // The local player belongs to the room, so the engine lets go of it before the room is closed.
  engine_.SetLocalPlayer(nullptr);
  engine_.CloseRoom();

  // A replay of a game on that set, recorded as the game scene records one.
  state_.session.players.assign(1, CVPlayerState{});
  state_.session.players[0].name = kLongName;
  {
    // A copy, so the recorded game cannot alter the session the replay screen is opened with.
    CVGameSession session = state_.session;
    ZGRandom random;
    // The recorder is given the same seed below; with another one the replay would not follow the
    // game that was played.
    random.Seed(7);
    CVGameplay play(session, state_.boardSets, random);
    CVReplayRecorder recorder;
    recorder.BeginNewGame(session, *state_.boardSets[static_cast<size_t>(longestSet_)], 7, true,
                          1000);
    ASSERT_TRUE(play.NewGame(false));
    // 300 steps of 10 make a game of 3000. The mouse sweeps from x 300 to 339 and jumps back, with
    // a click every 50 steps from the first one on.
    for (int i = 0; i < 300; ++i) {
      play.SetMouse(300 + i % 40, 400);
      if (i % 50 == 0) play.Click();
      // The frame is recorded before the step that uses its input, and with the same duration.
      recorder.RecordFrame(play, 10.0f);
      play.Step(10.0f);
    }
    // The recorder takes its closing data from the game before EndGame ends it.
    recorder.Finish(play);
    play.EndGame();
    const std::filesystem::path path = folder_ / "layout.cvr";
    const std::vector<uint8_t> bytes = EncodeReplay(recorder.Replay());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the replay scene is created.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    state_.replayToWatch = path.string();
  }
  auto replay = registry_->Create<CVEntityReplayScene>({"CVReplay", "replay"}, kKindScene);
  ASSERT_NE(replay, nullptr);
  Settle(*replay);
  // Stops here with the replay's own message if it was not accepted, as an idle screen would be
  // measured without the play field.
  ASSERT_TRUE(replay->IsPlaying()) << replay->Check().message;
  // With Settle's 80 this reaches 1080 of the 3000 recorded, so the game is still running when it
  // is measured.
  for (int i = 0; i < 50; ++i) {
    replay->Think(20.0f);
    replay->Draw();
  }
  CheckScreen(*replay, "replay", faults);
  input_.scene = nullptr;
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
