/*
 * Gathers game rooms from three sources into one chooser: room files on this machine, answers from
 * the local network and the master server's list over HTTP. Think drives the search: a requested
 * one starts in StartSearch, and PollSearch then follows the HTTP request to its end. The finds
 * pass through AddRoomEntry into list_, from which RebuildRoomList fills the visible rows. The
 * selection is kept as an entry ID, which decides the details shown and the buttons offered.
 * Network answers arrive through a listener that holds this scene, so it must be removed before
 * the scene goes.
 */
#include "screens/ZGEntityChangeLobbyScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/Log.h"
#include "entity/ZGEntityRegistry.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/RoomFileHeader.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyUi.h"
#include "gameroom/ZGRoomSearch.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogScene.h"
#include "net/ZGNetAddress.h"
#include "net/ZGRoomList.h"
#include "screens/RoomFinderSettings.h"
#include "screens/ZGEntityFindLobbyScene.h"
#include "settings/ZGSettingsManager.h"

namespace {

// OnDialogClosed recognises the delete question by this ID, so another dialog reporting to this
// scene must not share it.
constexpr int32_t kDeleteQuestionId = 20;
constexpr int32_t kFinderDialogId = 21;
// Rooms that found their port taken bind one of the ports above it.
constexpr int kRoomPortSpread = 20;
constexpr uint16_t kMasterServerPort = 8080;

}  // namespace

ZGEntityChangeLobbySceneType::ZGEntityChangeLobbySceneType(ZGDefinitionBlock* block,
                                                           ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  lobbyList = AddNamedElement("LobbyList", block);
  okButton = AddNamedElement("OKBtn", block);
  activateButton = AddNamedElement("ActivateBtn", block);
  findButton = AddNamedElement("FindBtn", block);
  refreshButton = AddNamedElement("RefreshBtn", block);
  createButton = AddNamedElement("CreateBtn", block);
  cancelButton = AddNamedElement("CancelBtn", block);
  editButton = AddNamedElement("EditBtn", block);
  deleteButton = AddNamedElement("DelBtn", block);
  nameText = AddNamedElement("NameTxt", block);
  passwordText = AddNamedElement("PasswordTxt", block);
  nameBox = AddNamedElement("NameBox", block);
  passwordBox = AddNamedElement("PasswordBox", block);
  detailsText = AddNamedElement("DetailsTxt", block);
  statusText = AddNamedElement("StatusTxt", block);
}

ZGEntityBase* ZGEntityChangeLobbySceneType::CreateEntity() {
  return new ZGEntityChangeLobbyScene(this);
}

ZGEntityChangeLobbyScene::ZGEntityChangeLobbyScene(ZGEntityBaseType* type)
    : ZGEntity2DScene(type),
      request_(std::make_unique<ZGHttpRequest>(kMasterServerPort)),
      answerClock_([] {
        // Milliseconds of a steady clock: setting the system time cannot stretch or cut short the
        // window in which OnRoomAnswer accepts answers.
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      }) {
  ZGEntityChangeLobbySceneType* chooserType = ChooserType();
  // A scene without a chooser type carries on with default services instead of failing.
  const CVLobbyServices services = chooserType ? chooserType->services.Get() : CVLobbyServices{};
  const RoomFinderSettings settings = ReadRoomFinderSettings(services.store);
  masterHost_ = settings.masterServer;
  finderAddress_ = settings.finderAddress;
  broadcastIp_ = BroadcastIpOf(settings);
  // The rooms hosted here are the engine's room files.
  ZGRoomSearch* search = services.Search();
  if (search) {
    // The engine's own folder comes first, so the chooser lists the files the engine works with.
    // Without an engine the user data folder stands in, and LoadSavedRooms skips an empty folder
    // name.
    roomFolder_ = search->RoomFolder();
  } else if (services.store) {
    roomFolder_ = services.store->GetUserDataFolder("GameRooms");
  }
  SetEngine(search);
  if (ZGEntityChangeLobbySceneType* t = ChooserType()) {
    SetText(t->nameText, "");
    SetText(t->passwordText, "");
  }
}

ZGEntityChangeLobbyScene::~ZGEntityChangeLobbyScene() {
  request_->Abort();
  // The listener captures this; left registered, it would be called on a destroyed scene.
  SetEngine(nullptr);
}

void ZGEntityChangeLobbyScene::SetEngine(ZGRoomSearch* engine) {
  // The old engine is released before the new one is taken, so at most one engine calls this
  // scene. Passing null only detaches.
  if (engine_) engine_->SetRoomSearchListener({});
  engine_ = engine;
  if (engine_) {
    engine_->SetRoomSearchListener(
        [this](const ZGLobbyRoomEntry& answer) { OnRoomAnswer(answer); });
  }
}

void ZGEntityChangeLobbyScene::SetHttpLimits(const ZGHttpLimits& limits) {
  // The old request is destroyed along with any transfer it had going. A search already running
  // would then poll a request that was never told to fetch anything, so limits belong before a
  // search.
  request_ = std::make_unique<ZGHttpRequest>(kMasterServerPort, limits);
}

ZGEntityChangeLobbySceneType* ZGEntityChangeLobbyScene::ChooserType() const {
  return dynamic_cast<ZGEntityChangeLobbySceneType*>(GetType());
}

ZGEntity2DScene* ZGEntityChangeLobbyScene::Owner() {
  ZGEntityDialogBox* host = GetHostDialog();
  // Message boxes are attached to the scene that owns the hosting dialog, or to this scene when it
  // is not shown inside a dialog.
  return host && host->GetOwner() ? host->GetOwner() : this;
}

void ZGEntityChangeLobbyScene::ShowMessage(const std::string& text) {
  lastMessage_ = text;
  Owner()->ShowMessageBox(text, 0, kButtonsOK);
}

void ZGEntityChangeLobbyScene::CloseWith(int32_t result) {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

void ZGEntityChangeLobbyScene::SetText(ZGSceneEntry* entry, const std::string& text) {
  // Elements the scene definition does not supply are skipped, so callers need not test each one.
  if (entry && entry->instance) entry->instance->SetString(kPropText, text);
}

// ---- searching -------------------------------------------------------------------------

int ZGEntityChangeLobbyScene::Think(float elapsed) {
  ZGEntityChangeLobbySceneType* t = ChooserType();
  // One branch runs per tick, and the finder's countdown comes first: while it runs, a requested
  // search does not start and a running one neither advances nor uses up its time.
  if (findCountdown_ > 0) {
    findCountdown_ -= elapsed;
    // Reaching zero here means no room turned up, because AddRoomEntry clears the countdown on a
    // find. Setting it to exactly 0 makes the message appear once.
    if (findCountdown_ <= 0) {
      findCountdown_ = 0;
      ShowMessage("Corvent could not find a Game Room at the given address");
    } else if (t) {
      SetText(t->statusText, "Status: Finding Game Room ...");
    }
  } else if (searchState_ == kSearchRequested) {
    StartSearch();
  } else if (searchState_ == kSearching) {
    PollSearch(elapsed);
  } else if (t) {
    SetText(t->statusText, "Status: Idle");
  }
  // The buttons follow the selection on every tick, so code that changes the selection need not
  // update them.
  UpdateButtons();
  return ZGEntity2DScene::Think(elapsed);
}

void ZGEntityChangeLobbyScene::StartSearch() {
  // PollSearch appends to the body, so leftovers of an earlier search would be parsed together
  // with the new list.
  listBody_.clear();
  request_->Get(masterHost_ + roomListPath_);
  if (engine_) {
    const uint16_t base = engine_->RoomPort();
    // Asks the base port and the 20 above it: a base of 6000 gives 21 queries, 6000 to 6020. The
    // sum is an int, so a base of 65530 stops after 65535 instead of wrapping round to low ports
    // in the cast.
    for (int offset = 0; offset <= kRoomPortSpread && base + offset <= 65535; ++offset) {
      engine_->SendRoomQuery({broadcastIp_, static_cast<uint16_t>(base + offset)});
    }
    // Opens the time window in which OnRoomAnswer takes answers from any address.
    queriedAt_ = answerClock_();
  }
  LoadSavedRooms();
  searchState_ = kSearching;
  if (ZGEntityChangeLobbySceneType* t = ChooserType()) {
    SetText(t->statusText, "Searching for Game Rooms");
  }
  findCountdown_ = 0;
  searchTime_ = 0;
}

void ZGEntityChangeLobbyScene::PollSearch(float elapsed) {
  searchTime_ += elapsed;
  if (ZGEntityChangeLobbySceneType* t = ChooserType()) {
    char text[64];
    // The time is in milliseconds and cut to whole seconds, so 2500 shows as 2.
    std::snprintf(text, sizeof text, "Searching for Game Rooms ... %d",
                  static_cast<int>(searchTime_ / 1000.0f));
    SetText(t->statusText, text);
  }
  // A failed request and one that takes too long end the same way. Rooms already found in files or
  // on the local network stay in list_; only the partial body is thrown away.
  if (request_->GetState() == ZGHttpRequest::kFailed || searchTime_ >= kSearchTimeOutMs) {
    request_->Abort();
    ShowMessage(
        "Error connecting to Master Server for Game Room List.\r\nMake sure you are connected "
        "to the Internet\r\nand then click Refresh to try again.");
    searchState_ = kIdle;
    request_->Reset();
    listBody_.clear();
    return;
  }
  // The body is taken as it arrives: the request holds only so much for its reader.
  listBody_ += request_->TakeBody();
  if (!request_->HasEnded()) return;
  // More bytes may have come in between the first TakeBody and the HasEnded test. Without this
  // second call the tail of the list could be lost.
  listBody_ += request_->TakeBody();
  if (request_->StatusCode() == 200 && request_->IsDone()) {
    // Later searches ask the numeric address the list came from (keeping a given port).
    const size_t colon = masterHost_.find(':');
    // For "host:9000" colon is 4 and ":9000" is carried over; without a colon nothing is appended.
    masterHost_ = FormatIp(request_->ConnectedIp()) +
                  (colon == std::string::npos ? std::string() : masterHost_.substr(colon));
    ParseRoomList(listBody_);
  } else {
    ShowMessage(
        "Error retrieving Game Room list from Master Server.\r\nMake sure you are connected to "
        "the Internet\r\nand then click Refresh to try again.");
  }
  request_->Reset();
  listBody_.clear();
  searchState_ = kIdle;
}

void ZGEntityChangeLobbyScene::OnRoomAnswer(const ZGLobbyRoomEntry& answer) {
  // Only answers to our own queries: while the local search listens, or from the address
  // the finder asked.
  const bool fromSearch = answerClock_() - queriedAt_ < kLocalAnswerWindowMs;
  // Both address and port must match, and only while the countdown runs, so a stray room does not
  // count as the one the player asked for.
  const bool fromFinder = findCountdown_ > 0 && answer.ip == findIp_ && answer.port == findPort_;
  if (!fromSearch && !fromFinder) return;
  auto entry = std::make_unique<RoomListEntry>();
  entry->guid = answer.guid;
  entry->name = answer.name;
  entry->location = answer.location;
  entry->notes = answer.notes;
  entry->totalPlayers = answer.totalPlayers;
  entry->onlinePlayers = answer.onlinePlayers;
  // Only the local address fields are filled in, which is how the list tells a network find from a
  // room of the master server.
  entry->localAddress = FormatIp(answer.ip);
  entry->localPort = answer.port;
  // Answers come singly and at any moment, so each one rebuilds the visible list itself.
  AddRoomEntry(std::move(entry), true);
}

void ZGEntityChangeLobbyScene::StartFindCountdown(uint32_t ip, uint16_t port) {
  // Sends nothing itself; it only starts the wait. OnRoomAnswer then accepts this one address,
  // AddRoomEntry ends the wait on a find, and Think reports when the time is up.
  findCountdown_ = kFindWaitMs;
  findIp_ = ip;
  findPort_ = port;
}

bool ZGEntityChangeLobbyScene::AddRoomEntry(std::unique_ptr<RoomListEntry> entry, bool rebuild) {
  if (!entry) return false;
  // A room from this machine's own files is no answer to the finder and leaves the countdown
  // running. The message has to be built here, while entry still owns the room.
  if (findCountdown_ > 0 && !entry->hostedHere) {
    findCountdown_ = 0;
    ShowMessage("Game Room '" + entry->name + "'\r\n found at " +
                (entry->localAddress.empty() ? entry->internetAddress : entry->localAddress));
  }
  // The entry is moved into the list, so it must not be used after this line.
  const bool taken = list_.Add(std::move(entry));
  // Callers adding many rooms pass false and rebuild once at the end, which saves refilling the
  // rows for each room.
  if (rebuild) RebuildRoomList();
  return taken;
}

void ZGEntityChangeLobbyScene::ParseRoomList(const std::string& body) {
  // The leading :: picks the free parser function; a bare name would mean this method.
  const ZGRoomListResult result = ::ParseRoomList(body);
  for (const ZGListedRoom& room : result.rooms) {
    auto entry = std::make_unique<RoomListEntry>();
    entry->guid = room.guid;
    entry->name = room.name;
    entry->location = room.location;
    entry->notes = room.notes;
    entry->internetAddress = room.address;
    entry->internetPort = room.port;
    entry->totalPlayers = room.totalPlayers;
    entry->onlinePlayers = room.onlinePlayers;
    AddRoomEntry(std::move(entry), false);
  }
  ZGEntityChangeLobbySceneType* t = ChooserType();
  // A message from the server takes the place of the rows. The rooms added above remain in list_
  // and appear again at the next RebuildRoomList.
  if (!result.message.empty()) {
    if (t && t->lobbyList && t->lobbyList->instance) {
      ZGEntity2DGUIElement* list = t->lobbyList->instance.get();
      list->SetUInt(kPropListClear, 1);
      list->SetUInt(kPropListArrowsScroll, 1);
      list->SetString(kPropListAdd, result.message);
    }
    LogF("Room list from the master server: %s", result.message.c_str());
    return;
  }
  RebuildRoomList();
}

void ZGEntityChangeLobbyScene::LoadSavedRooms() {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> files;
  if (!roomFolder_.empty()) {
    // With the error code passed in, a folder that does not exist gives an empty loop instead of
    // an exception.
    for (const auto& item : fs::directory_iterator(roomFolder_, error)) {
      if (item.path().extension() == ".cvl" && item.is_regular_file(error)) {
        files.push_back(item.path());
      }
    }
  }
  // Directory order is unspecified; sorting the paths adds the rooms in the same order each time.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // The header is enough: the player records that follow are the host's business.
    ZGRoomFileHeader room;
    if (!ReadRoomFileHeaderAt(file.string(), room)) continue;
    // The stored key must match the one computed from the name and GUID. A file without a key, or
    // whose name or GUID changed without a new key, is not listed.
    if (room.hostKey.empty() || room.hostKey != lobbynames::ComputeHostKey(room.name, room.guid)) {
      continue;
    }
    auto entry = std::make_unique<RoomListEntry>();
    entry->guid = room.guid;
    entry->name = room.name;
    entry->location = room.location;
    // The host's own notes, shown in the details as another room's are.
    entry->notes = room.notes;
    // This flag makes UpdateButtons offer Edit, Delete and Activate for the room, and it keeps the
    // room from ending the finder's countdown.
    entry->hostedHere = true;
    AddRoomEntry(std::move(entry), false);
  }
  RebuildRoomList();
}

// ---- the list --------------------------------------------------------------------------

void ZGEntityChangeLobbyScene::RebuildRoomList() {
  ZGEntityChangeLobbySceneType* t = ChooserType();
  if (!t || !t->lobbyList || !t->lobbyList->instance) return;
  ZGEntity2DGUIElement* list = t->lobbyList->instance.get();
  list->SetUInt(kPropListClear, 1);
  list->SetUInt(kPropListArrowsScroll, 0);
  uint32_t row = 0;
  for (const auto& entry : list_.Entries()) {
    list->SetString(kPropListAdd, RoomChooserList::RowText(*entry));
    // The data property belongs to the selected row, so the new row has to be selected before its
    // entry ID is stored. TakeSelectedRow later reads that ID to get from a row back to its room.
    list->SetUInt(kPropListSelect, row++);
    list->SetUInt(kPropListData, entry->id);
    // The c_str() pointers refer to temporary strings that live until this call ends, so the
    // address text must be built inside the call and not kept as a bare pointer.
    LogF("Room chooser lists \"%s\" (%s)", entry->name.c_str(),
         entry->hostedHere ? "hosted here"
         : !entry->localAddress.empty()
             ? ("local network " + entry->localAddress + ":" + std::to_string(entry->localPort) +
                (entry->internetAddress.empty() ? std::string()
                                                : ", internet " + entry->internetAddress + ":" +
                                                      std::to_string(entry->internetPort)))
                   .c_str()
             : ("internet " + entry->internetAddress + ":" + std::to_string(entry->internetPort))
                   .c_str());
  }
  // The loop leaves the last row selected, so the choice is put back to the top; an earlier
  // selection is not restored.
  list->SetUInt(kPropListSelect, 0);
  TakeSelectedRow();
  ShowRoomDetails();
}

void ZGEntityChangeLobbyScene::TakeSelectedRow() {
  // Zero means no room is selected. It is set first, so each early return below leaves nothing
  // selected.
  selectedId_ = 0;
  ZGEntityChangeLobbySceneType* t = ChooserType();
  if (!t || !t->lobbyList || !t->lobbyList->instance) return;
  ZGEntity2DGUIElement* list = t->lobbyList->instance.get();
  uint32_t count = 0, selected = 0, data = 0;
  list->GetUInt(kPropListCount, count);
  list->GetUInt(kPropListSelect, selected);
  // A list without a selection may report -1, which reads as 4294967295 in an unsigned variable;
  // the cast catches it, and the last test rejects rows past the end.
  if (count == 0 || static_cast<int32_t>(selected) < 0 || selected >= count) return;
  list->GetUInt(kPropListData, data);
  // The ID counts only if list_ still holds it, so a row that stands for no room selects nothing.
  if (list_.Find(data)) selectedId_ = data;
}

void ZGEntityChangeLobbyScene::ShowRoomDetails() {
  ZGEntityChangeLobbySceneType* t = ChooserType();
  if (!t || !t->detailsText) return;
  SetText(t->detailsText, RoomChooserList::DetailsText(SelectedEntry()));
}

void ZGEntityChangeLobbyScene::UpdateButtons() {
  ZGEntityChangeLobbySceneType* t = ChooserType();
  if (!t) return;
  const RoomListEntry* selected = SelectedEntry();
  const bool hostedHere = selected && selected->hostedHere;
  auto element = [](ZGSceneEntry* entry) {
    return entry && entry->instance ? entry->instance.get() : nullptr;
  };
  if (auto* b = element(t->createButton)) b->SetDisabled(false);
  if (auto* b = element(t->editButton)) b->SetDisabled(!hostedHere);
  if (auto* b = element(t->deleteButton)) b->SetDisabled(!hostedHere);
  // OK and Activate exclude each other: a room hosted here shows Activate, while another room, or
  // no selection at all, shows OK.
  if (auto* b = element(t->okButton)) b->SetVisible(!hostedHere);
  if (auto* b = element(t->activateButton)) b->SetVisible(hostedHere);
}

// ---- input -----------------------------------------------------------------------------

int ZGEntityChangeLobbyScene::MouseUp(ZGPoint point, int32_t button) {
  // The base class gets the click first, and whatever it handles goes no further.
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  ZGEntityChangeLobbySceneType* t = ChooserType();
  if (!t) return 0;
  if (t->lobbyList && t->lobbyList->instance && t->lobbyList->instance->Click(point)) {
    TakeSelectedRow();
    ShowRoomDetails();
  }
  auto hit = [&](ZGSceneEntry* entry) {
    // The visibility test matters for OK and Activate, of which only the shown one may react.
    return entry && entry->instance && entry->instance->IsVisible() &&
           !entry->instance->IsDisabled() && ClickEntry(entry, point);
  };
  if (hit(t->refreshButton)) {
    // Only sets the request, which Think picks up on a later tick. A click during a search is
    // ignored, so searches do not overlap.
    if (searchState_ == kIdle) searchState_ = kSearchRequested;
    return 1;
  }
  if (hit(t->findButton)) {
    OpenFinder();
    return 1;
  }
  if (hit(t->createButton)) {
    request_->Abort();
    CloseWith(kChooserCreate);
    return 1;
  }
  if (hit(t->deleteButton)) {
    // Remembers which room the question is about, since the list can be rebuilt while the box is
    // open.
    deleteId_ = selectedId_;
    Owner()->ShowMessageBox("Are you sure you want to delete this Game Room?", kDeleteQuestionId,
                            kButtonsYes | kButtonsNo, {}, this);
    return 1;
  }
  if (hit(t->editButton)) {
    request_->Abort();
    // Reads the row once more, so selectedId_ matches what the list shows at the moment of
    // closing.
    TakeSelectedRow();
    CloseWith(kChooserEdit);
    return 1;
  }
  if (hit(t->cancelButton)) {
    request_->Abort();
    CloseWith(kChooserCancelled);
    return 1;
  }
  if (hit(t->okButton) || hit(t->activateButton)) {
    request_->Abort();
    TakeSelectedRow();
    CloseWith(kChooserUse);
    return 1;
  }
  return 0;
}

void ZGEntityChangeLobbyScene::OpenFinder() {
  ZGEntityRegistry* registry = GetType() ? GetType()->GetRegistry() : nullptr;
  if (!registry) return;
  std::unique_ptr<ZGEntityDialogBox> box =
      registry->Create<ZGEntityDialogBox>({"ZGDialogScene", "findlobbybox"}, kKindDialogScene);
  if (!box) return;
  ZGRect rect;
  box->GetRect(rect);
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Centres the box on a 640 by 480 screen: one of 300 by 200 goes to (170, 140).
  box->SetPosition({(640 - width) >> 1, (480 - height) >> 1});
  if (auto* dialog = dynamic_cast<ZGEntityDialogScene*>(box.get())) {
    ZGEntity2DScene* hosted = dialog->GetScene();
    // The address is filled in only if the box really hosts a finder scene; otherwise the box
    // opens as it is.
    if (hosted && hosted->GetType() && hosted->GetType()->IsA(kKindRoomFinder)) {
      if (auto* finder = dynamic_cast<ZGEntityFindLobbyScene*>(hosted)) {
        finder->SetAddress(finderAddress_, finderPort_);
      }
    }
  }
  // Ownership of the box passes on here, which is why its position and address are set beforehand.
  Owner()->AddDialog(kFinderDialogId, std::move(box), {}, nullptr, true);
}

int ZGEntityChangeLobbyScene::MouseWheel(int32_t delta) {
  ZGEntityChangeLobbySceneType* t = ChooserType();
  // While a modal dialog is open, or when there is no list, the wheel is left to the base class.
  if (IsModal() || !t || !t->lobbyList || !t->lobbyList->instance) {
    return ZGEntity2DScene::MouseWheel(delta);
  }
  // Turning the wheel moves the list's selection, a positive delta upwards, so the ID and the
  // details are read again afterwards.
  t->lobbyList->instance->SetUInt(delta > 0 ? kPropListUp : kPropListDown, 1);
  TakeSelectedRow();
  ShowRoomDetails();
  return 1;
}

int ZGEntityChangeLobbyScene::KeyPress(int32_t key) {
  if (key == kGuiKeyEscape) {
    request_->Abort();
    CloseWith(kChooserCancelled);
  }
  return 0;
}

bool ZGEntityChangeLobbyScene::OnDialogClosed(ZGEntityDialogBox& box) {
  if (box.GetDialogId() == kDeleteQuestionId && box.GetResult() == kDialogYes) {
    // The room the question was asked about, even if the selection moved since.
    if (const RoomListEntry* entry = list_.Find(deleteId_)) {
      // The callback runs while the entry and its file still exist, so it can act on both before
      // they go.
      if (onDeleting_) onDeleting_(*entry);
      std::error_code error;
      // Room files are named after their GUID. With the error code given, a file that is already
      // gone raises no exception.
      std::filesystem::remove(
          std::filesystem::path(roomFolder_) / (GuidToString(entry->guid) + ".cvl"), error);
      // The entry pointer leads into list_, so removal has to wait until its last use is over.
      list_.Remove(deleteId_);
      RebuildRoomList();
    }
  }
  // Cleared after Yes and No alike, so a later answer cannot act on an old ID.
  if (box.GetDialogId() == kDeleteQuestionId) deleteId_ = 0;
  return true;
}
