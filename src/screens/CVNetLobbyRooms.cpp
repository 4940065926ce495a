// The lobby's rooms: what it does with the room chooser's and the room editor's answers
// (using a room as its client or its host, creating and editing a room hosted here), and
// logging the local player in to a room this copy hosts.
#include "base/Log.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomHosting.h"
#include "gameroom/ZGRoomPlayers.h"
#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVNetLobbyScene.h"
#include "screens/RoomChooserList.h"
#include "screens/RoomDialogKinds.h"
#include "screens/ZGEntityChangeLobbyScene.h"
#include "screens/ZGEntityCreateLobbyScene.h"
#include "screens/ZGNoRoomScene.h"
#include "settings/CVSettings.h"
#include "util/Guid.h"

// Sends a closed box's answer to the handler for its id. Answers to the chooser's own child boxes
// go to the chooser's scene and touch nothing in the lobby. The closing box still counts as open
// here, which is why it is passed on to ShowHeldNoRoomBox.
bool CVEntityNetLobbyScene::RoomDialogClosed(ZGEntityDialogBox& box) {
  if (box.GetDialogId() == kRoomChooserChildBox) {
    if (ZGEntity2DScene* chooser = FindDialogScene(kKindRoomChooser)) chooser->OnDialogClosed(box);
    return true;
  }
  if (box.GetDialogId() == kRoomChooserBox) RoomChooserClosed(box);
  if (box.GetDialogId() == kRoomEditorBox) RoomEditorClosed(box);
  if (box.GetDialogId() == kNoRoomBox) NoRoomClosed(box);
  if (box.GetDialogId() == kRoomChooserBox || box.GetDialogId() == kRoomEditorBox)
    ShowHeldNoRoomBox(box);
  RebuildPlayerList();
  // The room may have changed under the next box (the player editor of a room just made):
  // the next frame shows it behind that box.
  filledOnce_ = false;
  return true;
}

// The selected entry belongs to the chooser's scene, so it is read here, while the closing box
// still exists.
void CVEntityNetLobbyScene::RoomChooserClosed(ZGEntityDialogBox& box) {
  ZGRoomView* view = View();
  ZGRoomHosting* hosting = Hosting();
  auto* chooser = dynamic_cast<ZGEntityChangeLobbyScene*>(SceneOf(&box));
  if (!view || !hosting || !chooser) return;
  const RoomListEntry* selected = chooser->SelectedEntry();
  switch (box.GetResult()) {
    case kChooserUse:
      if (selected) UseRoom(*selected);
      return;
    case kChooserCreate: {
      // The old room is left before the new one exists. The mode stays client while the new room
      // is only a model in editedRoom_; RoomEditorClosed turns it to server once the room is
      // saved.
      LeaveRoom();
      hosting->SetMode(ZGRoomView::kClient);
      editedRoom_ = hosting->CreateRoomModel(CreateGuid(), "");
      OpenRoomEditor(editedRoom_.get(), false);
      return;
    }
    case kChooserEdit:
      // Only rooms hosted here can be edited; the room is opened as its host, since its
      // file holds the host's player records.
      if (!selected || !selected->hostedHere) return;
      UseRoom(*selected);
      // UseRoom may have failed to open the room, so the view is asked again rather than the entry
      // trusted.
      if (view->Room()) OpenRoomEditor(view->Room(), true);
      return;
    default:
      return;
  }
}

// Finishes creating or editing a room. A new room lives in editedRoom_, owned by this scene; an
// edited one is the view's open room, so the two results work on different objects.
void CVEntityNetLobbyScene::RoomEditorClosed(ZGEntityDialogBox& box) {
  ZGRoomView* view = View();
  ZGRoomHosting* hosting = Hosting();
  if (!view || !hosting) return;
  const int32_t result = box.GetResult();
  if (result == ZGEntityCreateLobbyScene::kSavedNew && editedRoom_) {
    ZGLobby& room = *editedRoom_;
    // The key depends on the name, which the editor may have changed, so it is computed after
    // editing and before saving.
    room.hostKey = lobbynames::ComputeHostKey(room.name, room.guid);
    hosting->SetMode(ZGRoomView::kServer);
    if (!room.SaveRoomFile()) {
      ShowMessageBox("The game room could not be saved.", kInfoBox, kButtonsOK);
      editedRoom_.reset();
      return;
    }
    // Copies are needed because resetting editedRoom_ destroys the room that the reference points
    // to.
    const ZGGuid guid = room.guid;
    const std::string name = room.name;
    editedRoom_.reset();
    hosting->OpenRoom(guid, name, "", 0);
    RememberRoom();
    // The room is new, so this normally ends in the player editor, opened by LogInToHostedRoom
    // when no remembered login is found.
    LogInToHostedRoom();
    return;
  }
  // The earlier room was already left when creation began, so there is none to go back to.
  if (result == ZGEntityCreateLobbyScene::kCancelledNew) {
    editedRoom_.reset();
    hosting->SetMode(ZGRoomView::kClient);
    return;
  }
  ZGLobby* room = view->Room();
  if (result == ZGEntityCreateLobbyScene::kSavedEdit && room) {
    // Without a new key a renamed room would no longer match in OpenRememberedRoom and would be
    // reopened as a client.
    room->hostKey = lobbynames::ComputeHostKey(room->name, room->guid);
    hosting->SetMode(ZGRoomView::kServer);
    room->SaveRoomFile();
    hosting->OpenRoom(room->guid, room->name, "", 0);
    // The master server hears the new name and notes at once.
    hosting->UpdateMasterServer(true);
    RememberRoom();
  }
}

// The editor holds only a pointer to the room, which must outlive the dialog. The fields are
// filled from the room in edit mode only, and after SetRoom, since they are read from it.
void CVEntityNetLobbyScene::OpenRoomEditor(ZGLobby* room, bool editMode) {
  ZGEntityDialogBox* box = OpenDialogScene("createlobbybox", kRoomEditorBox);
  auto* editor = dynamic_cast<ZGEntityCreateLobbyScene*>(SceneOf(box));
  if (!editor) return;
  editor->SetRoom(room);
  editor->SetEditMode(editMode);
  if (editMode) editor->RefreshFields();
}

// Switches the lobby to the chosen room, leaving the current one first. Hosted rooms go straight
// to a login; others start connecting.
void CVEntityNetLobbyScene::UseRoom(const RoomListEntry& entry) {
  ZGRoomView* view = View();
  ZGRoomHosting* hosting = Hosting();
  if (!view || !hosting) return;
  // The same room in the other mode is not "already open": with the view a client and hostedHere
  // true, the comparison is false == true, so the room is closed and reopened as host.
  if (view->Room() && view->Room()->guid == entry.guid &&
      (view->GetMode() == ZGRoomView::kServer) == entry.hostedHere) {
    return;  // already open as asked
  }
  // Must come before SetMode, so that the logout still runs in the mode the old room was used in.
  LeaveRoom();
  hosting->SetMode(entry.hostedHere ? ZGRoomView::kServer : ZGRoomView::kClient);
  // A hosted room has no address to reach, hence the empty string and port 0. For other rooms the
  // internet address is preferred, and the local one is used only when that is empty.
  if (entry.hostedHere) {
    hosting->OpenRoom(entry.guid, entry.name, "", 0);
  } else if (!entry.internetAddress.empty()) {
    hosting->OpenRoom(entry.guid, entry.name, entry.internetAddress, entry.internetPort);
  } else {
    hosting->OpenRoom(entry.guid, entry.name, entry.localAddress, entry.localPort);
  }
  RememberRoom();
  if (entry.hostedHere) {
    LogInToHostedRoom();
  } else {
    hosting->StartConnection();
  }
}

// Logs out and drops the open room, keeping its file or discarding it, then resets what the scene
// remembers about it.
void CVEntityNetLobbyScene::LeaveRoom(bool keepFile) {
  ZGRoomView* view = View();
  ZGRoomPlayers* players = Players();
  ZGRoomHosting* hosting = Hosting();
  if (!view || !players || !hosting) return;
  if (view->LocalPlayer()) players->Logout(false);
  // The view may still point at the record this scene owns; that pointer has to go before the
  // reset destroys the record.
  if (newPlayer_ && view->LocalPlayer() == newPlayer_.get()) players->SetLocalPlayer(nullptr);
  newPlayer_.reset();
  if (keepFile)
    hosting->CloseRoom();
  else
    hosting->DiscardRoom();
  selectedId_ = -1;
  // Think rebuilds the list only when the room's counter exceeds the last one seen. Left at 12, it
  // would hide the changes of a next room that has counted only to 3.
  lastSeenChanges_ = 0;
  lastSeenGameChanges_ = 0;
}

void CVEntityNetLobbyScene::OpenRoomChooser() {
  ZGEntityDialogBox* box = OpenDialogScene("changelobbybox", kRoomChooserBox);
  if (auto* chooser = dynamic_cast<ZGEntityChangeLobbyScene*>(SceneOf(box)))
    chooser->SetOnDeleting([this](const RoomListEntry& entry) { RoomFileDeleting(entry); });
}

// Called by the chooser while a room file is being deleted. Two things may depend on it, each
// checked on its own: the room open in the lobby, and the room remembered in the settings.
void CVEntityNetLobbyScene::RoomFileDeleting(const RoomListEntry& entry) {
  if (!entry.hostedHere) return;
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGLobby* room = view ? view->Room() : nullptr;
  if (room && room->guid == entry.guid && view->GetMode() == ZGRoomView::kServer) {
    // The false matters: the room is discarded, not closed with its file kept.
    LeaveRoom(false);
    Status("Game Room '" + entry.name + "' deleted.");
    filledOnce_ = false;  // the lobby behind the chooser shows it at once
  }
  if (!services.settings || services.settings->lastLobbyId != GuidToString(entry.guid)) return;
  // A fresh settings object supplies the initial values, so they are not repeated here.
  const CVSettings defaults;
  CVSettings& s = *services.settings;
  s.lastLobbyId = defaults.lastLobbyId;
  s.lastLobbyName = defaults.lastLobbyName;
  s.lastLobbyCode = defaults.lastLobbyCode;
  s.lastLobbyAddr = defaults.lastLobbyAddr;
  s.lastLobbyPort = defaults.lastLobbyPort;
  if (services.saveSettings) services.saveSettings();
}

// Chooses by the number of logins remembered for this room: one is used without asking, two or
// more open the player chooser, and none leads to a new player record. Does nothing for a client
// or when someone is already logged in.
void CVEntityNetLobbyScene::LogInToHostedRoom() {
  ZGRoomView* view = View();
  ZGRoomPlayers* players = Players();
  ZGLobby* room = view ? view->Room() : nullptr;
  if (!room || !players || view->GetMode() != ZGRoomView::kServer || view->LocalPlayer()) return;
  if (view->ConnectionState().State() == ZGRoomView::kAwaitingLogin) return;  // one under way
  const std::vector<ZGRememberedLogin> logins = players->ListLocalLogins(room->guid);
  if (logins.size() == 1) {
    const ZGRememberedLogin& login = logins.front();
    players->SendLogin(room->guid, login.playerName, login.password, players->InstallationCode(),
                       lobby::kProtocolVersion, false, true);
    return;
  }
  if (!logins.empty()) {
    OpenChooser();
    return;
  }
  // A room of its own needs a player of its own: the host makes one.
  newPlayer_ = players->CreatePlayerRecord();
  newPlayer_->installationCode = players->InstallationCode();
  // The editor works on a record that newPlayer_ owns; LeaveRoom and the destructor take it out of
  // the view before it is freed.
  OpenPlayerEditor(false, newPlayer_.get(), false);
}

// Think calls this on ordinary frames, so the settings are written only when one of the five
// values differs.
void CVEntityNetLobbyScene::RememberRoom() {
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGLobby* room = view ? view->Room() : nullptr;
  if (!room || !services.settings) return;
  CVSettings& s = *services.settings;
  const std::string id = GuidToString(room->guid);
  if (s.lastLobbyId == id && s.lastLobbyName == room->name && s.lastLobbyCode == room->hostKey &&
      s.lastLobbyAddr == room->serverAddress &&
      s.lastLobbyPort == static_cast<int32_t>(room->serverPort)) {
    return;
  }
  s.lastLobbyId = id;
  s.lastLobbyName = room->name;
  s.lastLobbyCode = room->hostKey;
  s.lastLobbyAddr = room->serverAddress;
  s.lastLobbyPort = room->serverPort;
  if (services.saveSettings) services.saveSettings();
}

// Offers the no-room box once. While the chooser or editor is open the news is held back instead,
// and ShowHeldNoRoomBox decides about it when that dialog closes.
void CVEntityNetLobbyScene::RoomNotAnswering(const std::string& address, uint16_t port) {
  if (FindDialogScene(kKindNoRoom)) return;
  // A player choosing or making a room meanwhile is not interrupted (the box's "Change"
  // would open a second chooser over the first).
  ZGRoomView* view = View();
  if (RoomDialogOpen()) {
    // The room's guid is kept with the address, so that the news can be dropped if another room is
    // open by then. A later call replaces an earlier one.
    if (view && view->Room()) heldNoRoom_.reset(new HeldNoRoom{view->Room()->guid, address, port});
    return;
  }
  OpenNoRoomBox(address, port);
}

void CVEntityNetLobbyScene::OpenNoRoomBox(const std::string& address, uint16_t port) {
  ZGEntityDialogBox* box = OpenDialogScene("noroombox", kNoRoomBox);
  if (auto* noRoom = dynamic_cast<ZGEntityNoRoomScene*>(SceneOf(box))) {
    noRoom->SetAddress(address, port);
    LogF("The lobby shows: %s", noRoom->Message().c_str());
  }
}

// A box being closed is still in the list of open dialogs, so the caller can name it to have it
// left out.
bool CVEntityNetLobbyScene::RoomDialogOpen(const ZGEntityDialogBox* closing) const {
  for (size_t i = 0; i < OpenDialogCount(); ++i) {
    const ZGEntityDialogBox* box = ZGEntity2DScene::OpenDialog(i);
    if (box && box != closing &&
        (box->GetDialogId() == kRoomChooserBox || box->GetDialogId() == kRoomEditorBox))
      return true;
  }
  return false;
}

void CVEntityNetLobbyScene::ShowHeldNoRoomBox(const ZGEntityDialogBox& closing) {
  // Choosing Edit, for example, closes the chooser but opens the editor; the news then stays held
  // until the editor closes too.
  if (!heldNoRoom_ || RoomDialogOpen(&closing)) return;
  // Moved out before the test, so news that has become stale is dropped and not shown later.
  const std::unique_ptr<HeldNoRoom> held = std::move(heldNoRoom_);
  ZGRoomView* view = View();
  ZGLobby* room = view ? view->Room() : nullptr;
  // The box still makes sense only if the same room is open as a client and is still trying to
  // connect.
  if (room && room->guid == held->room && view->GetMode() == ZGRoomView::kClient &&
      view->ConnectionState().State() == ZGRoomView::kConnecting)
    OpenNoRoomBox(held->address, held->port);
}

// Any answer other than changing room or going to the main menu counts as a wish to try again.
void CVEntityNetLobbyScene::NoRoomClosed(ZGEntityDialogBox& box) {
  ZGRoomHosting* hosting = Hosting();
  switch (box.GetResult()) {
    case ZGEntityNoRoomScene::kChange:
      OpenRoomChooser();
      break;
    case ZGEntityNoRoomScene::kMainMenu:
      Leave();
      break;
    default:
      if (hosting) hosting->RetryConnection();
      break;
  }
}

// Runs on each frame and takes the box away once the room is no longer connecting, without the
// player having to answer it.
void CVEntityNetLobbyScene::CloseNoRoomBoxWhenConnected() {
  ZGRoomView* view = View();
  if (!view || !view->Room()) return;
  if (view->ConnectionState().State() == ZGRoomView::kConnecting) return;
  for (size_t i = 0; i < OpenDialogCount(); ++i) {
    ZGEntityDialogBox* box = ZGEntity2DScene::OpenDialog(i);
    if (box && box->GetDialogId() == kNoRoomBox) {
      // The retry result is used because NoRoomClosed then neither opens the chooser nor leaves
      // the lobby. The loop ends here, since closing may change the list it walks.
      box->Close(ZGEntityNoRoomScene::kRetry);
      return;
    }
  }
}
