/*
 * Shows the player's settings as toggles and stores clicks on them. The settings hold the truth:
 * Think copies them onto the toggles on each call, and MouseUp reads a clicked toggle's state back
 * before the next Think can overwrite it. Sound changes are also passed to the sound manager at
 * once, while the display toggle only posts a key event. Going back, by button or Escape, saves
 * the settings and queues the next scene; leaving for the standard game does not save.
 */
#include "screens/CVSettingsMenuScene.h"

#include "base/Systems.h"
#include "engine/ZGGame.h"
#include "gameplay/CVGameState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "net/WorldScoreServer.h"
#include "settings/CVSettings.h"
#include "sound/ZGSoundManager.h"

// The position in this list is the state of the toggle, and ReplaysKeptState relies on the
// ascending order.
const std::vector<int32_t>& ReplaysKeptChoices() {
  static const std::vector<int32_t> choices = {10, 25, 50, 100, 250, 500};
  return choices;
}

// A number that is not in the list shows as the next larger choice: 30 gives state 2, which is 50.
// Anything above 500 shows as the last one. The stored number stays as it is until the toggle is
// clicked.
int32_t ReplaysKeptState(int32_t kept) {
  const std::vector<int32_t>& choices = ReplaysKeptChoices();
  for (size_t i = 0; i < choices.size(); ++i)
    if (kept <= choices[i]) return static_cast<int32_t>(i);
  return static_cast<int32_t>(choices.size() - 1);
}

CVEntitySettingsMenuSceneType::CVEntitySettingsMenuSceneType(ZGDefinitionBlock* block,
                                                             ZGEntityRegistry& registry,
                                                             CVMenuServices services)
    : ZGEntity2DSceneType(block, registry), services_(std::move(services)) {
  back = AddNamedElement("Back", block);
  standardGame = AddNamedElement("StandardGame", block);
  music = AddNamedElement("Music", block);
  sound = AddNamedElement("Sound", block);
  stereo = AddNamedElement("Stereo", block);
  display = AddNamedElement("Display", block);
  background = AddNamedElement("Background", block);
  steering = AddNamedElement("Steering", block);
  replaysKept = AddNamedElement("ReplaysKept", block);
  submitScores = AddNamedElement("SubmitScores", block);
  submitScoresNote = AddNamedElement("SubmitScoresNote", block);
  state = Systems().gameState;
}

ZGEntityBase* CVEntitySettingsMenuSceneType::CreateEntity() {
  return new CVEntitySettingsMenuScene(this);
}

std::string SubmitScoresNote(const std::string& scoreServer) {
  // The line has room for an address of 40 characters.
  constexpr size_t kShown = 40;
  // The second call gets 37 characters and three dots, exactly 40, so it goes no deeper.
  if (scoreServer.size() > kShown)
    return SubmitScoresNote(scoreServer.substr(0, kShown - 3) + "...");
  return "Sends the replay of each finished game and the name you enter to the score server " +
         scoreServer;
}

CVEntitySettingsMenuScene::CVEntitySettingsMenuScene(ZGEntityBaseType* type)
    : ZGEntity2DScene(type) {
  // Filling the note once is enough, as no toggle here changes the server address.
  ShowSubmitScoresNote();
}

void CVEntitySettingsMenuScene::ShowSubmitScoresNote() {
  CVEntitySettingsMenuSceneType* t = MenuType();
  const CVSettings* s = t ? t->MenuServices().Settings() : nullptr;
  ZGEntity2DGUIElement* note =
      t && t->submitScoresNote ? t->submitScoresNote->instance.get() : nullptr;
  if (!s || !note) return;
  // The address as it will be used: with the "Score Port" when the setting names no port.
  WorldScoreServer server;
  // A setting that does not parse is shown as written, so the player still sees what is stored.
  const bool usable = ParseWorldScoreServer(s->scoreServer, s->scorePort, server);
  note->SetString(
      kPropText,
      SubmitScoresNote(usable ? server.host + ":" + std::to_string(server.port) : s->scoreServer));
}

CVEntitySettingsMenuSceneType* CVEntitySettingsMenuScene::MenuType() const {
  return dynamic_cast<CVEntitySettingsMenuSceneType*>(GetType());
}

// Gives 0 when the toggle is missing from the scene.
int32_t CVEntitySettingsMenuScene::StateOf(ZGSceneEntry* toggle) {
  uint32_t state = 0;
  if (toggle && toggle->instance) toggle->instance->GetUInt(kPropToggleState, state);
  return static_cast<int32_t>(state);
}

int CVEntitySettingsMenuScene::Think(float elapsed) {
  CVEntitySettingsMenuSceneType* t = MenuType();
  // Copying on each call also shows changes made outside this scene, such as a switch to full
  // screen by F7.
  if (const CVSettings* s = t ? t->MenuServices().Settings() : nullptr) {
    const std::pair<ZGSceneEntry*, int32_t> states[] = {
        {t->music, s->musicOff},
        {t->sound, s->soundLevel},
        {t->stereo, s->stereoReversed},
        {t->display, s->fullScreen},
        {t->background, s->backgroundMode},
        {t->steering, s->steering},
        {t->replaysKept, ReplaysKeptState(s->replaysKept)},
        {t->submitScores, s->submitScores}};
    for (const auto& [toggle, value] : states)
      if (toggle && toggle->instance)
        toggle->instance->SetUInt(kPropToggleState, static_cast<uint32_t>(value));
  }
  return ZGEntity2DScene::Think(elapsed);
}

// The type is used unchecked, so callers must have tested MenuType first. Saving comes before the
// test for a game and therefore happens even without one.
void CVEntitySettingsMenuScene::BackToMainMenu() const {
  CVEntitySettingsMenuSceneType* t = MenuType();
  t->MenuServices().SaveSettings();
  ZGGame* game = t->MenuServices().Game();
  if (!game) return;
  std::string className, typeName;
  // A return scene left with the game, as when the menu was opened from the lobby, takes
  // precedence over the main menu.
  if (game->TakeReturnScene(className, typeName))
    game->QueueScene(className, typeName, t->transType);
  else
    game->QueueScene("CVMainMenu", "mainmenu", t->transType);
}

int CVEntitySettingsMenuScene::MouseUp(ZGPoint point, int32_t button) {
  // Clicks the base class uses stop here. Below, a click on an entry counts as handled even when
  // there are no settings to change.
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntitySettingsMenuSceneType* t = MenuType();
  if (!t) return 0;
  const CVMenuServices& services = t->MenuServices();
  CVSettings* settings = services.Settings();
  ZGSoundManager* sound = services.Sound();
  if (ClickEntry(t->back, point)) {
    BackToMainMenu();
    return 1;
  }
  if (ClickEntry(t->standardGame, point)) {
    // Leaving for a game does not save: the game menu saves when a game starts.
    if (ZGGame* game = services.Game()) {
      std::string className, typeName;
      game->TakeReturnScene(className, typeName);  // the game menu goes back to the main menu
      game->QueueScene("CVStdGameMenu", "stdgamemenu", t->transType);
    }
    return 1;
  }
  if (ClickEntry(t->music, point)) {
    if (settings) {
      settings->musicOff = StateOf(t->music);
      // The setting is inverted: a nonzero state means music off. Switching it back on starts no
      // song here.
      if (settings->musicOff && sound) sound->StopSong();
    }
    return 1;
  }
  if (ClickEntry(t->sound, point)) {
    if (settings) {
      settings->soundLevel = StateOf(t->sound);
      if (sound) {
        // Each level is a quarter of full volume, so level 1 gives 0.25 and level 4 gives 1.0.
        // Level 0 disables sound and stops the song as well, and a later louder level does not
        // restart it here.
        if (settings->soundLevel != 0) {
          sound->SetSoundEnabled(true);
          sound->SetVolume(static_cast<float>(settings->soundLevel * 0.25));
        } else {
          sound->SetSoundEnabled(false);
          sound->StopSong();
        }
      }
    }
    return 1;
  }
  if (ClickEntry(t->stereo, point)) {
    if (settings) {
      settings->stereoReversed = StateOf(t->stereo);
      if (sound) sound->SetStereoReversed(settings->stereoReversed != 0);
    }
    return 1;
  }
  // The setting is not written here, since the frame loop's flip would then undo it. Until that
  // flip, Think keeps the toggle at the old state.
  if (ClickEntry(t->display, point)) {
    // The frame loop switches between window and full screen and flips the setting, as F7.
    if (ZGGame* game = services.Game())
      game->PostEvent({kEventKey, static_cast<uint32_t>(kKeyF1 + 6)});
    return 1;
  }
  if (ClickEntry(t->background, point)) {
    if (settings) settings->backgroundMode = StateOf(t->background);
    return 1;
  }
  if (ClickEntry(t->steering, point)) {
    // Mouse, keys or gamepad: the next game steers with it.
    if (settings) settings->steering = StateOf(t->steering);
    return 1;
  }
  if (ClickEntry(t->submitScores, point)) {
    if (settings) settings->submitScores = StateOf(t->submitScores);
    return 1;
  }
  if (ClickEntry(t->replaysKept, point)) {
    const std::vector<int32_t>& choices = ReplaysKeptChoices();
    const auto index = static_cast<size_t>(StateOf(t->replaysKept));
    // A state beyond the list is ignored. The game state holds its own copy of the number, so both
    // are set, or it would go on using the old limit.
    if (settings && index < choices.size()) {
      settings->replaysKept = choices[index];
      if (t->state) t->state->replaysKept = settings->replaysKept;
    }
    return 1;
  }
  return 0;
}

int CVEntitySettingsMenuScene::KeyPress(int32_t key) {
  // Escape is taken before the base class sees it, but only while no modal dialog is open;
  // otherwise it goes to the base class and the menu stays.
  if (key == kGuiKeyEscape && !IsModal()) {
    if (MenuType()) BackToMainMenu();
    return 1;
  }
  return ZGEntity2DScene::KeyPress(key);
}
