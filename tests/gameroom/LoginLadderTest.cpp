/*
 * Checks how a room server answers logins and what the client shows afterwards: creation of a
 * player, refusals, bans, back-off and timeouts, and the logins remembered on the client's disk.
 * Tests connect clients through the fixture's network, send a login and then run the network so
 * that request and answer can pass. The outcome is read on both sides, from the client's
 * connection state and recorded boxes and from the server's player list and log. Because the run
 * delivers the answer, it has to come between the send and the checks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "gameroom/EngineTestSupport.h"
#include "gameroom/RoomTestSupport.h"

namespace {

using roomtest::Peer;
using roomtest::RoomGuid;
using roomtest::RoomNetwork;

class LoginLadderTest : public ::testing::Test {
 protected:
  // The server gets 100 ms to start before a test adds its first client, which needs a room to
  // connect to.
  void SetUp() override {
    net_.StartServer();
    net_.Run(100);
  }
  // Tests keep this reference while they add further clients, so net_ must not move a peer once it
  // has been created.
  Peer& ConnectedClient() { return net_.AddConnectedClient(); }
  // Sends a login and lets the answer arrive.
  void Attempt(Peer& c, const std::string& name, const std::string& password, bool create,
               uint32_t version = lobby::kProtocolVersion, const ZGGuid& room = RoomGuid(),
               const std::string& code = "") {
    // An empty code stands for the client's own installation code, so repeated attempts by one
    // peer count as coming from the same installation.
    c->SendLogin(room, name, password, code.empty() ? c.code : code, version, create, false);
    net_.Run(300);
  }
  ZGLobby& Room() { return *net_.Server()->Room(); }

  RoomNetwork net_;
};

TEST_F(LoginLadderTest, NewPlayerIsCreatedSavedAndRanked) {
  Peer& c = ConnectedClient();
  ASSERT_TRUE(net_.Login(c, "Lightning", "pw"));
  ZGLobbyPlayer* p = Room().FindPlayerByName("Lightning");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsOnline());
  // Client and server must agree on the id, since later messages name players by it.
  EXPECT_EQ(c->LocalPlayer()->id, p->id);
  EXPECT_TRUE(c.ui.SawStatus("Login successfull!"));
  EXPECT_TRUE(net_.Server().ui.SawStatus("Lightning logs in for the first time!"));
  EXPECT_TRUE(IsPasswordHash(p->password));
  // The room file already holds the new player.
  auto reread = roomtest::MakeRoom(net_.Folder() / "server/GameRooms", true, RoomGuid());
  // A second room object reads the file from disk, so finding the player here cannot come from the
  // running server's memory.
  EXPECT_EQ(reread->LoadRoomFile(), ZGLobby::kLoaded);
  EXPECT_NE(reread->FindPlayerByName("Lightning"), nullptr);
}

TEST_F(LoginLadderTest, TakenNamesAreOfferedWithANumber) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Lightning", "a"));
  Peer& b = ConnectedClient();
  // The name exists and the password "b" is not its password, so the server proposes a variant
  // instead of logging in. The digit replaces the last letter and keeps the length: "Lightning"
  // has nine characters, and so has "Lightnin2".
  Attempt(b, "Lightning", "b", true);
  ASSERT_EQ(b.ui.questions.size(), 1u);
  EXPECT_NE(b.ui.questions[0].second.find("Would you like to be Lightnin2?"), std::string::npos);
  // Accepting the offer is enough to finish the login; the test sends no second login itself.
  b->AnswerQuestion(ZGLobbyUi::kOfferName, true);
  net_.Run(300);
  ASSERT_EQ(b->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  EXPECT_EQ(b->LocalPlayer()->name, "Lightnin2");
  Peer& c = ConnectedClient();
  // "Lightnin2" now belongs to the second client, so the search for a free name moves on to 3.
  Attempt(c, "Lightning", "c", true);
  ASSERT_EQ(c.ui.questions.size(), 1u);
  EXPECT_NE(c.ui.questions[0].second.find("Would you like to be Lightnin3?"), std::string::npos)
      << c.ui.questions[0].second;
}

TEST_F(LoginLadderTest, NewPlayerWithTheRightPasswordOfAnExistingNameLogsInAsThatPlayer) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Bolt", "secret"));
  const int32_t id = a->LocalPlayer()->id;
  a->Logout(true);
  net_.Run(200);
  // The create flag is set although "Bolt" exists. The matching password turns the request into an
  // ordinary login, which the unchanged id and the player count of 1 confirm.
  Attempt(a, "Bolt", "secret", true);
  EXPECT_EQ(a->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  EXPECT_EQ(a->LocalPlayer()->id, id);
  EXPECT_EQ(Room().players.size(), 1u);
}

TEST_F(LoginLadderTest, SixthPlayerOnOneInstallationCodeIsRefused) {
  Peer& c = ConnectedClient();
  // Five players, Player0 to Player4, use up the allowance of one installation code. Each logs out
  // but stays connected, so the next login can use the same connection, and being offline does not
  // free a place.
  for (int i = 0; i < 5; ++i) {
    const std::string name = "Player" + std::to_string(i);
    ASSERT_TRUE(net_.Login(c, name, "pw")) << name;
    c->Logout(true);
    net_.Run(200);
  }
  // The sixth name is free and its password is fine, so the code's player count is what stops it.
  Attempt(c, "Player5", "pw", true);
  EXPECT_TRUE(
      c.ui.SawBox("Login failed\r\nYou have too many players on this server.\r\n"
                  "Click 'Local Player' to select an existing player."));
  EXPECT_EQ(Room().FindPlayerByName("Player5"), nullptr);
  EXPECT_TRUE(net_.Server().ui.SawStatus("Client Login Failed - Too many local players"));
}

TEST_F(LoginLadderTest, WrongPasswordUnknownAndDeletedPlayersAreRefused) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Known", "right"));
  a->Logout(true);
  net_.Run(200);

  // Clearing the recorded boxes before each attempt keeps an earlier refusal from satisfying the
  // next check.
  a.ui.Clear();
  Attempt(a, "Known", "wrong", false);
  EXPECT_TRUE(
      a.ui.SawBox("Login failed\r\nIncorrect password.\r\nClick 'Change' to select a "
                  "new player."));
  // A refusal leaves the client connected and ready, which lets the following attempts go out
  // without reconnecting.
  EXPECT_EQ(a->ConnectionState().State(), ZGLobbyCallback::kReady);

  a.ui.Clear();
  Attempt(a, "Nobody", "x", false);
  EXPECT_TRUE(
      a.ui.SawBox("Login failed\r\nNobody could not be found on the server.\r\nClick "
                  "'Local Player' to select a new player."));

  // The flag is set directly on the server's record. The next attempt uses the right password, so
  // the refusal comes from the deleted status alone.
  Room().FindPlayerByName("Known")->status |= lobby::kStatusDeletedByPlayer;
  a.ui.Clear();
  Attempt(a, "Known", "right", false);
  EXPECT_TRUE(
      a.ui.SawBox("Login failed\r\nKnown has been deleted from the game room.\r\nClick "
                  "'Local Player' to select a new player."));
}

TEST_F(LoginLadderTest, VersionAndRoomChecks) {
  Peer& a = ConnectedClient();
  Attempt(a, "Vers", "pw", true, 15);
  EXPECT_TRUE(a.ui.SawStatus("Login failed! Incorrect version!"));
  ASSERT_FALSE(a.ui.boxes.empty());
  // A search with rfind from position 0 can match only at the start, so this checks the beginning
  // of the box and leaves the rest of its text open.
  EXPECT_EQ(a.ui.boxes[0].rfind("Login failed\r\nLocal lobby version (16) does not match game "
                                "room version (16).",
                                0),
            0u);
  a.ui.Clear();
  ZGGuid other = RoomGuid();
  // Flipping the lowest bit gives a GUID that differs from the room's in one bit, which is enough
  // to be refused.
  other.data1 ^= 1;
  Attempt(a, "Vers", "pw", true, lobby::kProtocolVersion, other);
  EXPECT_TRUE(
      a.ui.SawBox("Login failed\r\nWrong Game Room.\r\nClick 'Local Player' to select a "
                  "different game room."));
  // An old client carries no room GUID: the room check is skipped, the version check is not.
  a.ui.Clear();
  // Both the version and the GUID are wrong here, and the version message is the one expected.
  Attempt(a, "Vers", "pw", true, 10, other);
  EXPECT_TRUE(a.ui.SawStatus("Login failed! Incorrect version!"));
  EXPECT_TRUE(net_.Server().LoggedPrefix(">>> Login failed. Wrong Version."));
}

TEST_F(LoginLadderTest, PlayerOnlineElsewhereGetsAlreadyOnAndTheSameConnectionSucceeds) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Twice", "pw"));
  Peer& b = ConnectedClient();
  // The password is correct, but the first client still holds the player, so the second connection
  // is turned away and does not take over.
  Attempt(b, "Twice", "pw", false);
  EXPECT_TRUE(
      b.ui.SawBox("Login Twice failed\r\nAnother user was already logged on as that "
                  "player.\r\nClick 'Local Player' to select a new player."));
  // The same request from the connection that already owns the player is accepted, so a repeated
  // login does not lock a client out.
  Attempt(a, "Twice", "pw", false);
  EXPECT_EQ(a->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
}

TEST_F(LoginLadderTest, BannedCodesAreRefusedForNewAndExistingPlayers) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Rowdy", "pw"));
  a->Logout(true);
  net_.Run(200);
  // The ban is tied to the installation code, not to the player. An existing player with the right
  // password and a brand new name therefore get the same refusal.
  Room().BanCode(a.code);
  a.ui.Clear();
  Attempt(a, "Rowdy", "pw", false);
  const std::string banned =
      "Login failed\r\nLogin has been banned from the Game Room.\r\nContact administrator for "
      "more information.\r\nClick 'Local Player' to select a new player.";
  EXPECT_TRUE(a.ui.SawBox(banned));
  a.ui.Clear();
  Attempt(a, "Other", "pw", true);
  EXPECT_TRUE(a.ui.SawBox(banned));
}

TEST_F(LoginLadderTest, LogoutStayingConnectedAllowsAnotherLoginOnTheSameConnection) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "First", "pw"));
  // The slot is noted while the player is online, because it is needed later to look at the
  // connection itself, apart from the player.
  const int slot = Room().FindPlayerByName("First")->connection;
  a->Logout(true);
  net_.Run(300);
  EXPECT_FALSE(Room().FindPlayerByName("First")->IsOnline());
  EXPECT_EQ(net_.Server().connections->GetState(slot), ZGConnection::kConnected);
  ASSERT_TRUE(net_.Login(a, "Second", "pw"));
  // The second player sits on the same slot, which shows that the connection was reused and not
  // reopened.
  EXPECT_EQ(Room().FindPlayerByName("Second")->connection, slot);
  // Without staying connected the server drops the connection.
  a->Logout(false);
  net_.Run(300);
  EXPECT_NE(net_.Server().connections->GetState(slot), ZGConnection::kConnected);
}

TEST_F(LoginLadderTest, RepeatedFailuresBackOff) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Target", "right"));
  Peer& b = ConnectedClient();
  // Four wrong guesses follow each other at 300 ms, so the fifth attempt falls inside the waiting
  // time. "Target" is also still online from the first client, yet the back-off message is
  // expected, not the one about another user being logged on.
  for (int i = 0; i < 4; ++i) Attempt(b, "Target", "guess" + std::to_string(i), false);
  b.ui.Clear();
  // Even the right password waits out the back-off.
  Attempt(b, "Target", "right", false);
  EXPECT_TRUE(b.ui.SawBox("Login Target failed\r\nToo many failed logins. Try again later."));
}

TEST_F(LoginLadderTest, ConnectionThatNeverLogsInIsDropped) {
  Peer& a = ConnectedClient();
  // The client is connected but sends no login. After 61 seconds the server must have dropped it,
  // and the client must have noticed the loss.
  net_.Run(61000, 50);
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** No login in time, dropping client."));
  EXPECT_TRUE(a.LoggedPrefix("*** Connection to server lost"));
}

TEST_F(LoginLadderTest, UnansweredLoginIsSentFiveTimesThenTheUserIsTold) {
  // A peer that accepts the connection but never answers a message.
  ZGConnectionManager silent(net_.Network().CreateEndpoint(0x0A000002), &net_.Clock());
  silent.StartNetworking();
  ASSERT_TRUE(silent.Open(roomtest::kRoomPort, 4, 0));
  silent.SetHandshakeMask(0x5EC0A11Du);
  silent.SetAcceptRequests(true);
  int logins = 0;
  struct Counter : ZG2::PacketProcessorCallback {
    int* logins;
    ZGConnectionManager* manager;
    // Greets like a room (the client counts as connected once data arrives), then says no more.
    void OnConnected(int slot) override {
      LobbyMessage hello(lobbymsg::kRoomUpdateNumber, lobbymsg::kShort);
      hello.Id(0);
      manager->QueueMessage(slot, ZGConnectionManager::kOrdered, hello.Data(), hello.Length());
    }
    void OnDisconnected(int, int) override {}
    void ProcessPacket(int, const uint8_t* bytes, int length) override {
      LobbyReader in(bytes, length);
      // Only login messages are counted; other traffic from the client must not change the total.
      if (in.Type() == lobbymsg::kLogin) ++*logins;
    }
    void ProcessOutOfBand(const ZGNetAddress&, const uint8_t*, int) override {}
    void ConnectionTimeoutWarning(int) override {}
  } counter;
  counter.logins = &logins;
  counter.manager = &silent;
  // The silent peer is not part of net_, so it has to be pumped along with it or it would neither
  // accept the client nor count logins.
  net_.SetExtraPump([&] { silent.Pump(&counter); });
  Peer& a = net_.AddClient();
  a->OpenRoom(ZGGuid{}, "Other", "10.0.0.2", roomtest::kRoomPort);
  // Waits at most 2000 rounds of 10 ms, or 20 seconds, for the client to become ready, since the
  // login must not be sent before that.
  for (int i = 0; i < 2000 && a->ConnectionState().State() < ZGLobbyCallback::kReady; ++i) {
    net_.Run(10);
  }
  ASSERT_EQ(a->ConnectionState().State(), ZGLobbyCallback::kReady);
  a->SendLogin(ZGGuid{}, "Lost", "pw", a.code, lobby::kProtocolVersion, true, false);
  // The checkpoints lie at 79, 101 and 146 seconds after the login. Four sends are seen by the
  // first and the fifth by the second, together with the box; the last stretch shows that no sixth
  // send follows.
  net_.Run(79000, 50);
  EXPECT_EQ(logins, 4);
  EXPECT_FALSE(a.ui.SawBox("The game room is not responding. Please try again later."));
  net_.Run(22000, 50);
  EXPECT_EQ(logins, 5);
  EXPECT_TRUE(a.ui.SawBox("The game room is not responding. Please try again later."));
  net_.Run(45000, 50);
  EXPECT_EQ(logins, 5);
  // The pump refers to locals of this test while net_ outlives them, so it is removed before they
  // go out of scope.
  net_.SetExtraPump(nullptr);
}

TEST_F(LoginLadderTest, RememberedLoginsKeepPasswordsOutOfTheSettingsFile) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Keeper", "s3cret-pw", true, /*remember=*/true));
  const std::string settings = net_.Folder().Read("client1/settings.reg");
  EXPECT_NE(settings.find("Keeper"), std::string::npos);
  EXPECT_EQ(settings.find("s3cret-pw"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat((net_.Folder() / "client1/logins").c_str(), &st), 0);
  // The mask keeps the permission bits; 0600 lets the owner alone read and write the file that
  // holds the passwords.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto logins = a->ListLocalLogins(RoomGuid());
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].playerName, "Keeper");
  EXPECT_EQ(logins[0].password, "s3cret-pw");
  // The room copy on the client never holds the password.
  a->CloseRoom();
  EXPECT_EQ(net_.Folder()
                .Read("client1/GameRooms/" + std::string(roomtest::kRoomGuidText) + ".cvl")
                .find("s3cret-pw"),
            std::string::npos);
}

TEST_F(LoginLadderTest, WrongPasswordForgetsTheRememberedLogin) {
  Peer& a = ConnectedClient();
  ASSERT_TRUE(net_.Login(a, "Forget", "pw", true, true));
  a->Logout(true);
  net_.Run(200);
  Room().FindPlayerByName("Forget")->password.clear();  // the room no longer knows it
  // The client sends the password it remembered, but the server's record no longer matches it. The
  // refusal must remove the stored login, or it would be offered again.
  Attempt(a, "Forget", "pw", false);
  EXPECT_TRUE(a->ListLocalLogins(RoomGuid()).empty());
}

TEST_F(LoginLadderTest, SeveralRememberedLoginsOpenTheChangePlayerBox) {
  Peer& a = ConnectedClient();
  for (const char* name : {"One", "Two", "Three"}) {
    ASSERT_TRUE(net_.Login(a, name, "pw", true, true));
    a->Logout(true);
    net_.Run(200);
  }
  // With no last login recorded, nothing singles out one of the three remembered players, so
  // reopening the room has to ask.
  a->Room()->lastLoginId = 0;
  a->CloseRoom();
  a.ui.Clear();
  a->OpenRoom(RoomGuid(), "Test Room", "10.0.0.1", roomtest::kRoomPort);
  net_.Run(5000);
  ASSERT_FALSE(a.ui.dialogs.empty());
  EXPECT_EQ(a.ui.dialogs.back().first, "changeplayerbox");
  // The box lists one entry for each of One, Two and Three.
  EXPECT_EQ(a.ui.dialogs.back().second.size(), 3u);
  EXPECT_TRUE(a.ui.SawStatus("Multiple local players found ..."));
}

}  // namespace
