/*
 * Checks that a room limits what one sender can push at another player and how many players one
 * address can create. The chat tests log in three clients, feed a burst from the first straight
 * into the server and then see whether the second is still connected and still hears the third.
 * The other test creates players up to the hourly limit, is refused, and succeeds again after
 * enough time has passed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gameroom/EngineTestSupport.h"

// Players who flood others, and addresses that make player after player.
namespace {

using roomtest::Peer;
using roomtest::RoomNetwork;

// Alice floods Bob with chat; Carol talks to Bob meanwhile.
class ChatFloodTest : public ::testing::Test {
 protected:
  void Start(const ZGRoomLimits& limits) {
    // The limits are set before the server starts, so they hold from the first login on.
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
    // Drops what Bob's client recorded during the logins, so later checks see the flood and what
    // follows.
    b_->ui.Clear();
  }
  // The chats arrive at the room as fast as it reads them (as from a client that sends
  // without waiting for acknowledgements).
  void Flood() {
    const ZGLobbyPlayer* alice = net_.Server()->Room()->FindPlayerByName("Alice");
    const int32_t bob = (*b_)->LocalPlayer()->id;
    LobbyMessage m(lobbymsg::kChatMessage, lobbymsg::kAnswer);
    m.Int(bob).Int(alice->id).Text("Alice").Bits(lobbymsg::kChatNew, 8).Text(std::string(200, 'x'));
    for (int i = 0; i < 3000; ++i) {
      // The packet goes straight to the server under Alice's connection, bypassing her client's
      // send queue. A short run after each hundred messages spreads the 3000 over only 300 ms.
      net_.Server()->ProcessPacket(alice->connection, m.Data(), m.Length());
      if (i % 100 == 0) net_.Run(10);
    }
    net_.Run(2000);
    (*c_)->SendChatMessage(bob, "from carol", lobbymsg::kChatNew);
    net_.Run(3000);
  }
  bool BobConnected() {
    const ZGLobbyPlayer* bob = net_.Server()->Room()->FindPlayerByName("Bob");
    return bob && bob->IsOnline() &&
           net_.Server().connections->GetState(bob->connection) == ZGConnection::kConnected;
  }
  bool BobHeardCarol() {
    // A chat shows up as a dialog with two values, the second being the text.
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
  Start(ZGRoomLimits{});
  Flood();
  EXPECT_TRUE(BobConnected());
  EXPECT_FALSE(net_.Server().LoggedPrefix("*** Queue limit reached, dropping client."));
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** Too many messages for other players"));
  EXPECT_TRUE(BobHeardCarol());
}

TEST_F(ChatFloodTest, AFullQueueDropsWhatOthersSendNotTheRecipient) {
  ZGRoomLimits generous;
  // A burst of 100000 is far above the 3000 messages sent, so the sender's limit cannot trip and
  // Bob's queue becomes the limit under test.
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
  auto create = [&](int n) {
    // Each player gets a code of its own, so the limit per installation code stays out of the way.
    // Starting at 10 keeps two digits and a length of 15.
    const std::string code = "NEWPLAYERCODE" + std::to_string(10 + n);
    c->SendLogin(roomtest::RoomGuid(), "Maker" + std::string(1, static_cast<char>('A' + n)), "pw",
                 code, lobby::kProtocolVersion, true, false);
    net.Run(11000, 50);
    return c->ConnectionState().State() == ZGLobbyCallback::kLoggedIn;
  };
  for (int n = 0; n < limits.newPlayersPerHour; ++n) {
    ASSERT_TRUE(create(n)) << n;
    c->Logout(true);
    net.Run(300);
  }
  c.ui.Clear();
  // The expected name MakerF is 'A' plus 5, so this relies on a default limit of five.
  EXPECT_FALSE(create(limits.newPlayersPerHour));
  EXPECT_TRUE(
      c.ui.SawBox("Login MakerF failed\r\nToo many new players from your address. Try "
                  "again later."));
  EXPECT_EQ(net.Server()->Room()->FindPlayerByName("MakerF"), nullptr);
  // Logged in meanwhile, the address earns another new player within the hour.
  ASSERT_TRUE(create(0));
  // With five per hour this waits 3600000 / 5 + 1000 = 721000 ms, about twelve minutes, enough to
  // earn one more creation but not a full set.
  net.Run(3600000 / limits.newPlayersPerHour + 1000, 1000);
  c->Logout(true);
  net.Run(300);
  EXPECT_TRUE(create(limits.newPlayersPerHour));
}

}  // namespace
