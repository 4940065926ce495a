#pragma once
#include <array>
#include <string>

#include "screens/ScoreScreensWiring.h"
#include "screens/ZGEntityHighScoreScene.h"

class CVWorldScores;
class ZGEntity2DGUIElement;
class ZGEntity2DGUIFont;

// A name as it fits in `width` pixels of `font`: whole, or cut with "..." after it.
std::string FitName(const std::string& name, ZGEntity2DGUIFont* font, int32_t width);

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
  // "World": shows the set's world table instead of the local one (pressed while it does);
  // "WorldStatus": the line that says what the score server said; the headings of the
  // columns a world table does not have ("DifficultyHead", "RandomHead", "RepeatHead",
  // "TimeLimitHead"), hidden while it shows.
  ZGSceneEntry* world = nullptr;
  ZGSceneEntry* worldStatus = nullptr;
  // "WorldStatus2": the line's second line, for a text too long for one (the first line
  // then moves up to make room).
  ZGSceneEntry* worldStatus2 = nullptr;
  std::array<ZGSceneEntry*, 4> localHeadings{};
  // "WorldStatusWidth": the pixels a line may take; a text longer than two lines is shown
  // cut with "...".
  int32_t worldStatusWidth = 0;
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
  // The world table is shown (the "World" toggle is pressed).
  bool ShowsWorld() const;
  // What the line under the table says about the score server (empty: nothing).
  std::string WorldStatusText() const;
  // Where a world entry's replay is written before it plays.
  std::string WorldReplayPath() const;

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
  void PlayReplay(const std::string& path);
  // The world side (CVHighScoreWorld.cpp).
  CVWorldScores* World() const;
  void ToggleWorld();
  // Asks for the world table of the title shown (when the world table is shown).
  void AskWorldTable(bool again = false);
  void ShowWorldRows();
  void ShowWorldView();
  void ShowWorldStatus(const std::string& text);
  void WatchWorld(int row);
  // A world entry's replay that has arrived is played.
  void TakeWorldReplay();
  bool RowHasReplay(int row) const;
  // Sends the finished game waiting for its name to its world table.
  void SubmitFinishedGame(const std::string* name);

  int32_t currentPack_ = 0;
  std::string tableTitle_;
  bool entrySaveFailed_ = false;  // the last completed entry could not be written
  std::string unsavedReport_;     // the message about it, shown at the next frame
  std::array<std::string, CVEntityHighScoreSceneType::kRows>
      replays_;            // the replay of each row, empty for none
  std::string replaysOf_;  // what the table held when they were found
};
