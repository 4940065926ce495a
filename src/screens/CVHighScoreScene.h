#pragma once
#include <array>
#include <string>

#include "screens/ScoreScreensWiring.h"
#include "screens/ZGEntityHighScoreScene.h"

class ZGEntity2DGUIElement;

// The game's high-score screen: the ten rows with every column, the tables of every
// board set browsed by pack (eight pack buttons, a list of the pack's titles), saving.
class CVEntityHighScoreSceneType : public ZGEntityHighScoreSceneType {
 public:
  static constexpr int kPacks = 8;

  CVEntityHighScoreSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry,
                             const CVScoreScreensWiring& wiring);
  ZGEntityBase* CreateEntity() override;

  const CVScoreScreensWiring& Wiring() const { return wiring_; }

  std::array<ZGSceneEntry*, kRows> boardsPlayed{};
  std::array<ZGSceneEntry*, kRows> difficulty{};
  std::array<ZGSceneEntry*, kRows> random{};
  std::array<ZGSceneEntry*, kRows> repeat{};
  std::array<ZGSceneEntry*, kRows> timeLimit{};
  // "Watch%d": the button that plays the row's replay, shown when it has one.
  std::array<ZGSceneEntry*, kRows> watch{};
  std::array<ZGSceneEntry*, kPacks> packButtons{};
  ZGSceneEntry* boardPacksBig = nullptr;
  ZGSceneEntry* boardList = nullptr;
  // "NameWidth": the pixels a name may take in its row before it is shown cut with "...";
  // 0 shows it whole.
  int32_t nameWidth = 0;

 private:
  CVScoreScreensWiring wiring_;
};

class CVEntityHighScoreScene : public ZGEntityHighScoreScene {
 public:
  // The arrow beside the new entry: x, and y of the first row and the row spacing.
  static constexpr int32_t kArrowX = 34;
  static constexpr int32_t kArrowTop = 227;
  static constexpr int32_t kRowSpacing = 15;
  // Message boxes: a per-set table that could not be written, and the table of the
  // whole run that could not be written on the way out (the scene is left once it closes).
  static constexpr int32_t kSaveFailedId = 5;
  static constexpr int32_t kLeaveSaveFailedId = 6;
  static constexpr int32_t kConfirmLeaveId = 1;
  static constexpr const char* kRunTableFile = "Scores.cv2";

  explicit CVEntityHighScoreScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;
  bool FinishNameEntry() override;

  int32_t CurrentPack() const { return currentPack_; }
  // The title whose table is shown.
  const std::string& TableTitle() const { return tableTitle_; }
  // True while the table must stay as it is: a name is asked for or waits, or a dialog
  // is open. Browsing does nothing then.
  bool IsBrowsingLocked() const;
  // Where the table of `title` is kept.
  std::string ScoreFilePath(const std::string& title) const;
  // The replay of row `row` (0 to 9), empty when it has none.
  std::string ReplayOfRow(int row) const;

 private:
  CVEntityHighScoreSceneType* ScoreType() const;
  std::string SelectedSetTitle() const;
  void FillBoardList();
  void PressPackButton(int32_t pack);
  void ChoosePack(int32_t pack);
  // Loads the table of the list's selected title.
  void LoadSelectedTable();
  void ShowRows();
  void SetText(ZGSceneEntry* entry, const std::string& text);
  void Leave();
  void QueueMenu();
  // Finds the replays of the rows shown when the table changed.
  void FindReplays();
  void ShowWatchButtons();
  void Watch(int row);

  int32_t currentPack_ = 0;
  std::string tableTitle_;
  bool entrySaveFailed_ = false;            // the last completed entry could not be written
  std::string unsavedReport_;               // the message about it, shown at the next frame
  std::array<std::string, CVEntityHighScoreSceneType::kRows> replays_;  // the replay of each row, empty for none
  std::string replaysOf_;                   // what the table held when they were found
};
