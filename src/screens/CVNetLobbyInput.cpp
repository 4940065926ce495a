// The lobby's mouse, wheel and keys, and leaving it.
#include <cstdio>

#include "base/Log.h"
#include "engine/ZGGame.h"
#include "gameplay/BoardSetTitles.h"
#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomChat.h"
#include "gameroom/ZGRoomGames.h"
#include "gameroom/ZGRoomHosting.h"
#include "gameroom/ZGRoomPlayers.h"
#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "screens/CVNetLobbyScene.h"

#include "gameplay/BoardSetTitles.h"
#include "screens/LobbyText.h"
#include "settings/CVSettings.h"
#include "util/Guid.h"

namespace {

// Gives null both for a missing entry and for one whose element has not been created, so callers
// need one test only.
ZGEntity2DGUIElement* El(ZGSceneEntry* entry) {
  return entry && entry->instance ? entry->instance.get() : nullptr;
}

// The test that mouse clicks and several of the shortcut keys share, so that a hidden or
// greyed-out button refuses both.
bool Usable(ZGSceneEntry* entry) {
  ZGEntity2DGUIElement* e = El(entry);
  return e && e->IsVisible() && !e->IsDisabled();
}

}  // namespace

// The base scene sees the release first and ends the matter if it takes it. After the menu button
// the others are tested in turn without an early return, and the number of open dialogs tells at
// the end whether one of them opened a box.
int CVEntityNetLobbyScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityNetLobbySceneType* t = T();
  if (!t) return 0;
  // Returns at once, before the view, chat and room pointers are fetched, because Leave closes the
  // room they would lead to.
  if (ClickEntry(t->menuBtn, point)) {
    Leave();
    return 1;
  }
  const size_t dialogsBefore = OpenDialogCount();
  ZGRoomView* view = View();
  ZGRoomChat* chat = Chat();
  ZGLobby* room = view ? view->Room() : nullptr;
  auto clicked = [&](ZGSceneEntry* e) { return Usable(e) && ClickEntry(e, point); };
  if (clicked(t->muteBtn)) ToggleMute();
  if (clicked(t->delPlayerBtn) && SelectedPlayer()) AskDeletePlayer();
  // Both players must exist, and the selected one must have the hosting bit set among its other
  // status bits.
  if (clicked(t->joinBtn) && LocalPlayer() && SelectedPlayer() &&
      (SelectedPlayer()->status & lobby::kStatusHosting))
    JoinAction();
  if (clicked(t->hostBtn)) OpenCreateGameDialog();
  if (clicked(t->challengeBtn) && LocalPlayer() && SelectedPlayer()) Challenge();
  if (clicked(t->helpBtn)) OpenHelp();
  if (clicked(t->chatBtn)) OpenChatMessageDialog();
  if (clicked(t->chatRoomBtn) && LocalPlayer() && SelectedPlayer() && chat)
    chat->OpenChatRoom({selectedId_}, "Unknown");
  if (clicked(t->changeLobbyBtn)) OpenRoomChooser();
  if (clicked(t->changePlayerBtn)) {
    if (room)
      OpenChooser();
    else
      ShowMessageBox("You must choose a Game Room before logging in", kInfoBox, kButtonsOK);
  }
  if (clicked(t->findOpponentBtn) && room) FindOpponent();
  if (clicked(t->newsBtn)) OpenNews();
  if (clicked(t->settingsBtn)) OpenSettings();
  // The click has already moved the list's own selection; SelectFromList reads it back into
  // selectedId_ and refreshes the details.
  if (ClickEntry(t->playerList, point)) SelectFromList();
  const struct {
    ZGSceneEntry* button;
    int order;
  } sorts[] = {{t->onlineBtn, lobbytext::kByActivity},
               {t->nameBtn, lobbytext::kByName},
               {t->rankBtn, lobbytext::kByRank}};
  for (const auto& sort : sorts) {
    // Clicking the order already in force does nothing, which saves a needless rebuild of the
    // list.
    if (clicked(sort.button) && sortOrder_ != sort.order) {
      sortOrder_ = sort.order;
      RebuildPlayerList();
    }
  }
  if (clicked(t->showAllBtn)) {
    showAll_ = !showAll_;
    RebuildPlayerList();
  }
  // A dialog this click opened does not also take the click: it would press whatever of
  // the new dialog lies under the pointer.
  if (OpenDialogCount() != dialogsBefore) return 1;
  return ZGEntity2DScene::MouseUp(point, kMouseButtonLeft);
}

// The wheel moves the list's selection by one row a call, and only while no dialog is open. The
// details follow through SelectFromList.
int CVEntityNetLobbyScene::MouseWheel(int32_t delta) {
  CVEntityNetLobbySceneType* t = T();
  if (!IsModal() && t) {
    if (ZGEntity2DGUIElement* list = El(t->playerList)) {
      list->SetUInt(delta > 0 ? kPropListUp : kPropListDown, 1);
      SelectFromList();
    }
  }
  return ZGEntity2DScene::MouseWheel(delta);
}

int CVEntityNetLobbyScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  CVEntityNetLobbySceneType* t = T();
  ZGRoomView* view = View();
  ZGLobby* room = view ? view->Room() : nullptr;
  switch (key) {
    case kGuiKeyEscape:
      Leave();
      return 1;
    case 'D':
    case 'd':
      if (room) std::printf("%s\n", room->StatisticsText().c_str());
      break;
    case 'F':
    case 'f':
      if (room) FindOpponent();
      return 1;
    case 'H':
    case 'h':
      // The same Usable test as for the mouse: the button is disabled until the local player is
      // online, and the key must not get round that.
      if (t && Usable(t->hostBtn)) OpenCreateGameDialog();
      return 1;
    case 'J':
    case 'j':
      if (t && Usable(t->joinBtn) && LocalPlayer() && SelectedPlayer() &&
          (SelectedPlayer()->status & lobby::kStatusHosting)) {
        // The notice is put up before JoinAction, so the question JoinAction may ask about an
        // earlier request opens after it.
        ShowTimedMessageBox("Sending join request to " + SelectedPlayer()->name, 8000, kInfoBox,
                            kButtonsOK);
        JoinAction();
      }
      return 1;
    case 'N':
    case 'n':
      OpenNews();
      return 1;
    case 'M':
    case 'm':
      if (room && SelectedPlayer()) ToggleMute();
      break;
    case 'T':
    case 't':
      if (t && Usable(t->chatBtn)) OpenChatMessageDialog();
      return 1;
    case kGuiKeyUp:
    case kGuiKeyDown:
      if (t)
        if (ZGEntity2DGUIElement* list = El(t->playerList)) {
          // As with the wheel, the list moves its own selection first and the scene then reads the
          // result back.
          list->SetUInt(key == kGuiKeyUp ? kPropListUp : kPropListDown, 1);
          SelectFromList();
        }
      break;
    default:
      break;
  }
  return ZGEntity2DScene::KeyPress(key);
}

// Flips the muted bit and leaves the other rights alone. Raising playerChanges is what makes the
// change visible: Think compares it with lastSeenChanges_, so going from 7 to 8 rebuilds the list
// on the next frame that is not under a dialog.
void CVEntityNetLobbyScene::ToggleMute() {
  ZGLobbyPlayer* s = SelectedPlayer();
  ZGRoomView* view = View();
  if (!s || !view || !view->Room()) return;
  s->rights ^= lobby::kRightMuted;
  ++view->Room()->playerChanges;
}

// Only asks. Nothing is removed here; the answer is recognised by the box's id.
void CVEntityNetLobbyScene::AskDeletePlayer() {
  ShowMessageBox("Are you sure you want to remove this player from the game room?",
                 kDeletePlayerBox, kButtonsYes | kButtonsNo);
}

// Walks the players in the order the list is sorted by and offers the first who hosts a game that
// has not begun. The local player is left out, and so is the selected one, so that asking again
// moves on to another host if there is one.
void CVEntityNetLobbyScene::FindOpponent() {
  ZGRoomView* view = View();
  ZGRoomPlayers* roomPlayers = Players();
  ZGLobby* room = view ? view->Room() : nullptr;
  CVEntityNetLobbySceneType* t = T();
  if (!room || !t) return;
  ZGLobbyPlayer* local = view->LocalPlayer();
  ZGLobbyPlayer* selected = SelectedPlayer();
  std::vector<ZGLobbyPlayer*> players;
  for (const auto& p : room->players) players.push_back(p.get());
  lobbytext::SortPlayers(players, sortOrder_);
  auto waiting = [](const ZGLobbyPlayer* p) {
    return p && (p->status & lobby::kStatusHosting) && !(p->status & lobby::kStatusPlaying);
  };
  for (ZGLobbyPlayer* p : players) {
    if (p == local || p == selected || !waiting(p)) continue;
    const int32_t before = selectedId_;
    SelectPlayer(p->id);
    // Fresh details are requested only if the selection really moved; SelectPlayer takes the id
    // from the list, which need not show this player.
    if (selectedId_ != before && roomPlayers)
      roomPlayers->RequestPlayerUpdate(p->id, p->updateCount);
    // SelectPlayer has just run UpdateDetails, so the join button already speaks for this player:
    // it is disabled when the game's board set is not installed, and then the host is selected but
    // no question is asked.
    if (Usable(t->joinBtn))
      ShowMessageBox(p->name + " is looking for an opponent.\r\nWould you like to join their game?",
                     kOpponentWaitingBox, kButtonsYes | kButtonsNo);
    return;
  }
  // Stays quiet when the selected player is the one waiting, since the message would then be
  // untrue.
  if (!waiting(selected))
    ShowMessageBox(
        "There are presently no players waiting for an opponent.\r\n\r\nNote: Rather than join "
        "someone else's game you can\r\nalso host your own game for others to join.",
        kInfoBox, kButtonsOK);
}

// Sends the join request for the selected player's game, or asks first if another request is still
// unanswered.
void CVEntityNetLobbyScene::JoinAction() {
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGRoomGames* games = services.Games();
  ZGLobbyPlayer* local = LocalPlayer();
  ZGLobbyPlayer* selected = SelectedPlayer();
  if (!view || !games || !local || !selected) return;
  // Nothing is sent on this path; the request waits for the answer to the kCancelEarlierJoinBox
  // question.
  if (view->ActivityState().State() == ZGRoomView::kAwaitingJoin) {
    ShowMessageBox(
        "You are currently awaiting response on another game.\r\nSending this request will "
        "cancel your previous one.\r\nDo you wish to continue?",
        kCancelEarlierJoinBox, kButtonsYes | kButtonsNo);
    return;
  }
  // A host whose game record has not arrived is still asked, with -1 in place of the game's id.
  games->SendJoinRequest(local->id, selected->id, selected->game ? selected->game->id : -1);
}

// A selected player who already hosts a joinable game is joined rather than challenged. Otherwise
// a game is created first, and SendChallenge later tells the player about it.
void CVEntityNetLobbyScene::Challenge() {
  ZGLobbyPlayer* selected = SelectedPlayer();
  CVEntityNetLobbySceneType* t = T();
  if (!selected || !LocalPlayer() || !t) return;
  if ((selected->status & lobby::kStatusHosting) && Usable(t->joinBtn)) {
    JoinAction();
    return;
  }
  OpenCreateGameDialog();
  // The id is kept rather than the pointer, because the player may leave the room while the dialog
  // is open. SendChallenge looks the id up again.
  challengedId_ = selected->id;
}

// Tells the player remembered by Challenge which board set the new game uses. If that player has
// gone meanwhile, nothing is sent.
void CVEntityNetLobbyScene::SendChallenge(int32_t setNumber) {
  ZGRoomView* view = View();
  ZGRoomChat* chat = Chat();
  ZGLobby* room = view ? view->Room() : nullptr;
  ZGLobbyPlayer* local = LocalPlayer();
  const ZGLobbyPlayer* challenged = room ? room->FindPlayer(challengedId_) : nullptr;
  // Cleared before the checks, so a challenge is used up even when it cannot be sent and does not
  // carry over to the next game created.
  challengedId_ = -1;
  if (!chat || !local || !challenged || challenged == local) return;
  chat->SendChatMessage(challenged->id,
                        local->name + " challenges you to a game of " + BoardSetTitle(setNumber) +
                            ". Select " + local->name + " in the player list and click Join.",
                        lobbymsg::kChatNew);
  Status("Challenge sent to " + challenged->name + ".");
}

void CVEntityNetLobbyScene::OpenSettings() {
  CVLobbyServices services = Lobby();
  if (!services.game) return;
  CVEntityNetLobbySceneType* t = T();
  // Names this scene as the one to return to; it has to be set before the settings menu is queued
  // over the lobby.
  if (t) services.game->SetReturnScene(t->GetClassName(), t->GetTypeName());
  services.game->QueueScene("CVSettingsMenu", "settingsmenu", t ? t->transType : -1);
}

// The order matters: the view lets go of this scene, the player logs out while the room is still
// open, the room's details are copied to the settings, and only then is the room closed. Saving
// and queueing the main menu happen even if the room services are gone.
void CVEntityNetLobbyScene::Leave() {
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGRoomPlayers* players = services.Players();
  ZGRoomHosting* hosting = services.Hosting();
  if (view && players && hosting) {
    // Another scene may have registered itself since; its registration is left alone.
    if (view->Ui() == this) view->SetUi(nullptr);
    if (view->LocalPlayer()) players->Logout(false);
    if (ZGLobby* room = view->Room()) {
      if (services.settings) {
        CVSettings& s = *services.settings;
        s.lastLobbyId = GuidToString(room->guid);
        s.lastLobbyName = room->name;
        // OpenRememberedRoom compares this key with a computed one to decide whether the room is
        // reopened as its host or as a client.
        s.lastLobbyCode = room->hostKey;
        s.lastLobbyAddr = room->serverAddress;
        s.lastLobbyPort = room->serverPort;
      }
    }
    hosting->CloseRoom();
  }
  if (services.saveSettings) services.saveSettings();
  CVEntityNetLobbySceneType* t = T();
  if (services.game) services.game->QueueScene("CVMainMenu", "mainmenu", t ? t->transType : -1);
}
