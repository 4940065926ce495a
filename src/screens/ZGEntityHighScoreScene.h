#pragma once
#include <array>
#include <memory>
#include <string>

#include "gui/ZGEntity2DScene.h"

class ZGHighScore;
struct ZGHighScores;

// The named elements every high-score screen has: the ten rows (name and score), two
// congratulation lines, the button that leaves, the marker of the new entry and a busy
// indicator. The high scores it works on are given by whoever registers the class.
class ZGEntityHighScoreSceneType : public ZGEntity2DSceneType {
 public:
  static constexpr int kRows = 10;

  ZGEntityHighScoreSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry,
                             ZGHighScores* highScores);

  ZGHighScores* HighScores() const { return highScores_; }

  std::array<ZGSceneEntry*, kRows> names{};
  std::array<ZGSceneEntry*, kRows> scores{};
  ZGSceneEntry* congrats = nullptr;
  ZGSceneEntry* congrats2 = nullptr;
  ZGSceneEntry* done = nullptr;
  ZGSceneEntry* arrow = nullptr;
  ZGSceneEntry* hourglass = nullptr;

 private:
  ZGHighScores* highScores_;
};

// The engine part of a high-score screen: it enters the score the last game left into
// the table, asks for the player's name in a modal dialog and writes the name into the
// new entry. Game screens derive from it and show the table.
class ZGEntityHighScoreScene : public ZGEntity2DScene {
 public:
  static constexpr int32_t kNameDialogId = 2;
  static constexpr size_t kMaxNameLength = 32;
  // What an entry is called when the player clears the name.
  static constexpr const char* kDefaultName = "ORV";

  explicit ZGEntityHighScoreScene(ZGEntityBaseType* type);
  ~ZGEntityHighScoreScene() override;

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;

  // Completes the pending name: an empty one becomes the default, the entry loses its
  // new mark. Returns true when an entry was completed.
  virtual bool FinishNameEntry();
  // Opens the name dialog ("scoreinputbox", else "inputbox") showing `name`.
  virtual void ShowNameInput(const std::string& name);

  bool IsEnteringName() const { return enteringName_; }
  bool IsInputPending() const { return openInputPending_; }
  int32_t NewEntryIndex() const { return newEntryIndex_; }
  // The entry waiting for its name; null when none.
  ZGHighScore* NewEntry() const;

 protected:
  ZGEntityHighScoreSceneType* HighScoreType() const;
  ZGHighScores* HighScores() const;

 private:
  bool enteringName_ = false;
  int32_t newEntryIndex_ = -1;
  bool openInputPending_ = false;
  // The finished game's result, taken from the shared value so it is entered only once.
  std::unique_ptr<ZGHighScore> pending_;
};
