#pragma once
#include <optional>
#include <string>

#include "gui/ZGEntity2DScene.h"
#include "screens/ScreenKinds.h"
#include "screens/StdGameWiring.h"

// The hot-seat dialog: a name entry and the list of players who take turns at this
// computer, with add, delete, move up and move down. Start closes it with 1 (when there is
// a player), Cancel with 2, Enter or Escape with 0. A game has one to four players: "Add" is
// disabled while the list holds four, its tool tip saying why.
class CVEntityHotSeatSceneType : public ZGEntity2DSceneType {
 public:
  static constexpr int32_t kMaxNameLength = 22;
  static constexpr const char* kFullToolTip = "Four players at most";
  CVEntityHotSeatSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindGameOptions || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* playerName = nullptr;
  ZGSceneEntry* playerList = nullptr;
  ZGSceneEntry* add = nullptr;
  ZGSceneEntry* del = nullptr;
  ZGSceneEntry* moveUp = nullptr;
  ZGSceneEntry* moveDown = nullptr;
  ZGSceneEntry* start = nullptr;
  ZGSceneEntry* cancel = nullptr;
  CVStdGameWiring wiring;
  // The definition's tool tip of "AddBtn", given back when the list has room again.
  std::optional<std::string> addToolTip;
};

class CVEntityHotSeatScene : public ZGEntity2DScene {
 public:
  explicit CVEntityHotSeatScene(ZGEntityBaseType* type);
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;

  const std::string& TypedName() const { return name_; }
  void AddPlayer();
  void DeleteSelected();
  void MoveSelected(int32_t by);
  void StartGame();

 private:
  CVEntityHotSeatSceneType* HotSeatType() const;
  // Shows the player list's names, selecting `select` (-1: none).
  void RefreshList(int32_t select);
  // "Add" is enabled only while another player fits into the game.
  void UpdateAddButton();
  int32_t SelectedRow() const;
  void Close(int32_t result);
  // The message box of the scene that shows this dialog (the dialog's owner), else ours.
  void Tell(const std::string& text);

  std::string name_ = "Player 1";
  bool firstKey_ = true;
};
