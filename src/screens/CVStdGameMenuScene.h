#pragma once
#include <array>
#include <cstdint>

#include "gui/ZGEntity2DScene.h"
#include "screens/StdGameWiring.h"

class CVBoardPreview;

// The standard-game menu: board packs, the board-set list with its preview and author, and
// the ways into a game (start, resume, hot seat), the game options and the high scores.
class CVEntityStdGameMenuSceneType : public ZGEntity2DSceneType {
 public:
  static constexpr int32_t kPacks = 8;
  CVEntityStdGameMenuSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  ZGSceneEntry* back = nullptr;
  ZGSceneEntry* start = nullptr;
  ZGSceneEntry* resume = nullptr;
  ZGSceneEntry* hotSeat = nullptr;
  ZGSceneEntry* options = nullptr;
  ZGSceneEntry* highScore = nullptr;
  ZGSceneEntry* help = nullptr;    // the first help page
  ZGSceneEntry* editor = nullptr;  // the board-set editor
  ZGSceneEntry* boardList = nullptr;
  ZGSceneEntry* preview = nullptr;
  ZGSceneEntry* notInstalled = nullptr;
  ZGSceneEntry* author = nullptr;
  std::array<ZGSceneEntry*, kPacks> packButtons{};
  std::array<ZGSceneEntry*, kPacks> disabledPackButtons{};
  ZGSceneEntry* packsBig = nullptr;
  CVStdGameWiring wiring;
};

class CVEntityStdGameMenuScene : public ZGEntity2DScene {
 public:
  // Dialog ids.
  enum : int32_t {
    kHotSeatDialog = 1,
    kOptionsDialog = 2,
    kStartOverwrite = 3,
    kHotSeatOverwrite = 4
  };

  explicit CVEntityStdGameMenuScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;

  int32_t CurrentPack() const { return pack_; }
  bool IsSavedGamePresent() const { return savedGame_; }
  bool IsPackEmpty() const { return packEmpty_; }
  // The set of the selected row, -1 when none.
  int32_t SelectedSet() const;
  void SelectPack(int32_t pack);
  void FillBoardList();

 private:
  CVEntityStdGameMenuSceneType* MenuType() const;
  const CVStdGameWiring& Wiring() const;
  void CheckSavedGame();
  void DisableResume();
  void StartSinglePlayer();
  void OpenHotSeat();
  void OpenOptions();
  void ShowHighScores();
  void Resume();
  void OpenDialogScene(const std::string& typeName, int32_t id);
  static ZGEntity2DGUIElement* Instance(ZGSceneEntry* entry) {
    return entry ? entry->instance.get() : nullptr;
  }

  int32_t pack_ = 0;
  bool savedGame_ = false;
  bool packEmpty_ = false;
  // The options as they were when the options dialog opened: repeat, random, time limit,
  // difficulty.
  bool savedRepeat_ = false;
  bool savedRandom_ = false;
  int32_t savedTimeLimit_ = 0;
  int32_t savedDifficulty_ = 1;
};
