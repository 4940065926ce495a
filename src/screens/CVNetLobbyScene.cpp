/*
 * Builds the lobby screen and keeps it in step with the open game room. On entry the scene
 * registers with the room view, opens the remembered room if none is open, and then logs in or
 * connects. From then on Think compares the room's change counters with the last ones seen,
 * rebuilding the player list or the details when they differ. The list itself holds the selection:
 * SelectFromList copies the chosen row's player id into selectedId_, and UpdateDetails derives
 * texts and button states from it. Pointers to players are looked up again by id when needed,
 * because players may leave the room.
 */
#include "screens/CVNetLobbyScene.h"

#include <chrono>
#include <cstdio>

#include "base/Log.h"
#include "files/ZGDefinitionBlock.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardSetList.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyGame.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomHosting.h"
#include "gameroom/ZGRoomPlayers.h"
#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "screens/CVBoardPreview.h"
#include "screens/LobbyText.h"
#include "settings/CVSettings.h"
#include "util/Guid.h"

namespace {

ZGEntity2DGUIElement* El(ZGSceneEntry* entry) {
  return entry && entry->instance ? entry->instance.get() : nullptr;
}

// Think sets several texts every frame, so the element is written to only when its text really
// changes.
void SetText(ZGSceneEntry* entry, const std::string& text) {
  if (ZGEntity2DGUIElement* e = El(entry)) {
    std::string current;
    e->GetString(kPropGetText, current);
    if (current != text) e->SetString(kPropText, text);
  }
}

void Show(ZGSceneEntry* entry, bool visible) {
  if (ZGEntity2DGUIElement* e = El(entry)) e->SetVisible(visible);
}

// The elements store the opposite flag, hence the negation. A missing element is skipped, as in
// Show.
void Enable(ZGSceneEntry* entry, bool enabled) {
  if (ZGEntity2DGUIElement* e = El(entry)) e->SetDisabled(!enabled);
}

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort the measured duration.
int MillisecondsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

// Looks up the scene's elements by name in the definition and keeps an entry for each. The entries
// belong to the type; the live element behind one is reached through El, which copes with an entry
// that has none.
CVEntityNetLobbySceneType::CVEntityNetLobbySceneType(ZGDefinitionBlock* block,
                                                     ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  menuBtn = AddNamedElement("MenuBtn", block);
  findOpponentBtn = AddNamedElement("FindOpponentBtn", block);
  hostBtn = AddNamedElement("HostBtn", block);
  helpBtn = AddNamedElement("HelpBtn", block);
  chatBtn = AddNamedElement("ChatBtn", block);
  chatRoomBtn = AddNamedElement("ChatRoomBtn", block);
  challengeBtn = AddNamedElement("ChallengeBtn", block);
  delPlayerBtn = AddNamedElement("DelPlayerBtn", block);
  muteBtn = AddNamedElement("MuteBtn", block);
  settingsBtn = AddNamedElement("SettingsBtn", block);
  lobbyText = AddNamedElement("LobbyText", block);
  changeLobbyBtn = AddNamedElement("ChangeLobbyBtn", block);
  playerText = AddNamedElement("PlayerText", block);
  changePlayerBtn = AddNamedElement("ChangePlayerBtn", block);
  statusText = AddNamedElement("StatusText", block);
  statusList = AddNamedElement("StatusList", block);
  ball = AddNamedElement("Ball", block);
  oppNameText = AddNamedElement("OppNameText", block);
  oppRankText = AddNamedElement("OppRankText", block);
  oppWinsText = AddNamedElement("OppWinsText", block);
  oppLossesText = AddNamedElement("OppLossesText", block);
  oppQuitsText = AddNamedElement("OppQuitsText", block);
  oppStatusText = AddNamedElement("OppStatusText", block);
  oppNotesText = AddNamedElement("OppNotesText", block);
  netGameFrame = AddNamedElement("NetGameFrame", block);
  notInstalled = AddNamedElement("NotInstalled", block);
  joinBtn = AddNamedElement("JoinBtn", block);
  // The board preview is the standard game's element; a definition without one shows the
  // hosted game's texts alone.
  if (block && block->FindKey("BoardPreviewEnt"))
    boardPreview = AddNamedElement("BoardPreview", block);
  boardSetText = AddNamedElement("BoardSetText", block);
  difficultyText = AddNamedElement("DifficultyText", block);
  randomBoardsText = AddNamedElement("RandomBoardsText", block);
  timeLimitText = AddNamedElement("TimeLimitText", block);
  playerList = AddNamedElement("PlayerList", block);
  onlineBtn = AddNamedElement("OnlineBtn", block);
  nameBtn = AddNamedElement("NameBtn", block);
  rankBtn = AddNamedElement("RankBtn", block);
  showAllBtn = AddNamedElement("ShowAllBtn", block);
  // Optional like the board preview: the definition is searched for the name with "Ent" added
  // before the element is asked for.
  if (block && block->FindKey("NewsBtnEnt")) newsBtn = AddNamedElement("NewsBtn", block);
}

// Gives the sound back if it is still held. Unload clears the pointer, so an earlier Unload does
// no harm.
CVEntityNetLobbySceneType::~CVEntityNetLobbySceneType() {
  CVEntityNetLobbySceneType::Unload();
}

ZGEntityBase* CVEntityNetLobbySceneType::CreateEntity() {
  return new CVEntityNetLobbyScene(this);
}

int CVEntityNetLobbySceneType::Load(bool reload) {
  const int loaded = ZGEntity2DSceneType::Load(reload);
  // Opened once only; a reload keeps the sound already held rather than taking a second one that
  // Unload would not release.
  if (!fanfare_) {
    if (ZGResourceCache* cache = Services().Cache())
      fanfare_ = cache->OpenSound("common/Sounds/fanfare.wav");
  }
  return loaded;
}

// The pointer is cleared even if the cache has gone, so that a later Load opens the sound again.
void CVEntityNetLobbySceneType::Unload() {
  if (fanfare_) {
    if (ZGResourceCache* cache = Services().Cache()) cache->ReleaseSound(fanfare_);
    fanfare_ = nullptr;
  }
  ZGEntity2DSceneType::Unload();
}

// ---- the scene ---------------------------------------------------------------------------

CVEntityNetLobbyScene::CVEntityNetLobbyScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  // The view is told which scene to report to, and viewSet_ remembers the view itself so the
  // destructor can tell whether it is still the same one.
  if (ZGRoomView* view = View()) {
    view->SetUi(this);
    viewSet_ = view;
  }
  // Comes before the list is built and before any login or connection, since all of these work on
  // the open room.
  OpenRememberedRoom();
  if (CVEntityNetLobbySceneType* t = T()) {
    if (ZGEntity2DGUIElement* list = El(t->statusList)) {
      list->SetString(kPropListAdd, "Welcome to Corvent Online.");
      char version[32];
      // Gives "Lobby Version 16.0".
      std::snprintf(version, sizeof version, "Lobby Version %d.%d", 16, 0);
      list->SetString(kPropListAdd, version);
      // Limits the status list to 20 lines.
      list->SetUInt(kPropListMaxItems, 20);
    }
  }
  RebuildPlayerList();
  // A room already open (back from a game, say) goes on connecting or asks for a player as
  // a newly opened one does; a room hosted here logs its player in as choosing it does.
  ZGRoomView* view = View();
  if (view && view->GetMode() == ZGRoomView::kServer)
    LogInToHostedRoom();
  else if (ZGRoomHosting* hosting = Hosting())
    hosting->StartConnection();
}

CVEntityNetLobbyScene::~CVEntityNetLobbyScene() {
  // The engine may already be gone at shut-down: only the one still published is touched.
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  // viewSet_ is only compared, never followed: the view it named may no longer exist.
  if (view && view == viewSet_) {
    if (view->Ui() == this) view->SetUi(nullptr);
    // newPlayer_ is freed with this scene, so the view must not go on using it as its local
    // player.
    if (newPlayer_ && view->LocalPlayer() == newPlayer_.get())
      if (ZGRoomPlayers* players = services.Players()) players->SetLocalPlayer(nullptr);
  }
}

// Null when the entity's type is of another class, which is why the methods here test it.
CVEntityNetLobbySceneType* CVEntityNetLobbyScene::T() const {
  return dynamic_cast<CVEntityNetLobbySceneType*>(GetType());
}

// Fetches the services anew on each call. Without a type it returns an empty set, so callers test
// each service before using it.
CVLobbyServices CVEntityNetLobbyScene::Lobby() const {
  CVEntityNetLobbySceneType* t = T();
  return t ? t->services.Get() : CVLobbyServices{};
}

// Looks the id up every time, so a player who has left gives null and not a stale pointer. A
// negative id means that none is selected.
ZGLobbyPlayer* CVEntityNetLobbyScene::SelectedPlayer() const {
  ZGRoomView* view = View();
  ZGLobby* room = view ? view->Room() : nullptr;
  return room && selectedId_ >= 0 ? room->FindPlayer(selectedId_) : nullptr;
}

ZGLobbyPlayer* CVEntityNetLobbyScene::LocalPlayer() const {
  ZGRoomView* view = View();
  return view ? view->LocalPlayer() : nullptr;
}

// Reopens the room named in the settings, as its host if it was hosted here. A room that is
// already open is kept, and an id that cannot be read ends the attempt.
void CVEntityNetLobbyScene::OpenRememberedRoom() {
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGRoomHosting* hosting = services.Hosting();
  if (!view || !hosting || view->Room() || !services.settings) return;
  const CVSettings& s = *services.settings;
  ZGGuid guid;
  if (!StringToGuid(s.lastLobbyId, guid)) return;
  // Only a room hosted here has a stored code equal to the key computed from its name and guid. An
  // empty code, or one that does not match the name, makes it a client room.
  const bool hosted = !s.lastLobbyCode.empty() &&
                      s.lastLobbyCode == lobbynames::ComputeHostKey(s.lastLobbyName, guid);
  hosting->SetMode(hosted ? ZGRoomView::kServer : ZGRoomView::kClient);
  // A hosted room is opened without an address; a client needs the remembered one.
  hosting->OpenRoom(guid, s.lastLobbyName, hosted ? "" : s.lastLobbyAddr,
                    static_cast<uint16_t>(s.lastLobbyPort));
}

// Fills the list afresh in the current sort order and tries to keep the same player selected. The
// selection is remembered by id because rows move when the order or the filter changes.
void CVEntityNetLobbyScene::RebuildPlayerList() {
  CVEntityNetLobbySceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr;
  if (!list) return;
  const int32_t previous = selectedId_;
  list->SetUInt(kPropListClear, 1);
  ZGRoomView* view = View();
  ZGLobby* room = view ? view->Room() : nullptr;
  int32_t previousRow = -1;
  if (room) {
    const auto sortStart = Clock::now();
    std::vector<ZGLobbyPlayer*> players;
    for (const auto& p : room->players) players.push_back(p.get());
    lobbytext::SortPlayers(players, sortOrder_);
    // Timings are for a debugging session's trace hook only.
    Trace("Sort Time: %d", MillisecondsSince(sortStart));
    const auto buildStart = Clock::now();
    ZGLobbyPlayer* local = view->LocalPlayer();
    // Passed to each row's text, since how a row reads may depend on the local player's own muted
    // right.
    const bool localMuted = local && local->HasRight(lobby::kRightMuted);
    int32_t row = 0;
    for (ZGLobbyPlayer* p : players) {
      // Offline players appear only with "show all" on. Players marked deleted, or whose details
      // are missing, stay out even then.
      if (!(p->IsOnline() || showAll_)) continue;
      if (p->status & (lobby::kStatusDeleted | lobby::kStatusDetailsMissing)) continue;
      list->SetString(kPropListAdd, lobbytext::RowText(*p, localMuted));
      // The new row is selected first so that the player's id is stored with that row. This moves
      // the selection about, so it is set again after the loop.
      list->SetUInt(kPropListSelect, static_cast<uint32_t>(row));
      list->SetUInt(kPropListData, static_cast<uint32_t>(p->id));
      // row counts only the rows added: with players 5, 9 and 4, and 9 filtered out, player 4 is
      // row 1.
      if (p->id == previous) previousRow = row;
      ++row;
    }
    Trace("Build List Time: %d", MillisecondsSince(buildStart));
  }
  // If the earlier player is no longer listed, the first row is taken. With an empty list
  // SelectFromList turns that into no selection.
  list->SetUInt(kPropListSelect, static_cast<uint32_t>(previousRow >= 0 ? previousRow : 0));
  SelectFromList();
}

// The selected player := the player named by the selected row; the details follow.
void CVEntityNetLobbyScene::SelectFromList() {
  CVEntityNetLobbySceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr;
  int32_t id = -1;
  if (list) {
    uint32_t count = 0, selected = 0;
    list->GetUInt(kPropListCount, count);
    list->GetUInt(kPropListSelect, selected);
    // Rejects both a "none" value, which becomes -1 when read as signed, and row 0 of an empty
    // list, where the count is 0.
    if (static_cast<int32_t>(selected) >= 0 && selected < count) {
      uint32_t data = 0;
      list->GetUInt(kPropListData, data);
      id = static_cast<int32_t>(data);
    }
  }
  // Restarted only for a different player, so a rebuild that keeps the selection does not put off
  // the update request Think makes.
  if (id != selectedId_) detailsTimer_ = 0;
  selectedId_ = id;
  UpdateDetails();
}

// Asks the list for the row that carries this id and then reads the list back. selectedId_ thus
// follows what the list shows, even if the player has no row there.
void CVEntityNetLobbyScene::SelectPlayer(int32_t playerId) {
  CVEntityNetLobbySceneType* t = T();
  if (ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr)
    list->SetUInt(kPropListSelectData, static_cast<uint32_t>(playerId));
  SelectFromList();
}

// Returns the names in the order shown. A row whose player has left gives an empty string, so the
// positions still match the rows.
std::vector<std::string> CVEntityNetLobbyScene::ListedRows() const {
  std::vector<std::string> rows;
  CVEntityNetLobbySceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr;
  ZGRoomView* view = View();
  ZGLobby* room = view ? view->Room() : nullptr;
  if (!list || !room) return rows;
  uint32_t count = 0;
  list->GetUInt(kPropListCount, count);
  for (uint32_t i = 0; i < count; ++i) {
    // The same variable carries the row's index in and its player id out.
    uint32_t data = i;
    list->GetUInt(kPropListItemData, data);
    ZGLobbyPlayer* p = room->FindPlayer(static_cast<int32_t>(data));
    rows.push_back(p ? p->name : "");
  }
  return rows;
}

// Sets the texts and buttons for the selected player. With none selected the texts are emptied and
// the buttons disabled. It changes only elements, so it can be called as often as the state may
// have changed.
void CVEntityNetLobbyScene::UpdateDetails() {
  CVEntityNetLobbySceneType* t = T();
  if (!t) return;
  CVLobbyServices services = Lobby();
  ZGLobbyPlayer* s = SelectedPlayer();
  ZGLobbyPlayer* l = LocalPlayer();
  // Chat and challenge need another player who is online and not in a game; one's own row does not
  // enable them.
  const bool canTalk = s && s != l && s->IsOnline() && !(s->status & lobby::kStatusPlaying);
  for (ZGSceneEntry* e : {t->chatBtn, t->chatRoomBtn, t->challengeBtn}) Enable(e, canTalk);
  Enable(t->delPlayerBtn, s != nullptr);
  Enable(t->muteBtn, s != nullptr);

  SetText(t->oppNameText, s ? s->name : "");
  SetText(t->oppRankText, s ? lobbytext::RankText(s->rank) : "");
  SetText(t->oppWinsText, s ? std::to_string(s->wins) : "");
  SetText(t->oppLossesText, s ? std::to_string(s->losses) : "");
  SetText(t->oppQuitsText, s ? std::to_string(s->quits) : "");
  SetText(t->oppStatusText, s ? lobbytext::StatusText(s->status) : "");
  SetText(t->oppNotesText, s ? s->notes : "");

  // Null when nobody is selected, when no game record is known, or when the record is of another
  // kind. The code below has a value ready for that case.
  const auto* game = s ? dynamic_cast<const CVLobbyGame*>(s->game) : nullptr;
  // A game already being played no longer counts as hosted, so its details and the join button
  // disappear.
  const bool hosting =
      s && (s->status & lobby::kStatusHosting) && !(s->status & lobby::kStatusPlaying);
  if (hosting) {
    const int32_t setNumber = game ? game->boardSet : 0;
    // Without a list of board sets the index is -1 and the game is treated as not installed.
    const int index = services.boardSets ? FindBoardSetById(*services.boardSets, setNumber) : -1;
    const bool installed = index >= 0;
    Show(t->netGameFrame, true);
    Show(t->joinBtn, true);
    // Disabled rather than hidden for one's own game or a missing board set. FindOpponent,
    // Challenge and the J key rely on this state through Usable.
    Enable(t->joinBtn, installed && s != l);
    Show(t->boardPreview, installed);
    Show(t->notInstalled, !installed);
    if (auto* preview = dynamic_cast<CVBoardPreview*>(El(t->boardPreview)))
      preview->Show(installed ? index : -1);
    // Only an installed set has an entry to take the title from; for others the title is found by
    // number.
    const std::string setName = installed ? (*services.boardSets)[static_cast<size_t>(index)]->title
                                          : BoardSetTitle(setNumber);
    SetText(t->boardSetText, setName);
    // Without a game record difficulty 1 is shown, while the next two lines show "N/A".
    SetText(t->difficultyText, lobbytext::DifficultyText(game ? game->difficulty : 1));
    SetText(t->randomBoardsText, game ? (game->randomBoards ? "Yes" : "No") : "N/A");
    SetText(t->timeLimitText, game ? lobbytext::TimeLimitText(game->timeLimit) : "N/A");
    for (ZGSceneEntry* e :
         {t->boardSetText, t->difficultyText, t->randomBoardsText, t->timeLimitText})
      Show(e, true);
  } else {
    for (ZGSceneEntry* e :
         {t->netGameFrame, t->joinBtn, t->boardPreview, t->notInstalled, t->boardSetText,
          t->difficultyText, t->randomBoardsText, t->timeLimitText})
      Show(e, false);
  }
}

// The lobby's part is skipped while a dialog is open, except when filledOnce_ is false. The dialog
// checks and the base scene's Think run on every frame.
int CVEntityNetLobbyScene::Think(float elapsed) {
  CVEntityNetLobbySceneType* t = T();
  bool thinkElementsOnce = false;
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  // The first frame fills the screen even under a box opened with the scene (a verdict that
  // came during the game): the lobby behind it is drawn whole.
  if (t && (!IsModal() || !filledOnce_)) {
    // Under a box the scene thinks only the box: its lists lay out their rows and arrows
    // in their own Think, so the first frame gives them one.
    if (!filledOnce_ && IsModal()) thinkElementsOnce = true;
    // Set back to false by RoomDialogClosed and RoomFileDeleting when the lobby has to be drawn
    // anew behind a box.
    filledOnce_ = true;
    ZGLobby* room = view ? view->Room() : nullptr;
    ZGLobbyPlayer* local = view ? view->LocalPlayer() : nullptr;
    Enable(t->changeLobbyBtn, true);
    // Status lines wait here until the list can take them. They are then added together and the
    // last one is selected: with 5 lines that is row 4. An empty list is left alone, as count - 1
    // would wrap round.
    if (!pendingStatus_.empty()) {
      if (ZGEntity2DGUIElement* list = El(t->statusList)) {
        list->SetUInt(kPropListArrowsScroll, 1);
        for (const std::string& line : pendingStatus_) list->SetString(kPropListAdd, line);
        uint32_t count = 0;
        list->GetUInt(kPropListCount, count);
        if (count) list->SetUInt(kPropListSelect, count - 1);
      }
      pendingStatus_.clear();
    }
    if (ZGEntity2DGUIElement* ball = El(t->ball)) {
      // The ball moves while a connection or a request to another player is under way.
      const bool busy =
          room && view && (view->ConnectionState().Running() || view->ActivityState().Running());
      ball->SetInt(kPropAnimating, busy ? 1 : 0);
    }
    SetText(t->lobbyText, room ? room->name : "No Game Room Selected");
    // The room's own name (from its answer) is the one remembered, once it is connected.
    if (room && view->ConnectionState().State() != ZGRoomView::kConnecting) RememberRoom();
    if (ZGEntity2DGUIElement* text = El(t->playerText)) {
      if (local) {
        // One of two character codes, depending on whether the player is online. It goes into the
        // text as a single byte.
        const char icon =
            static_cast<char>(static_cast<unsigned char>(local->IsOnline() ? 202 : 204));
        SetText(t->playerText, std::string(1, icon) + " " + local->name);
        if (text->IsPulsing()) text->StartPulse(0);
      } else {
        SetText(t->playerText, "Select Local Player");
        // Started only if not pulsing already; otherwise each frame would begin the pulse again.
        if (!text->IsPulsing()) text->StartPulse(750);
      }
    }
    // Clicks on the host button and the H key both depend on this state.
    Enable(t->hostBtn, local && local->IsOnline());
    if (room && room->playerChanges > lastSeenChanges_) {
      RebuildPlayerList();
      // Recorded after the rebuild, so the same count does not cause another one on the next
      // frame.
      lastSeenChanges_ = room->playerChanges;
    }
    // A hosted game heard of (or changed) shows in the details of its host.
    if (room && room->gameChanges != lastSeenGameChanges_) {
      lastSeenGameChanges_ = room->gameChanges;
      UpdateDetails();
    }
    // A client asks for the selected player's newest details once the selection has stood for
    // 1000. From 990, an elapsed 16 gives 1006 and one request; the outer test then fails until
    // SelectFromList sets the timer back to 0. Moving quickly through the list therefore sends
    // nothing.
    if (view && view->GetMode() == ZGRoomView::kClient && detailsTimer_ < 1000) {
      detailsTimer_ += elapsed;
      if (detailsTimer_ >= 1000) {
        ZGRoomPlayers* players = services.Players();
        if (ZGLobbyPlayer* s = SelectedPlayer(); s && players)
          players->RequestPlayerUpdate(s->id, s->updateCount);
      }
    }
    // Only the room's host may remove players, so clients do not see the button.
    Show(t->delPlayerBtn, view && view->GetMode() == ZGRoomView::kServer);
    // The pressed look is set from the scene's state on each of these frames, so it stays right
    // whatever a click did to the button itself.
    auto pressed = [](ZGSceneEntry* e, bool on) {
      if (ZGEntity2DGUIElement* el = El(e)) el->SetInt(kPropButtonPressed, on ? 1 : 0);
    };
    pressed(t->onlineBtn, sortOrder_ == lobbytext::kByActivity);
    pressed(t->nameBtn, sortOrder_ == lobbytext::kByName);
    pressed(t->rankBtn, sortOrder_ == lobbytext::kByRank);
    pressed(t->showAllBtn, showAll_);
    ZGLobbyPlayer* s = SelectedPlayer();
    pressed(t->muteBtn, s && s->HasRight(lobby::kRightMuted));
  }
  // Outside the branch above on purpose: the no-room box is itself a dialog, so while it is open
  // that branch would not run and could not close it.
  CheckDialogPlayers();
  CloseNoRoomBoxWhenConnected();
  // An elapsed time of zero lets the elements lay themselves out without moving any animation or
  // timer forward.
  if (thinkElementsOnce && t)
    for (const auto& entry : t->Entries())
      if (entry->instance) entry->instance->Think(0.0f);
  return ZGEntity2DScene::Think(elapsed);
}
