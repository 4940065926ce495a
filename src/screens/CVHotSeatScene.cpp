/*
 * Edits the list of players for a hot-seat game inside a dialog: typing a name, adding, deleting
 * and reordering. The changes go straight into the session's players, and RefreshList then
 * rebuilds the visible list from them, so a list row and a player index always mean the same
 * player. The dialog closes with 1 to start, 2 for Cancel and 0 for Enter or Escape. None of these
 * undoes the edits here.
 */
#include "screens/CVHotSeatScene.h"

#include <utility>

#include "gameplay/CVGameState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"

CVEntityHotSeatSceneType::CVEntityHotSeatSceneType(ZGDefinitionBlock* block,
                                                   ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  playerName = AddNamedElement("PlayerName", block);
  playerList = AddNamedElement("PlayerList", block);
  add = AddNamedElement("AddBtn", block);
  del = AddNamedElement("DelBtn", block);
  moveUp = AddNamedElement("MoveUpBtn", block);
  moveDown = AddNamedElement("MoveDownBtn", block);
  start = AddNamedElement("StartBtn", block);
  cancel = AddNamedElement("CancelBtn", block);
}

ZGEntityBase* CVEntityHotSeatSceneType::CreateEntity() {
  return new CVEntityHotSeatScene(this);
}

CVEntityHotSeatScene::CVEntityHotSeatScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityHotSeatSceneType* t = HotSeatType();
  if (!t) return;
  t->wiring.FillGaps();
  if (t->playerName && t->playerName->instance) {
    // Shows name_ as it is before any typing; the first key typed replaces it, as KeyPress does
    // with firstKey_.
    t->playerName->instance->SetString(kPropText, name_);
    t->playerName->instance->SetUInt(kPropEditing, 1);
  }
  RefreshList(0);
}

CVEntityHotSeatSceneType* CVEntityHotSeatScene::HotSeatType() const {
  return dynamic_cast<CVEntityHotSeatSceneType*>(GetType());
}

// To be called after each change to the players, with the row to select. It also brings the Add
// button up to date, since the number of players may have changed.
void CVEntityHotSeatScene::RefreshList(int32_t select) {
  CVEntityHotSeatSceneType* t = HotSeatType();
  ZGEntity2DGUIElement* list = t && t->playerList ? t->playerList->instance.get() : nullptr;
  if (!list) return;
  list->SetUInt(kPropListClear, 1);
  if (t->wiring.state)
    for (const CVPlayerState& p : t->wiring.state->session.players)
      list->SetString(kPropListAdd, p.name);
  // A select of -1, as after deleting the last player, becomes 0xFFFFFFFF, the value SelectedRow
  // reads as no row.
  list->SetUInt(kPropListSelect, static_cast<uint32_t>(select));
  UpdateAddButton();
}

void CVEntityHotSeatScene::UpdateAddButton() {
  CVEntityHotSeatSceneType* t = HotSeatType();
  ZGEntity2DGUIElement* add = t && t->add ? t->add->instance.get() : nullptr;
  if (!add || !t->wiring.state) return;
  // The button's own tooltip is read once, before the text for a full list can replace it. Reading
  // it again later could take that text for the original.
  if (!t->addToolTip) {
    std::string tip;
    add->GetString(kPropToolTip, tip);
    t->addToolTip = tip;
  }
  const bool full = t->wiring.state->session.players.size() >= static_cast<size_t>(kMaxPlayers);
  add->SetDisabled(full);
  add->SetString(kPropToolTip,
                 full ? std::string(CVEntityHotSeatSceneType::kFullToolTip) : *t->addToolTip);
}

int32_t CVEntityHotSeatScene::SelectedRow() const {
  CVEntityHotSeatSceneType* t = HotSeatType();
  ZGEntity2DGUIElement* list = t && t->playerList ? t->playerList->instance.get() : nullptr;
  // Starts as all ones, so a missing list gives -1, which the callers reject as no row.
  uint32_t selected = 0xFFFFFFFFu;
  if (list) list->GetUInt(kPropListSelect, selected);
  return static_cast<int32_t>(selected);
}

// Inside a dialog the message box is opened by the scene that owns the dialog; without an owner
// this scene opens it itself.
void CVEntityHotSeatScene::Tell(const std::string& text) {
  ZGEntityDialogBox* host = GetHostDialog();
  ZGEntity2DScene* owner = host ? host->GetOwner() : nullptr;
  (owner ? owner : this)->ShowMessageBox(text, 0, kButtonsOK);
}

void CVEntityHotSeatScene::AddPlayer() {
  CVEntityHotSeatSceneType* t = HotSeatType();
  if (!t || !t->wiring.state) return;
  if (name_.empty()) {
    Tell("Player name cannot be empty.");
    return;
  }
  auto& players = t->wiring.state->session.players;
  // The Add button is disabled at this size, but the limit is kept here too, whatever the button's
  // state.
  if (players.size() >= static_cast<size_t>(kMaxPlayers)) return;
  CVPlayerState player;
  player.name = name_;
  players.push_back(std::move(player));
  // The new player is last and becomes the selected row. The typed name stays in the field, and a
  // name already in the list is accepted.
  RefreshList(static_cast<int32_t>(players.size()) - 1);
}

void CVEntityHotSeatScene::DeleteSelected() {
  CVEntityHotSeatSceneType* t = HotSeatType();
  if (!t || !t->wiring.state) return;
  auto& players = t->wiring.state->session.players;
  const int32_t row = SelectedRow();
  if (row < 0 || static_cast<size_t>(row) >= players.size()) return;
  players.erase(players.begin() + row);
  // The selection stays on the same row, or moves up when the last row went: deleting row 2 of 3
  // selects row 1, and deleting the only player gives -1.
  RefreshList(std::min(row, static_cast<int32_t>(players.size()) - 1));
}

void CVEntityHotSeatScene::MoveSelected(int32_t by) {
  CVEntityHotSeatSceneType* t = HotSeatType();
  if (!t || !t->wiring.state) return;
  auto& players = t->wiring.state->session.players;
  const int32_t row = SelectedRow(), to = row + by;
  // A move past either end does nothing: row 0 moved by -1 would go to -1, and the last row moved
  // by 1 would equal the size.
  if (row < 0 || static_cast<size_t>(row) >= players.size() || to < 0 ||
      static_cast<size_t>(to) >= players.size())
    return;
  // The whole player state changes places, not just the name, and the selection follows the moved
  // player.
  std::swap(players[static_cast<size_t>(row)], players[static_cast<size_t>(to)]);
  RefreshList(to);
}

// Closes with 1 only when there is at least one player and no more than kMaxPlayers; an empty list
// is told to the player and the dialog stays open.
void CVEntityHotSeatScene::StartGame() {
  CVEntityHotSeatSceneType* t = HotSeatType();
  if (!t || !t->wiring.state) return;
  if (t->wiring.state->session.players.empty()) {
    Tell("You must add at least one player to the game.");
    return;
  }
  if (t->wiring.state->session.players.size() > static_cast<size_t>(kMaxPlayers)) return;
  Close(1);
}

void CVEntityHotSeatScene::Close(int32_t result) {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

int CVEntityHotSeatScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityHotSeatSceneType* t = HotSeatType();
  if (!t) return 0;
  if (ClickEntry(t->add, point)) {
    AddPlayer();
  } else if (ClickEntry(t->del, point)) {
    DeleteSelected();
  } else if (ClickEntry(t->moveUp, point)) {
    MoveSelected(-1);
  } else if (ClickEntry(t->moveDown, point)) {
    MoveSelected(1);
  } else if (ClickEntry(t->start, point)) {
    StartGame();
  } else if (ClickEntry(t->cancel, point)) {
    // The result 2 is all that tells the dialog's owner of a cancel; the players stay as edited.
    Close(2);
  } else if (ClickEntry(t->playerList, point) || ClickEntry(t->playerName, point)) {
    return 1;
  } else {
    return 0;
  }
  return 1;
}

int CVEntityHotSeatScene::MouseWheel(int32_t delta) {
  if (ZGEntity2DScene::MouseWheel(delta)) return 1;
  CVEntityHotSeatSceneType* t = HotSeatType();
  // One wheel event asks the list for one step, whatever the size of delta. The event counts as
  // taken even without a list.
  if (t && t->playerList && t->playerList->instance)
    t->playerList->instance->SetUInt(delta > 0 ? kPropListUp : kPropListDown, 1);
  return 1;
}

int CVEntityHotSeatScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  // Both keys close with 0, so Enter does not start the game; that takes the Start button.
  if (key == kGuiKeyEnter || key == kGuiKeyEscape) {
    Close(0);
    return 1;
  }
  // Codes 32 to 126 are the printable ASCII characters; other keys apart from Backspace are left
  // to the caller.
  if ((key >= 32 && key <= 126) || key == kGuiKeyBackspace) {
    CVEntityHotSeatSceneType* t = HotSeatType();
    // The first key clears the name shown at the start, so typing "A" gives "A" alone and
    // Backspace empties the whole field.
    if (firstKey_) {
      firstKey_ = false;
      name_.clear();
      if (t && t->playerName && t->playerName->instance)
        t->playerName->instance->SetString(kPropText, "");
    }
    TypeIntoEntry(t ? t->playerName : nullptr, key, name_,
                  CVEntityHotSeatSceneType::kMaxNameLength);
    return 1;
  }
  return 0;
}
