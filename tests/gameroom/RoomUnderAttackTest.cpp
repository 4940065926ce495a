/*
 * Drives a room on a simulated network into overload and checks that it refuses the excess while
 * the other players stay served. The fixtures send hostile or oversized input either through a
 * client engine, whose own checks then apply, or straight into the server's ProcessPacket to get
 * past them. Results are read from three places: the boxes and dialogs recorded by each client,
 * the server's log lines, and the room's player records. Nothing arrives until the network is run,
 * so each action is followed by a Run before its effect is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gameroom/EngineTestSupport.h"

// Strangers who try to freeze, flood or lock a room: the room goes on serving everyone else.
namespace {

using roomtest::Peer;
using roomtest::RoomGuid;
using roomtest::RoomNetwork;

// Counts the lines that start with prefix; rfind from position 0 can match only at the very
// beginning, so the same words further along a line do not count.
int CountLog(const Peer& p, const std::string& prefix) {
  return static_cast<int>(std::count_if(
      p.log.begin(), p.log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

class RoomUnderAttackTest : public roomtest::TwoPlayerRoomTest {
 protected:
  Peer& Stranger() { return net_.AddConnectedClient(); }
  void Login(Peer& c, const std::string& name, const std::string& password, bool create,
             const std::string& code) {
    c->SendLogin(RoomGuid(), name, password, code, lobby::kProtocolVersion, create, false);
  }
  // Any chat box counts, whoever sent it, so it fits only tests in which Bob alone writes to
  // Alice.
  bool AliceGotChatFromBob() {
    return std::any_of(a_->ui.dialogs.begin(), a_->ui.dialogs.end(),
                       [](const auto& d) { return d.first == "chatmessagebox"; });
  }
};

TEST_F(RoomUnderAttackTest, ChatFlowsWhileAPasswordIsBeingChecked) {
  Peer& s = Stranger();
  net_.Server()->PasswordWorkers().Hold(true);
  // With the workers held, the check cannot finish, so the network must not settle passwords
  // meanwhile. Both switches are set before the login and are turned back together further down.
  net_.SetSettlePasswords(false);
  Login(s, "Alice", "guess", false, s.code);
  net_.Run(300);
  (*b_)->SendChatMessage(Id(a_), "still here", lobbymsg::kChatNew);
  net_.Run(300);
  // The check waits on the workers; the room has served Bob and Alice meanwhile.
  EXPECT_TRUE(AliceGotChatFromBob());
  // No answer yet shows that the password is still unchecked, so the chat really went through
  // during the check and not after it.
  EXPECT_TRUE(s.ui.boxes.empty());
  net_.Server()->PasswordWorkers().Hold(false);
  net_.SetSettlePasswords(true);
  net_.Run(300);
  EXPECT_TRUE(
      s.ui.SawBox("Login failed\r\nIncorrect password.\r\nClick 'Change' to select a "
                  "new player."));
}

TEST_F(RoomUnderAttackTest, QueuedLoginsOfOneConnectionAreRefusedWithoutHashing) {
  Peer& s = Stranger();
  // All 600 logins are sent with no Run between them, so they reach the room as one backlog from a
  // single connection. They ask to create "Alice", who exists, and a checked one therefore ends as
  // "Name not unique".
  for (int i = 0; i < 600; ++i) Login(s, "Alice", "guess" + std::to_string(i), true, s.code);
  net_.Run(3000);
  Peer& server = net_.Server();
  const int checked = CountLog(server, ">>> Login failed. Name not unique");
  EXPECT_GE(checked, 1);
  // At most 6 of the 600 may cost a password check. More than 500 must be turned away by one of
  // the two cheap refusals; the gap between the figures leaves room for timing.
  EXPECT_LE(checked, 6);
  EXPECT_GT(CountLog(server, ">>> Login refused. One already being checked.") +
                CountLog(server, ">>> Login refused. Too many logins."),
            500);
  EXPECT_TRUE((*a_)->LocalPlayer()->IsOnline());
}

TEST_F(RoomUnderAttackTest, TakenNameAnswersBackOffLikeAnyPasswordTry) {
  Peer& s = Stranger();
  // Guesses through the new-player path count as failed password tries...
  for (int i = 0; i < 4; ++i) {
    // The create flag is set although Alice exists: an answer about a taken name would otherwise
    // be a way to try passwords without being slowed down.
    Login(s, "Alice", "guess" + std::to_string(i), true, s.code);
    net_.Run(300);
  }
  // Old boxes are removed so that the check below sees the answer to the last login alone.
  s.ui.Clear();
  // ...so after a few the right password tells nothing either.
  Login(s, "Alice", "a", true, s.code);
  net_.Run(300);
  // "a" is Alice's real password. The answer is the same as for a wrong one, so it does not reveal
  // that the guess was right.
  EXPECT_TRUE(s.ui.SawBox("Login Alice failed\r\nToo many failed logins. Try again later."));
  EXPECT_NE(s->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
}

TEST_F(RoomUnderAttackTest, StrangersGuessingDoNotLockThePlayerOut) {
  Peer& s = Stranger();
  (*a_)->Logout(true);
  net_.Run(300);
  for (int i = 0; i < 8; ++i) {
    // Eight tries on an existing player, all with the stranger's own installation code. The
    // failures must weigh on that code and not on Alice's name.
    Login(s, "Alice", "guess" + std::to_string(i), false, s.code);
    net_.Run(300);
  }
  // Guessing stays slow: most of the tries were not even checked.
  EXPECT_LE(CountLog(net_.Server(), ">>> Login failed. Incorrect info."), 5);
  // Alice from her own installation gets in with her password.
  a_->ui.Clear();
  // Same name as the stranger tried, but with Alice's own code; that difference is what lets her
  // in while the guesser is held back.
  Login(*a_, "Alice", "a", false, a_->code);
  net_.Run(300);
  EXPECT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
}

TEST_F(RoomUnderAttackTest, AStrangerOnThePlayersOwnAddressDoesNotLockThePlayerOut) {
  // The same address as Alice (a shared network): its failures back the address off.
  const uint32_t alicesAddress =
      net_.Server().connections->GetPeerAddress(Room().FindPlayerByName("Alice")->connection).ip;
  ASSERT_NE(alicesAddress, 0u);
  (*a_)->Logout(true);
  net_.Run(300);
  Peer& s = net_.AddConnectedClient(alicesAddress);
  for (int i = 0; i < 8; ++i) {
    // Even tries go to Bob and odd ones to Alice, four each, so the failures add up on the shared
    // address rather than on one name.
    Login(s, i % 2 ? "Alice" : "Bob", "guess" + std::to_string(i), false, s.code);
    net_.Run(300);
  }
  Login(*a_, "Alice", "a", false, a_->code);
  net_.Run(300);
  EXPECT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
}

TEST(PasswordWork, TheQueueIsBounded) {
  ZGRoomLimits limits;
  // Four places for eight strangers, so both outcomes occur: four checks are taken and four are
  // turned away.
  limits.hashQueue = 4;
  RoomNetwork net;
  net.SetServerLimits(limits);
  net.StartServer();
  net.Run(50);
  ASSERT_TRUE(net.Login(net.AddClient(), "Alice", "a"));
  net.Server()->PasswordWorkers().Hold(true);
  net.SetSettlePasswords(false);
  std::vector<Peer*> strangers;
  // Each guess needs its own connection, since a second login on one connection is refused while
  // the first is being checked, and the queue would never fill.
  for (int i = 0; i < 8; ++i) strangers.push_back(&net.AddConnectedClient());
  for (Peer* s : strangers) {
    (*s)->SendLogin(RoomGuid(), "Alice", "guess", s->code, lobby::kProtocolVersion, false, false);
  }
  net.Run(300);
  // The held workers finish nothing, so the number stays exactly at the limit until they are
  // released.
  EXPECT_EQ(net.Server()->PasswordWorkers().Outstanding(), limits.hashQueue);
  EXPECT_EQ(std::count_if(strangers.begin(), strangers.end(),
                          [](Peer* s) {
                            return s->ui.SawBox(
                                "Login Alice failed\r\nThe game room is busy. Try again in a "
                                "moment.");
                          }),
            8 - limits.hashQueue);
  net.Server()->PasswordWorkers().Hold(false);
  net.SetSettlePasswords(true);
  net.Run(300);
  // After the release the accepted checks drain completely; none stays counted and takes up a
  // place for good.
  EXPECT_EQ(net.Server()->PasswordWorkers().Outstanding(), 0);
}

}  // namespace

namespace {

using roomtest::Peer;
using roomtest::RoomNetwork;

// Alice floods Bob with chat; Carol talks to Bob meanwhile.
class ChatFloodTest : public ::testing::Test {
 protected:
  // The limits are set before the server starts. Alice, Bob and Carol then log in, and Bob's
  // dialogs are cleared so that only what comes later is judged.
  void Start(const ZGRoomLimits& limits) {
    net_.SetServerLimits(limits);
    net_.StartServer();
    net_.Run(50);
    a_ = &net_.AddClient();
    b_ = &net_.AddClient();
    c_ = &net_.AddClient();
    ASSERT_TRUE(net_.Login(*a_, "Alice", "a"));
    ASSERT_TRUE(net_.Login(*b_, "Bob", "b"));
    ASSERT_TRUE(net_.Login(*c_, "Carol", "c"));
    net_.Run(16000);
    b_->ui.Clear();
  }
  // The chats arrive at the room as fast as it reads them (as from a client that sends
  // without waiting for acknowledgements).
  void Flood() {
    const ZGLobbyPlayer* alice = net_.Server()->Room()->FindPlayerByName("Alice");
    const int32_t bob = (*b_)->LocalPlayer()->id;
    LobbyMessage m(lobbymsg::kChatMessage, lobbymsg::kAnswer);
    // Bob is the recipient and Alice the sender. One message is built and reused; 3000 copies of
    // 200 characters make 600,000 characters of text for a single recipient.
    m.Int(bob).Int(alice->id).Text("Alice").Bits(lobbymsg::kChatNew, 8).Text(std::string(200, 'x'));
    for (int i = 0; i < 3000; ++i) {
      net_.Server()->ProcessPacket(alice->connection, m.Data(), m.Length());
      // The network moves only 10 ms after every hundredth message, 300 ms in the whole loop, so
      // the messages come in far faster than Bob's queue can empty.
      if (i % 100 == 0) net_.Run(10);
    }
    net_.Run(2000);
    (*c_)->SendChatMessage(bob, "from carol", lobbymsg::kChatNew);
    net_.Run(3000);
  }
  bool BobConnected() {
    // Asks the room and its connection manager, not Bob's client, which might not have noticed yet
    // that it was dropped. A player no longer found counts as not connected.
    const ZGLobbyPlayer* bob = net_.Server()->Room()->FindPlayerByName("Bob");
    return bob && bob->IsOnline() &&
           net_.Server().connections->GetState(bob->connection) == ZGConnection::kConnected;
  }
  bool BobHeardCarol() {
    // Looks for Carol's text, because Bob's dialogs are also filled by Alice's flood. The size is
    // checked first so that the second line exists.
    return std::any_of(b_->ui.dialogs.begin(), b_->ui.dialogs.end(), [](const auto& d) {
      return d.second.size() == 2 && d.second[1] == "from carol";
    });
  }

  RoomNetwork net_;
  Peer* a_ = nullptr;
  Peer* b_ = nullptr;
  Peer* c_ = nullptr;
};

TEST_F(ChatFloodTest, TheFloodingSenderLosesMessagesAndTheRecipientStays) {
  // With the default limits the sender's own chat allowance runs out first, so the surplus never
  // reaches Bob's queue.
  Start(ZGRoomLimits{});
  Flood();
  EXPECT_TRUE(BobConnected());
  EXPECT_FALSE(net_.Server().LoggedPrefix("*** Queue limit reached, dropping client."));
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** Too many messages for other players"));
  EXPECT_TRUE(BobHeardCarol());
}

TEST_F(ChatFloodTest, AFullQueueDropsWhatOthersSendNotTheRecipient) {
  ZGRoomLimits generous;
  // 100000 is far above the 3000 messages sent, which takes the sender's allowance out of play and
  // leaves the recipient's queue as the limit that is met.
  generous.chatPerSecond = 100000;
  generous.chatBurst = 100000;
  Start(generous);
  Flood();
  EXPECT_TRUE(BobConnected());
  EXPECT_FALSE(net_.Server().LoggedPrefix("*** Queue limit reached, dropping client."));
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** Recipient's queue is full"));
}

TEST(NewPlayerLimit, AnAddressCreatesAFewPlayersAnHour) {
  ZGRoomLimits limits;
  RoomNetwork net;
  net.SetServerLimits(limits);
  net.StartServer();
  net.Run(50);
  Peer& c = net.AddConnectedClient();
  // Logs in as new player number n and tells whether that worked. For n = 0 the name is MakerA and
  // the code NEWPLAYERCODE10; for n = 5 they are MakerF and NEWPLAYERCODE15. Starting at 10 keeps
  // the codes at fifteen characters, and a new code each time leaves the address as the thing the
  // tries share.
  auto create = [&](int n) {
    const std::string code = "NEWPLAYERCODE" + std::to_string(10 + n);
    c->SendLogin(roomtest::RoomGuid(), "Maker" + std::string(1, static_cast<char>('A' + n)), "pw",
                 code, lobby::kProtocolVersion, true, false);
    net.Run(11000, 50);
    return c->ConnectionState().State() == ZGLobbyCallback::kLoggedIn;
  };
  // The box expected below names MakerF, the sixth name, so the test depends on a default of five
  // new players an hour.
  for (int n = 0; n < limits.newPlayersPerHour; ++n) {
    ASSERT_TRUE(create(n)) << n;
    c->Logout(true);
    net.Run(300);
  }
  c.ui.Clear();
  EXPECT_FALSE(create(limits.newPlayersPerHour));
  EXPECT_TRUE(
      c.ui.SawBox("Login MakerF failed\r\nToo many new players from your address. Try "
                  "again later."));
  EXPECT_EQ(net.Server()->Room()->FindPlayerByName("MakerF"), nullptr);
  // Logged in meanwhile, the address earns another new player within the hour.
  ASSERT_TRUE(create(0));
  // One player's share of the hour and a second more: 3600000 / 5 + 1000 = 721000 ms, run in steps
  // of one second.
  net.Run(3600000 / limits.newPlayersPerHour + 1000, 1000);
  c->Logout(true);
  net.Run(300);
  EXPECT_TRUE(create(limits.newPlayersPerHour));
}

}  // namespace

namespace {

class FullDiskTest : public roomtest::TwoPlayerRoomTest {
 protected:
  std::string RoomFile() {
    return net_.Folder() / ("server/GameRooms/" + std::string(roomtest::kRoomGuidText) + ".cvl");
  }
  // The room file can no longer be replaced, as on a full disk; and again.
  void BreakDisk() {
    std::filesystem::remove(RoomFile());
    std::filesystem::create_directory(RoomFile());
  }
  void MendDisk() { std::filesystem::remove(RoomFile()); }
};

TEST_F(FullDiskTest, NewPlayersAndPostsAreRefusedWhileTheRoomCannotBeSaved) {
  BreakDisk();
  Peer& c = net_.AddConnectedClient();
  c->SendLogin(roomtest::RoomGuid(), "Carol", "c", c.code, lobby::kProtocolVersion, true, false);
  net_.Run(300);
  EXPECT_TRUE(
      c.ui.SawBox("Login Carol failed\r\nServer error: the game room cannot save new "
                  "players now."));
  // The refused player must not stay in memory either, or it would be lost at the next restart.
  EXPECT_EQ(Room().FindPlayerByName("Carol"), nullptr);
  (*a_)->PostNews("Bob", "subject", "body");
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawBox(
      "Error Posting News!\r\n\r\nServer error: the game room cannot save news now."));
  EXPECT_TRUE(Room().FindPlayerByName("Bob")->news.empty());

  MendDisk();
  // The same connection tries again, which shows that the refusal did not close it and that no
  // restart is needed once saving works.
  c->SendLogin(roomtest::RoomGuid(), "Carol", "c", c.code, lobby::kProtocolVersion, true, false);
  net_.Run(300);
  EXPECT_EQ(c->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  (*a_)->PostNews("Bob", "subject", "body");
  net_.Run(300);
  EXPECT_EQ(Room().FindPlayerByName("Bob")->news.size(), 1u);
}

}  // namespace

namespace {

class WholeMessagesTest : public roomtest::TwoPlayerRoomTest {
 protected:
  // Hands the message to the room as if it had come over Alice's connection, past the length
  // checks of her client. She must be online, as her connection number is taken from the room's
  // record.
  void FromAlice(const LobbyMessage& m) {
    const ZGLobbyPlayer* alice = Room().FindPlayerByName("Alice");
    net_.Server()->ProcessPacket(alice->connection, m.Data(), m.Length());
    net_.Run(300);
  }
  bool BobGotChat() {
    return std::any_of(b_->ui.dialogs.begin(), b_->ui.dialogs.end(),
                       [](const auto& d) { return d.first == "chatmessagebox"; });
  }
};

TEST_F(WholeMessagesTest, NotesThatWouldMakeTheDetailsUnsendableAreRefused) {
  ZGLobbyPlayer& alice = *(*a_)->LocalPlayer();
  (*a_)->SendPlayerEdit(alice, "a", std::string(240, 'n'));
  net_.Run(300);
  // Here the client itself refuses. Exactly one box must be there, which also makes reading
  // boxes[0] valid.
  ASSERT_EQ(a_->ui.boxes.size(), 1u);
  EXPECT_EQ(a_->ui.boxes[0].rfind("Your notes are too long to be sent.\r\nThey may be at most ", 0),
            0u)
      << a_->ui.boxes[0];
  // A client that sends them anyway keeps its old notes, and its details still go out.
  LobbyMessage edit(lobbymsg::kPlayerEdit, lobbymsg::kAnswer);
  // 225 characters are refused by the room and 200 are accepted below, so its limit lies between
  // them.
  edit.Int(alice.id).Text("a").Text(std::string(225, 'n'));
  FromAlice(edit);
  EXPECT_TRUE(Room().FindPlayerByName("Alice")->notes.empty());
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** Notes of 225 characters refused"));
  (*a_)->SendPlayerEdit(alice, "a", std::string(200, 'n'));
  net_.Run(300);
  EXPECT_EQ(Room().FindPlayerByName("Alice")->notes, std::string(200, 'n'));
  // Cleared so that the two checks below see only what the room logs for Bob's request.
  net_.Server().log.clear();
  (*b_)->RequestPlayerUpdate(alice.id, -5);
  net_.Run(300);
  EXPECT_TRUE(net_.Server().LoggedPrefix(">>> Sending player details."));
  EXPECT_FALSE(net_.Server().LoggedPrefix("*** Message 0x"));
}

TEST_F(WholeMessagesTest, ChatTooLongToSendWholeIsRefusedNotCut) {
  const int32_t bob = Id(b_);
  (*a_)->SendChatMessage(bob, std::string(625, 'c'), lobbymsg::kChatNew);
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawBox(
      "Your message is too long to be sent.\r\nA message may be at most 200 characters long."));
  LobbyMessage chat(lobbymsg::kChatMessage, lobbymsg::kGroup);
  // The same 625 characters again, this time without the client's check, so the room has to refuse
  // them itself.
  chat.Int(bob).Int(Id(a_)).Text("Alice").Bits(lobbymsg::kChatNew, 8).Text(std::string(625, 'c'));
  FromAlice(chat);
  EXPECT_FALSE(BobGotChat());
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** Chat message of 625 characters refused"));
  (*a_)->SendChatMessage(bob, std::string(200, 'c'), lobbymsg::kChatNew);
  net_.Run(300);
  ASSERT_TRUE(BobGotChat());
  // The whole text is compared, so a message that was cut short would fail here.
  EXPECT_EQ(b_->ui.dialogs.back().second[1], std::string(200, 'c'));
}

}  // namespace
