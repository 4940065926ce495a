#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/ZGEntity2DScene.h"
#include "net/ZGHttpRequest.h"
#include "screens/LobbyServices.h"
#include "screens/RoomChooserList.h"
#include "screens/RoomDialogKinds.h"

class ZGRoomSearch;
struct ZGLobbyRoomEntry;

class ZGEntityChangeLobbySceneType : public ZGEntity2DSceneType {
 public:
  ZGEntityChangeLobbySceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindRoomChooser || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* lobbyList = nullptr;
  ZGSceneEntry* okButton = nullptr;
  ZGSceneEntry* activateButton = nullptr;
  ZGSceneEntry* findButton = nullptr;
  ZGSceneEntry* refreshButton = nullptr;
  ZGSceneEntry* createButton = nullptr;
  ZGSceneEntry* cancelButton = nullptr;
  ZGSceneEntry* editButton = nullptr;
  ZGSceneEntry* deleteButton = nullptr;
  ZGSceneEntry* nameText = nullptr;
  ZGSceneEntry* passwordText = nullptr;
  ZGSceneEntry* nameBox = nullptr;
  ZGSceneEntry* passwordBox = nullptr;
  ZGSceneEntry* detailsText = nullptr;
  ZGSceneEntry* statusText = nullptr;
  CVLobbyServicesHolder services;
};

// The room chooser: the rooms hosted here, the rooms answering the local-network search and
// the rooms of the master server's list, with the selected room's details; it uses,
// creates, edits or deletes a room by closing its dialog with a result for the opener.
class ZGEntityChangeLobbyScene : public ZGEntity2DScene {
 public:
  enum SearchState { kIdle = 0, kSearchRequested = 1, kSearching = 2 };
  // Answers of the local search are taken this long after the query went out.
  static constexpr float kLocalAnswerWindowMs = 3000.0f;
  static constexpr float kSearchTimeOutMs = 30000.0f;
  static constexpr float kFindWaitMs = 10000.0f;

  // Its collaborators come from its type's lobby services (the room engine, the settings
  // store and its room folder); tests replace them with the setters before the first Think.
  explicit ZGEntityChangeLobbyScene(ZGEntityBaseType* type);
  ~ZGEntityChangeLobbyScene() override;

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;

  // Offers a room; true when it was taken as a new entry (false: merged into a listed one).
  bool AddRoomEntry(std::unique_ptr<RoomListEntry> entry, bool rebuild);
  void ParseRoomList(const std::string& body);
  void LoadSavedRooms();
  void RebuildRoomList();
  void ShowRoomDetails();
  // The finder asked `address:port` directly: wait for its answer.
  void StartFindCountdown(uint32_t ip, uint16_t port);

  void SetEngine(ZGRoomSearch* engine);
  // Told of a room hosted here just before its file is deleted (the opener may be using it).
  void SetOnDeleting(std::function<void(const RoomListEntry&)> onDeleting) {
    onDeleting_ = std::move(onDeleting);
  }
  void SetRoomFolder(const std::string& folder) { roomFolder_ = folder; }
  void SetMasterHost(const std::string& host) { masterHost_ = host; }
  void SetBroadcastIp(uint32_t ip) { broadcastIp_ = ip; }
  void SetHttpLimits(const ZGHttpLimits& limits);
  // Milliseconds of a steady clock; the answer window is measured on it, since answers come
  // in real time whatever the frame times are.
  void SetAnswerClock(std::function<double()> clock) { answerClock_ = std::move(clock); }

  const RoomListEntry* SelectedEntry() const { return list_.Find(selectedId_); }
  const RoomChooserList& Entries() const { return list_; }
  int GetSearchState() const { return searchState_; }
  float FindCountdown() const { return findCountdown_; }
  const std::string& MasterHost() const { return masterHost_; }
  const std::string& FinderAddress() const { return finderAddress_; }
  const std::string& FinderPort() const { return finderPort_; }
  ZGHttpRequest& Request() { return *request_; }

  // The text of the last message shown.
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  ZGEntityChangeLobbySceneType* ChooserType() const;
  ZGEntity2DScene* Owner();
  void ShowMessage(const std::string& text);
  void CloseWith(int32_t result);
  void StartSearch();
  void PollSearch(float elapsed);
  void UpdateButtons();
  void SetText(ZGSceneEntry* entry, const std::string& text);
  // The selected entry := the data of the list's selected row.
  void TakeSelectedRow();
  void OnRoomAnswer(const ZGLobbyRoomEntry& answer);
  void OpenFinder();

  std::unique_ptr<ZGHttpRequest> request_;
  std::string listBody_;  // the master's list as far as it has come
  int searchState_ = kSearchRequested;
  std::string masterHost_;
  std::string roomListPath_ = "/cgi-bin/cvserverlist.pl";
  std::string finderAddress_;
  std::string finderPort_ = "25121";
  RoomChooserList list_;
  uint32_t selectedId_ = 0;
  float findCountdown_ = 0;
  float searchTime_ = 0;

  ZGRoomSearch* engine_ = nullptr;  // the room engine, as far as the dialog needs it
  std::string lastMessage_;
  std::string roomFolder_;
  uint32_t broadcastIp_ = 0xFFFFFFFFu;
  // When the local query went out (answer clock, ms); answers count only within the window.
  std::function<double()> answerClock_;
  double queriedAt_ = -1e12;
  uint32_t findIp_ = 0;
  uint16_t findPort_ = 0;
  // The room the delete question is about, fixed when it was asked.
  uint32_t deleteId_ = 0;
  std::function<void(const RoomListEntry&)> onDeleting_;
};
