#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/ZGEntity2DScene.h"
#include "screens/CVMenuServices.h"

struct CVGameState;

// The settings menu's definition: two buttons, eight toggles and a note, by name.
class CVEntitySettingsMenuSceneType : public ZGEntity2DSceneType {
 public:
  CVEntitySettingsMenuSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry,
                                CVMenuServices services);
  ZGEntityBase* CreateEntity() override;

  const CVMenuServices& MenuServices() const { return services_; }

  ZGSceneEntry* back = nullptr;
  ZGSceneEntry* standardGame = nullptr;
  ZGSceneEntry* music = nullptr;         // state = "Music Off"
  ZGSceneEntry* sound = nullptr;         // state = "Sound Level", 0..4
  ZGSceneEntry* stereo = nullptr;        // state = "Stereo Reversed"
  ZGSceneEntry* display = nullptr;       // state = "Full Screen"
  ZGSceneEntry* background = nullptr;    // state = "Background Mode", 0..2
  ZGSceneEntry* steering = nullptr;      // state = "Steering": mouse, keys, gamepad
  ZGSceneEntry* replaysKept = nullptr;   // state = index in ReplaysKeptChoices()
  ZGSceneEntry* submitScores = nullptr;  // state = "Submit Scores"
  // The line under it: what is sent, and to which server.
  ZGSceneEntry* submitScoresNote = nullptr;
  // The game's state, whose replays limit follows the setting (the systems record's when
  // the type is made).
  CVGameState* state = nullptr;

 private:
  CVMenuServices services_;
};

// The numbers of replays the settings menu offers, in toggle order.
const std::vector<int32_t>& ReplaysKeptChoices();
// The toggle state that shows `kept`: its choice, else the first larger one (the last
// choice for a larger number).
int32_t ReplaysKeptState(int32_t kept);

// The player's sound and display settings. Its toggles show the settings every frame (so
// a change made with a function key shows at once) and change them when clicked; Back and
// Escape save the settings and return to the main menu.
class CVEntitySettingsMenuScene : public ZGEntity2DScene {
 public:
  explicit CVEntitySettingsMenuScene(ZGEntityBaseType* type);
  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

 private:
  CVEntitySettingsMenuSceneType* MenuType() const;
  void BackToMainMenu() const;
  static int32_t StateOf(ZGSceneEntry* toggle);
  void ShowSubmitScoresNote();
};

// The settings menu's line under "Submit scores": what goes to which score server.
std::string SubmitScoresNote(const std::string& scoreServer);
