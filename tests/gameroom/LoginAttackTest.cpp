/*
 * Sends wrong or surplus logins to a simulated room and checks that its password work stays
 * limited while known players are still served. Most tests start with Alice and Bob logged in and
 * add a third client that is connected only. Login requests are just queued; nothing is answered
 * until the network is run, which also settles password work on each frame unless a test turns
 * that off. Results are read from the server's log, the clients' recorded boxes and their
 * connection states.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gameroom/EngineTestSupport.h"

// Strangers who try to freeze a room with password work or to guess or lock out a player:
// the room goes on serving everyone else.
namespace {

using roomtest::Peer;
using roomtest::RoomGuid;
using roomtest::RoomNetwork;

// Counts the lines that begin with `prefix`; the rest of the line may vary.
int CountLog(const Peer& p, const std::string& prefix) {
  return static_cast<int>(std::count_if(
      p.log.begin(), p.log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

class LoginAttackTest : public roomtest::TwoPlayerRoomTest {
 protected:
  Peer& Stranger() { return net_.AddConnectedClient(); }
  // Only sends the request, unlike RoomNetwork::Login, which runs the clock until an answer comes.
  // A test can therefore queue many logins within one frame.
  void Login(Peer& c, const std::string& name, const std::string& password, bool create,
             const std::string& code) {
    c->SendLogin(RoomGuid(), name, password, code, lobby::kProtocolVersion, create, false);
  }
  // Looks at the kind of dialog, not its sender. That is enough because SetUp emptied Alice's
  // record and Bob alone sends a chat message here.
  bool AliceGotChatFromBob() {
    return std::any_of(a_->ui.dialogs.begin(), a_->ui.dialogs.end(),
                       [](const auto& d) { return d.first == "chatmessagebox"; });
  }
};

TEST_F(LoginAttackTest, ChatFlowsWhileAPasswordIsBeingChecked) {
  Peer& s = Stranger();
  // Both switches are needed: the hold keeps the workers from finishing the check, and the other
  // stops Run from settling password work on every frame.
  net_.Server()->PasswordWorkers().Hold(true);
  net_.SetSettlePasswords(false);
  Login(s, "Alice", "guess", false, s.code);
  net_.Run(300);
  (*b_)->SendChatMessage(Id(a_), "still here", lobbymsg::kChatNew);
  net_.Run(300);
  // The check waits on the workers; the room has served Bob and Alice meanwhile.
  EXPECT_TRUE(AliceGotChatFromBob());
  // No box yet means the check is still open, so the chat did pass while it was waiting.
  EXPECT_TRUE(s.ui.boxes.empty());
  net_.Server()->PasswordWorkers().Hold(false);
  net_.SetSettlePasswords(true);
  net_.Run(300);
  EXPECT_TRUE(
      s.ui.SawBox("Login failed\r\nIncorrect password.\r\nClick 'Change' to select a "
                  "new player."));
}

TEST_F(LoginAttackTest, QueuedLoginsOfOneConnectionAreRefusedWithoutHashing) {
  Peer& s = Stranger();
  // All 600 go out before the clock moves, so the server finds them queued on one connection.
  for (int i = 0; i < 600; ++i) Login(s, "Alice", "guess" + std::to_string(i), true, s.code);
  net_.Run(3000);
  Peer& server = net_.Server();
  // This line is logged for a guess that was really checked against the taken name, so its count
  // shows how much password work was done.
  const int checked = CountLog(server, ">>> Login failed. Name not unique");
  EXPECT_GE(checked, 1);
  EXPECT_LE(checked, 6);
  // Either reason may turn a login away, so the two are added up. At most 6 of the 600 are
  // checked, and more than 500 must be refused by name in the log.
  EXPECT_GT(CountLog(server, ">>> Login refused. One already being checked.") +
                CountLog(server, ">>> Login refused. Too many logins."),
            500);
  EXPECT_TRUE((*a_)->LocalPlayer()->IsOnline());
}

TEST_F(LoginAttackTest, TakenNameAnswersBackOffLikeAnyPasswordTry) {
  Peer& s = Stranger();
  // Guesses through the new-player path count as failed password tries...
  for (int i = 0; i < 4; ++i) {
    Login(s, "Alice", "guess" + std::to_string(i), true, s.code);
    net_.Run(300);
  }
  // Drops the boxes from the guesses, so that the one found below can only answer the right
  // password.
  s.ui.Clear();
  // ...so after a few the right password tells nothing either.
  Login(s, "Alice", "a", true, s.code);
  net_.Run(300);
  EXPECT_TRUE(s.ui.SawBox("Login Alice failed\r\nToo many failed logins. Try again later."));
  EXPECT_NE(s->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
}

TEST_F(LoginAttackTest, StrangersGuessingDoNotLockThePlayerOut) {
  Peer& s = Stranger();
  (*a_)->Logout(true);
  net_.Run(300);
  for (int i = 0; i < 8; ++i) {
    // The stranger is the third client, with code INSTALLCODE1003 and its own address, while Alice
    // has INSTALLCODE1001. Its failures must not count against her installation.
    Login(s, "Alice", "guess" + std::to_string(i), false, s.code);
    net_.Run(300);
  }
  // Guessing stays slow: most of the tries were not even checked.
  EXPECT_LE(CountLog(net_.Server(), ">>> Login failed. Incorrect info."), 5);
  // Alice from her own installation gets in with her password.
  a_->ui.Clear();
  Login(*a_, "Alice", "a", false, a_->code);
  net_.Run(300);
  EXPECT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
}

TEST_F(LoginAttackTest, AStrangerOnThePlayersOwnAddressDoesNotLockThePlayerOut) {
  // The same address as Alice (a shared network): its failures back the address off.
  const uint32_t alicesAddress =
      net_.Server().connections->GetPeerAddress(Room().FindPlayerByName("Alice")->connection).ip;
  // The address is looked up before Alice logs out, while her player entry still leads to her
  // connection.
  ASSERT_NE(alicesAddress, 0u);
  (*a_)->Logout(true);
  net_.Run(300);
  Peer& s = net_.AddConnectedClient(alicesAddress);
  for (int i = 0; i < 8; ++i) {
    // Even tries name Bob and odd ones Alice, four each, so the failures pile up on the shared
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
  limits.hashQueue = 4;
  RoomNetwork net;
  net.SetServerLimits(limits);
  net.StartServer();
  net.Run(50);
  // Alice is created before the workers are held, because this login waits for its own password
  // work to finish.
  ASSERT_TRUE(net.Login(net.AddClient(), "Alice", "a"));
  net.Server()->PasswordWorkers().Hold(true);
  net.SetSettlePasswords(false);
  std::vector<Peer*> strangers;
  // The pointers stay good as more clients join, since the network owns each peer through its own
  // unique_ptr.
  for (int i = 0; i < 8; ++i) strangers.push_back(&net.AddConnectedClient());
  for (Peer* s : strangers) {
    (*s)->SendLogin(RoomGuid(), "Alice", "guess", s->code, lobby::kProtocolVersion, false, false);
  }
  net.Run(300);
  // Eight clients ask once each, so no connection has a second login open. Four requests fill the
  // queue and the other 8 - 4 = 4 are told at once that the room is busy.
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
  // Once released, the waiting checks finish and free their places in the queue.
  EXPECT_EQ(net.Server()->PasswordWorkers().Outstanding(), 0);
}

}  // namespace
