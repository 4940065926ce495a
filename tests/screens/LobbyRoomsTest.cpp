// The lobby's rooms: creating a room from the chooser and the editor hosts it in this copy
// (another copy logs in to it), a room hosted here with players in it is listed and opened
// as its host, and a room keeps the name its editor allows.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/RoomFileHeader.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntity2DGUIText.h"
#include "net/ZGNetAddress.h"
#include "screens/LobbyTestSupport.h"
#include "screens/ZGCreatePlayerScene.h"
#include "screens/ZGEntityChangeLobbyScene.h"
#include "screens/ZGEntityCreateLobbyScene.h"
#include "screens/ZGNoRoomScene.h"
#include "settings/CVSettings.h"

namespace {

using lobbytest::LobbyUi;

constexpr uint32_t kHostIp = 0x0A000101;  // the first client of the simulated network

class LobbyRoomsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(lobbytest::DataFolder() / "common.zga"))
      GTEST_SKIP() << "no data folder";
    a_ = &net_.AddClient();
    ui_ = std::make_unique<LobbyUi>(a_->engine.get());
    ui_->settings = &settingsA_;
    ui_->Open();
    Step(100);
  }
  void TearDown() override {
    uiB_.reset();
    ui_.reset();
  }
  void Step(int ms) {
    for (int t = 0; t < ms; t += 10) {
      net_.Run(10);
      if (ui_) ui_->Frame();
      if (uiB_) uiB_->Frame();
    }
  }
  void Click(ZGSceneEntry* entry) {
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->instance, nullptr);
    ui_->scene->MouseUp(LobbyUi::Centre(entry), 1);
  }
  void Type(const std::string& text) {
    for (char c : text) ui_->scene->KeyPress(static_cast<unsigned char>(c));
  }
  // Opens the room chooser from the lobby and shows it once; its search asks a master
  // server on a loopback port nobody listens on.
  ZGEntityChangeLobbyScene* OpenChooser() {
    Click(ui_->Type()->changeLobbyBtn);
    auto* chooser = ui_->Top<ZGEntityChangeLobbyScene>();
    if (chooser) chooser->SetMasterHost("127.0.0.1:1");
    ui_->Frame();
    return chooser;
  }
  static ZGEntityChangeLobbySceneType* TypeOf(ZGEntityChangeLobbyScene* chooser) {
    return dynamic_cast<ZGEntityChangeLobbySceneType*>(chooser->GetType());
  }
  // Creates a room from the chooser and the editor, hosts it and logs in its host's new
  // player, as a player clicks through; the room's GUID (none when a step failed).
  ZGGuid HostNewRoom(const std::string& name, const std::string& player) {
    ZGEntityChangeLobbyScene* chooser = OpenChooser();
    if (!chooser) return {};
    Click(TypeOf(chooser)->createButton);
    auto* editor = ui_->Top<ZGEntityCreateLobbyScene>();
    if (!editor) return {};
    ui_->Frame();
    Type(name);
    Click(dynamic_cast<ZGEntityCreateLobbySceneType*>(editor->GetType())->okButton);
    Step(100);
    if (!(*a_)->Room() || !TypeNewPlayer(player) || !(*a_)->LocalPlayer()) return {};
    return (*a_)->Room()->guid;
  }
  // Fills in the player editor on top (password "secret") and says OK; false without one.
  bool TypeNewPlayer(const std::string& name) {
    auto* editor = ui_->Top<ZGEntityCreatePlayerScene>();
    if (!editor) return false;
    auto* pt = dynamic_cast<ZGEntityCreatePlayerSceneType*>(editor->GetType());
    ui_->Frame();
    Type(name);
    Click(pt->passwordBox);
    Type("secret");
    Click(pt->confirmBox);
    Type("secret");
    Click(pt->okBtn);
    Step(300);
    return true;
  }
  std::string RoomFile(const ZGGuid& guid) {
    return (std::filesystem::path((*a_)->RoomFolder()) / (GuidToString(guid) + ".cvl")).string();
  }

  roomtest::RoomNetwork net_;
  roomtest::Peer* a_ = nullptr;
  CVSettings settingsA_, settingsB_;
  std::unique_ptr<LobbyUi> ui_, uiB_;
};

TEST_F(LobbyRoomsTest, CreatedRoomIsHostedHereAndAnotherCopyLogsIn) {
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_NE(chooser, nullptr);
  Click(TypeOf(chooser)->createButton);
  auto* editor = ui_->Top<ZGEntityCreateLobbyScene>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->EditMode());
  ui_->Frame();
  Type("Friday Night");
  Click(dynamic_cast<ZGEntityCreateLobbySceneType*>(editor->GetType())->okButton);
  EXPECT_EQ(editor->LastMessage(), "");
  Step(100);

  // Hosted here: server mode, the room file written with the host key of its name. The
  // lobby behind the player editor already shows the new room.
  EXPECT_EQ(LobbyUi::Text(ui_->Type()->lobbyText), "Friday Night");
  ZGLobbyCallback& host = **a_;
  ASSERT_NE(host.Room(), nullptr);
  EXPECT_EQ(host.GetMode(), ZGLobbyCallback::kServer);
  EXPECT_EQ(host.Room()->name, "Friday Night");
  const ZGGuid guid = host.Room()->guid;
  ZGRoomFileHeader header;
  ASSERT_TRUE(ReadRoomFileHeaderAt(RoomFile(guid), header));
  EXPECT_EQ(header.name, "Friday Night");
  EXPECT_EQ(header.hostKey, lobbynames::ComputeHostKey("Friday Night", guid));
  EXPECT_EQ(settingsA_.lastLobbyId, GuidToString(guid));
  EXPECT_TRUE(host.IsServing());

  // The host makes its own player, who logs in to the room at once.
  ASSERT_TRUE(TypeNewPlayer("Hosta"));
  ASSERT_NE(host.LocalPlayer(), nullptr);
  EXPECT_EQ(host.LocalPlayer()->name, "Hosta");
  EXPECT_TRUE(host.LocalPlayer()->IsOnline());

  // Another copy connects to it with no name for it and learns the room's own.
  roomtest::Peer& b = net_.AddClient();
  b->CloseRoom();
  b->SetMode(ZGLobbyCallback::kClient);
  b->OpenRoom(guid, "Orvane", FormatIp(kHostIp), host.GetLobbyPort());
  for (int i = 0; i < 200 && b->ConnectionState().State() < ZGLobbyCallback::kReady; ++i) Step(10);
  Step(500);
  b->SendLogin(guid, "Bruno", "pw", b.code, lobby::kProtocolVersion, true, false);
  for (int i = 0; i < 300 && b->ConnectionState().State() == ZGLobbyCallback::kAwaitingLogin; ++i)
    Step(10);
  EXPECT_EQ(b->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  EXPECT_NE(host.Room()->FindPlayerByName("Bruno"), nullptr);
  uiB_ = std::make_unique<LobbyUi>(b.engine.get());
  uiB_->settings = &settingsB_;
  uiB_->Open();
  Step(100);
  EXPECT_EQ(LobbyUi::Text(uiB_->Type()->lobbyText), "Friday Night");
  EXPECT_EQ(settingsB_.lastLobbyName, "Friday Night");
}

TEST_F(LobbyRoomsTest, HostedRoomWithPlayersIsListedAndOpenedAsItsHost) {
  const ZGGuid guid = CreateGuid();
  {
    ZGLobby::Options options;
    options.folder = (*a_)->RoomFolder();
    options.server = true;
    options.passwordCost = ZGPasswordCost::Minimal();
    options.playerPrototype = std::make_unique<CVLobbyPlayer>();
    CVLobby room(guid, "Friday Night", std::move(options));
    room.hostKey = lobbynames::ComputeHostKey(room.name, guid);
    room.location = "Lyon";
    for (const char* name : {"Carla", "Dario"}) {
      auto p = room.MakePlayer();
      p->name = name;
      ASSERT_TRUE(room.HashForStorage("pw", p->password));
      room.AddPlayer(std::move(p));
    }
    ASSERT_TRUE(room.SaveRoomFile());
  }
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->Entries().Entries().size(), 1u);
  const RoomListEntry* entry = chooser->SelectedEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->hostedHere);
  EXPECT_EQ(entry->name, "Friday Night");
  EXPECT_EQ(entry->location, "Lyon");

  Click(TypeOf(chooser)->okButton);
  Step(100);
  ZGLobbyCallback& host = **a_;
  ASSERT_NE(host.Room(), nullptr);
  EXPECT_EQ(host.GetMode(), ZGLobbyCallback::kServer);
  EXPECT_EQ(host.Room()->guid, guid);
  EXPECT_NE(host.Room()->FindPlayerByName("Dario"), nullptr);
  EXPECT_TRUE(host.IsServing());
}

TEST_F(LobbyRoomsTest, RoomThatDoesNotAnswerShowsTheAddressTriedAndItsThreeWaysOn) {
  // Nobody hosts the room at 10.0.0.1: after the first attempt's time-out the box names it.
  ZGEntityNoRoomScene* box = nullptr;
  for (int i = 0; i < 100 && !box; ++i) {
    Step(100);
    box = dynamic_cast<ZGEntityNoRoomScene*>(ui_->scene->FindDialogScene(kKindNoRoom));
  }
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->Message().find("10.0.0.1, port 25121"), std::string::npos) << box->Message();
  auto* t = dynamic_cast<ZGEntityNoRoomSceneType*>(box->GetType());
  ui_->Frame();
  // "Retry" tries at once; the box comes back after the next time-out, not every round.
  Click(t->retryBtn);
  EXPECT_EQ(ui_->scene->FindDialogScene(kKindNoRoom), nullptr);
  EXPECT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kConnecting);
  box = nullptr;
  for (int i = 0; i < 100 && !box; ++i) {
    Step(100);
    box = dynamic_cast<ZGEntityNoRoomScene*>(ui_->scene->FindDialogScene(kKindNoRoom));
  }
  ASSERT_NE(box, nullptr);
  // Each box is its own dialog with its own elements.
  t = dynamic_cast<ZGEntityNoRoomSceneType*>(box->GetType());
  ui_->Frame();
  // "Change" opens the room chooser.
  Click(t->changeBtn);
  EXPECT_EQ(ui_->scene->FindDialogScene(kKindNoRoom), nullptr);
  EXPECT_NE(ui_->Top<ZGEntityChangeLobbyScene>(), nullptr);
}

TEST_F(LobbyRoomsTest, NoRoomBoxWaitsWhileThePlayerIsChoosingARoom) {
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_NE(chooser, nullptr);
  // Longer than the first time-out takes to raise the box over a bare lobby.
  for (int i = 0; i < 105; ++i) {
    Step(100);
    ASSERT_EQ(ui_->scene->FindDialogScene(kKindNoRoom), nullptr) << "after " << i * 100 << " ms";
  }
  // The chooser's own message (no master server answers) and the chooser close; the room
  // still does not answer, so the box comes.
  while (!ui_->TopMessage().empty()) ui_->TopBox()->Close(kDialogOK);
  ASSERT_EQ(ui_->Top<ZGEntityChangeLobbyScene>(), chooser);
  Click(TypeOf(chooser)->cancelButton);
  auto* box = dynamic_cast<ZGEntityNoRoomScene*>(ui_->scene->FindDialogScene(kKindNoRoom));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->Message().find("10.0.0.1, port 25121"), std::string::npos) << box->Message();
  EXPECT_EQ(ui_->Top<ZGEntityChangeLobbyScene>(), nullptr);
}

TEST_F(LobbyRoomsTest, NoRoomBoxGoesWhenTheRoomAnswersAfterAll) {
  ZGEntity2DScene* box = nullptr;
  for (int i = 0; i < 100 && !box; ++i) {
    Step(100);
    box = ui_->scene->FindDialogScene(kKindNoRoom);
  }
  ASSERT_NE(box, nullptr);
  net_.StartServer();
  for (int i = 0; i < 300 && ui_->scene->FindDialogScene(kKindNoRoom); ++i) Step(100);
  EXPECT_EQ(ui_->scene->FindDialogScene(kKindNoRoom), nullptr);
  EXPECT_NE((*a_)->ConnectionState().State(), ZGLobbyCallback::kConnecting);
}

TEST_F(LobbyRoomsTest, ABoxOpenedWithTheLobbyLeavesTheLobbyBehindDrawnWhole) {
  // A verdict that came during the game opens with the new lobby, before its first frame
  // (a lobby of its own: the shown lobby's elements are filled already).
  ui_.reset();
  ui_ = std::make_unique<LobbyUi>(a_->engine.get());
  CVEntityNetLobbyScene& lobby = ui_->Open();
  lobby.ShowMessageBox("Results\r\n\r\nAlice : 20\r\nBob : 10\r\n\r\nAlice Wins!!", 0, kButtonsOK);
  ui_->Frame();
  CVEntityNetLobbySceneType* t = ui_->Type();
  EXPECT_EQ(LobbyUi::Text(t->lobbyText), "Test Room");
  EXPECT_EQ(LobbyUi::Text(t->playerText), "Select Local Player");
  EXPECT_FALSE(t->delPlayerBtn->instance->IsVisible());
  // The status list's rows and arrows are laid out, not left at the top left corner.
  auto* status = dynamic_cast<ZGEntity2DGUIListBox*>(t->statusList->instance.get());
  ASSERT_NE(status, nullptr);
  ASSERT_NE(status->Row(0), nullptr);
  std::string firstRow;
  status->Row(0)->GetString(kPropGetText, firstRow);
  EXPECT_EQ(firstRow, "Welcome to Corvent Online.");
  ZGRect list, arrow;
  status->GetRect(list);
  status->UpArrow()->GetRect(arrow);
  EXPECT_GE(arrow.left, list.left);
  EXPECT_GE(arrow.top, list.top - 10);
  EXPECT_EQ(lobby.OpenDialogCount(), 1u);
}

TEST_F(LobbyRoomsTest, RoomHostedHereAndDeletedInTheChooserStaysDeleted) {
  const ZGGuid guid = HostNewRoom("Friday Night", "Hosta");
  ASSERT_TRUE(std::filesystem::exists(RoomFile(guid)));
  ZGEntityChangeLobbyScene* chooser = OpenChooser();
  ASSERT_NE(chooser, nullptr);
  ASSERT_NE(chooser->SelectedEntry(), nullptr);
  ASSERT_EQ(chooser->SelectedEntry()->guid, guid);
  Click(TypeOf(chooser)->deleteButton);
  ASSERT_EQ(ui_->TopMessage(), "Are you sure you want to delete this Game Room?");
  ui_->TopBox()->Close(kDialogYes);
  Step(100);
  EXPECT_FALSE(std::filesystem::exists(RoomFile(guid)));
  EXPECT_TRUE(chooser->Entries().Entries().empty());
  // The room in use has closed without writing its file back, and is no longer remembered.
  EXPECT_EQ((*a_)->Room(), nullptr);
  EXPECT_EQ(LobbyUi::Text(ui_->Type()->lobbyText), "No Game Room Selected");
  EXPECT_NE(settingsA_.lastLobbyId, GuidToString(guid));
  EXPECT_TRUE(settingsA_.lastLobbyCode.empty());
  EXPECT_EQ(ui_->scene->FindDialogScene(kKindNoRoom), nullptr);

  // Leaving, and a lobby opened again, bring nothing back.
  Click(TypeOf(chooser)->cancelButton);
  Step(100);
  ui_->scene->Leave();
  EXPECT_FALSE(std::filesystem::exists(RoomFile(guid)));
  ui_->scene.reset();
  ui_->Open();
  Step(300);
  ui_->scene->Leave();
  EXPECT_FALSE(std::filesystem::exists(RoomFile(guid)));
}

TEST_F(LobbyRoomsTest, RememberedRoomHostedHereLogsItsPlayerInWhenTheLobbyOpens) {
  const ZGGuid guid = HostNewRoom("Friday Night", "Hosta");
  ASSERT_NE((*a_)->LocalPlayer(), nullptr);
  ui_->scene->Leave();
  ASSERT_EQ((*a_)->Room(), nullptr);
  ui_->scene.reset();

  // The lobby opens the remembered room as its host; its one remembered login logs in.
  ui_->Open();
  Step(300);
  ASSERT_NE((*a_)->Room(), nullptr);
  EXPECT_EQ((*a_)->Room()->guid, guid);
  EXPECT_EQ((*a_)->GetMode(), ZGLobbyCallback::kServer);
  ASSERT_NE((*a_)->LocalPlayer(), nullptr);
  EXPECT_EQ((*a_)->LocalPlayer()->name, "Hosta");
  EXPECT_TRUE((*a_)->LocalPlayer()->IsOnline());
  EXPECT_EQ(ui_->scene->OpenDialogCount(), 0u);
  const std::string shown = LobbyUi::Text(ui_->Type()->playerText);
  EXPECT_NE(shown.find("Hosta"), std::string::npos) << shown;
}

std::vector<std::string>* traced = nullptr;
void KeepTrace(const char* text) {
  if (traced) traced->push_back(text);
}

TEST_F(LobbyRoomsTest, ListTimingsGoToTheTraceHookNotToStandardOutput) {
  std::vector<std::string> lines;
  traced = &lines;
  SetTraceHook(KeepTrace);
  ::testing::internal::CaptureStdout();
  ui_->scene->RebuildPlayerList();
  const std::string out = ::testing::internal::GetCapturedStdout();
  SetTraceHook(nullptr);
  traced = nullptr;
  EXPECT_EQ(out.find("Sort Time"), std::string::npos) << out;
  EXPECT_EQ(out.find("Build List Time"), std::string::npos) << out;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Sort Time: ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Build List Time: ", 0), 0u);
}

TEST(RoomNames, FollowTheEditorsFieldNotThePlayerNameLength) {
  std::string message;
  EXPECT_TRUE(lobbynames::ValidateRoomName("Friday Night", message));
  EXPECT_TRUE(lobbynames::ValidateRoomName(std::string(26, 'R'), message));
  EXPECT_FALSE(lobbynames::ValidateRoomName(std::string(27, 'R'), message));
  EXPECT_EQ(message, "Name must be at most 26 characters long.");
  EXPECT_FALSE(lobbynames::ValidateRoomName("R", message));
  EXPECT_EQ(message, "Name must be at least 2 characters long.");
  EXPECT_FALSE(lobbynames::ValidatePlayerName("Friday Night", message));
}

}  // namespace
