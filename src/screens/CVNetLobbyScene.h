#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entity/ZGEntityKind.h"
#include "gameroom/ZGLobbyUi.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/LobbyServices.h"

class ZGLobby;
class ZGLobbyGame;
class ZGRoomChat;
class ZGRoomGames;
class ZGRoomHosting;
class ZGRoomPlayers;
class ZGRoomView;
struct RoomListEntry;
class ZGLobbyPlayer;
class ZGEntityChatMessageScene;
class ZGEntityChatRoomScene;
struct ZGSoundEntry;

constexpr uint32_t kKindNetLobby = MakeKindCode("CVLB");

class CVEntityNetLobbySceneType : public ZGEntity2DSceneType {
 public:
  CVEntityNetLobbySceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~CVEntityNetLobbySceneType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindNetLobby || ZGEntity2DSceneType::IsA(kind);
  }
  ZGSoundEntry* Fanfare() const { return fanfare_; }

  CVLobbyServicesHolder services;
  ZGSceneEntry *menuBtn, *findOpponentBtn, *hostBtn, *helpBtn, *chatBtn, *chatRoomBtn,
      *challengeBtn, *delPlayerBtn, *muteBtn, *settingsBtn, *lobbyText, *changeLobbyBtn,
      *playerText, *changePlayerBtn, *statusText, *statusList, *ball, *oppNameText, *oppRankText,
      *oppWinsText, *oppLossesText, *oppQuitsText, *oppStatusText, *oppNotesText, *netGameFrame,
      *notInstalled, *joinBtn, *boardPreview = nullptr, *boardSetText, *difficultyText,
                               *randomBoardsText, *timeLimitText, *playerList, *onlineBtn, *nameBtn,
                               *rankBtn, *showAllBtn;
  // The room news and the mailbox (the game's own addition to the lobby).
  ZGSceneEntry* newsBtn = nullptr;

 private:
  ZGSoundEntry* fanfare_ = nullptr;
};

// The network lobby: the room, the local player, the room's players with their details,
// the status log and the buttons that drive the room engine. While it exists it is where
// the engine shows what it has to say. It keeps player IDs, never records of the room
// model, so a model update or a change of room cannot leave it holding a stale record.
class CVEntityNetLobbyScene : public ZGEntity2DScene, public ZGLobbyUi {
 public:
  // Dialog ids.
  enum {
    kInfoBox = 0,
    kEditorBox = 1,
    kChooserBox = 2,
    kChatBox = 3,
    kCreateGameBox = 4,
    kJoinRequestBox = 5,
    kDeleteGameBox = 6,
    kDeletePlayerBox = 7,
    kJoinOfferBox = 9,
    kCancelEarlierJoinBox = 10,
    kOpponentWaitingBox = 13,
    kChatRoomInviteBox = 16,
    kChatRoomBox = 17,
    kRoomChooserBox = 18,
    kRoomEditorBox = 19,
    kRoomChooserChildBox = 20,
    kChatRoomJoinBox = 22,
    kNameOfferBox = 23,
    kNewsBox = 24,
    kNoRoomBox = 25,
  };
  // How long a received chat message, an invitation or a join request waits for an answer.
  static constexpr int32_t kAnswerTimeOutMs = 30000;
  // A join request is answered "no answer" before the asking copy gives up waiting (20 s),
  // so that copy hears why rather than being asked to send the request again.
  static constexpr int32_t kJoinAnswerTimeOutMs = 15000;

  explicit CVEntityNetLobbyScene(ZGEntityBaseType* type);
  ~CVEntityNetLobbyScene() override;

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;
  void AddDialog(int32_t id, std::unique_ptr<ZGEntityDialogBox> box, ZGDialogCloseCallback callback,
                 ZGEntity2DScene* context, bool modal) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;

  // The engine's sink.
  void Status(const std::string& text) override;
  void MessageBox(const std::string& text) override;
  void YesNoBox(Question question, const std::string& text) override;
  void OpenDialog(const std::string& dialog, const std::vector<std::string>& lines) override;
  void ChatRoomLine(int32_t chatRoomId, const std::string& text) override;
  void ChatMessage(int32_t senderId, const std::string& senderName, const std::string& text,
                   uint8_t response) override;
  void ChatRoomMember(int32_t chatRoomId, int32_t playerId, const std::string& name,
                      bool joined) override;
  void ChatRoomMessage(int32_t chatRoomId, int32_t senderId, const std::string& senderName,
                       const std::string& text) override;
  void RoomNotAnswering(const std::string& address, uint16_t port) override;

  void RebuildPlayerList();
  void UpdateDetails();
  // The row texts of the player list in order (tests and screenshots read them).
  std::vector<std::string> ListedRows() const;
  int32_t SelectedPlayerId() const { return selectedId_; }
  // Selects the player's row (when listed) and shows the details.
  void SelectPlayer(int32_t playerId);
  int SortOrder() const { return sortOrder_; }
  bool ShowAll() const { return showAll_; }
  // The open chat message box for a player, the open chat room box.
  ZGEntityChatMessageScene* ChatBoxFor(int32_t playerId) const;
  ZGEntityChatRoomScene* ChatRoomBox() const;
  // Leaves for the main menu: the room is closed and remembered.
  void Leave();

 private:
  CVEntityNetLobbySceneType* T() const;
  CVLobbyServices Lobby() const;
  // The room engine's faces this scene uses (null while there is no engine).
  ZGRoomView* View() const { return Lobby().View(); }
  ZGRoomPlayers* Players() const { return Lobby().Players(); }
  ZGRoomChat* Chat() const { return Lobby().Chat(); }
  ZGRoomGames* Games() const { return Lobby().Games(); }
  ZGRoomHosting* Hosting() const { return Lobby().Hosting(); }
  ZGLobbyPlayer* SelectedPlayer() const;
  ZGLobbyPlayer* LocalPlayer() const;
  void SelectFromList();
  void OpenRememberedRoom();
  // Opens the dialog scene of `typeName` centred; null (and a log line saying why) when the
  // game has no such dialog.
  // `setUp` runs on the box before it is added.
  ZGEntityDialogBox* OpenDialogScene(const std::string& typeName, int32_t id,
                                     const std::function<void(ZGEntityDialogBox&)>& setUp = {});
  ZGEntity2DScene* SceneOf(ZGEntityDialogBox* box) const;
  void OpenPlayerEditor(bool editMode, const ZGLobbyPlayer* player, bool fill);
  void OpenChooser();
  void OpenChatMessageDialog();
  void OpenChatRoomBox(const std::vector<std::string>& lines);
  void OpenCreateGameDialog();
  void OpenHelp();
  // The news dialog; without a local player the room has nothing to show.
  void OpenNews();
  // The settings menu, which comes back here (the room stays open meanwhile).
  void OpenSettings();
  void FindOpponent();
  void JoinAction();
  // Joins the selected player's game when they host one; otherwise opens the create-game
  // dialog for a game meant for them, which they are told of once it is hosted.
  void Challenge();
  void SendChallenge(int32_t setNumber);
  void ToggleMute();
  void AskDeletePlayer();
  bool EditorClosed(ZGEntityDialogBox& box);
  bool ChooserClosed(ZGEntityDialogBox& box);
  bool RoomDialogClosed(ZGEntityDialogBox& box);
  void RoomChooserClosed(ZGEntityDialogBox& box);
  void RoomEditorClosed(ZGEntityDialogBox& box);
  void OpenRoomEditor(ZGLobby* room, bool editMode);
  // Opens the chosen room: as its host when it is hosted here, else as a client of its
  // Internet address (or its local-network one).
  void UseRoom(const RoomListEntry& entry);
  // Logs out and closes the open room (unsaved when its file is being deleted).
  void LeaveRoom(bool keepFile = true);
  // The chooser is about to delete the file of a room hosted here: when it is the open room
  // it is closed unsaved, and a remembered one is forgotten, so that neither writes it back.
  void RoomFileDeleting(const RoomListEntry& entry);
  // The room chooser, telling this scene of the rooms it deletes.
  void OpenRoomChooser();
  // In a room hosted here without a player logged in or logging in: the one remembered
  // login logs in; several ask which; none make a new player.
  void LogInToHostedRoom();
  // The open room becomes the remembered one (saved at once).
  void RememberRoom();
  void NoRoomClosed(ZGEntityDialogBox& box);
  // True while the room chooser or the room editor is open (`closing` not counted).
  bool RoomDialogOpen(const ZGEntityDialogBox* closing = nullptr) const;
  // The no-room box held back while a room dialog was open: shown once they have closed,
  // when the same room still does not answer.
  void ShowHeldNoRoomBox(const ZGEntityDialogBox& closing);
  void OpenNoRoomBox(const std::string& address, uint16_t port);
  // The no-room box goes once the room answers.
  void CloseNoRoomBoxWhenConnected();
  void CreateGameClosed(ZGEntityDialogBox& box);
  void DeletePlayerConfirmed();
  // Marks the dialogs of a player who has gone from the room.
  void CheckDialogPlayers();

  uint32_t lastSeenChanges_ = 0;
  bool filledOnce_ = false;
  uint32_t lastSeenGameChanges_ = 0;
  float detailsTimer_ = 0;
  bool showAll_ = false;
  int sortOrder_ = 1;
  int32_t selectedId_ = -1;
  int32_t challengedId_ = -1;  // the player the game in the create-game dialog is meant for
  std::vector<std::string> pendingStatus_;
  // The record a new player is typed into until the editor closes.
  std::unique_ptr<ZGLobbyPlayer> newPlayer_;
  ZGRoomView* viewSet_ = nullptr;
  // A new room being typed into the room editor.
  std::unique_ptr<ZGLobby> editedRoom_;
  struct HeldNoRoom {
    ZGGuid room;
    std::string address;
    uint16_t port = 0;
  };
  std::unique_ptr<HeldNoRoom> heldNoRoom_;
};
