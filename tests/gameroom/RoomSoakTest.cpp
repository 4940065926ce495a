// A room and 31 clients in one process over a lossy simulated network for ten simulated
// minutes: every chat line arrives exactly once and in order, nobody is dropped, and the
// room file saved at the end holds every player.
#include <gtest/gtest.h>

#include <map>

#include "gameroom/EngineTestSupport.h"
#include "gameroom/RoomTestSupport.h"

namespace {

using roomtest::Peer;
using roomtest::RoomGuid;
using roomtest::RoomNetwork;

TEST(RoomSoak, ThirtyOneClientsChatOverALossyNetworkForTenMinutes) {
  constexpr int kClients = 31;
  RoomNetwork net(7);
  ZGLinkConditions lossy;
  lossy.lossPercent = 25;
  lossy.duplicatePercent = 10;
  lossy.delayMs = 20;
  lossy.jitterMs = 60;  // reorders datagrams
  net.Network().SetConditions(lossy);
  net.StartServer();
  for (int i = 0; i < kClients; ++i) net.AddClient();
  auto& clients = net.Clients();

  auto allIn = [&](int state) {
    return std::all_of(clients.begin(), clients.end(),
                       [&](auto& c) { return (*c)->ConnectionState().State() == state; });
  };
  for (int i = 0; i < 3000 && !allIn(ZGLobbyCallback::kReady); ++i) net.Run(20, 20);
  ASSERT_TRUE(allIn(ZGLobbyCallback::kReady));
  for (int i = 0; i < kClients; ++i) {
    Peer& c = *clients[i];
    c->SendLogin(RoomGuid(), "Soak" + std::to_string(i), "pw" + std::to_string(i), c.code,
                 lobby::kProtocolVersion, true, false);
  }
  for (int i = 0; i < 3000 && !allIn(ZGLobbyCallback::kLoggedIn); ++i) net.Run(20, 20);
  ASSERT_TRUE(allIn(ZGLobbyCallback::kLoggedIn));
  for (auto& c : clients) c->ui.Clear();

  // Every client writes to the next one every two seconds; messages carry their number.
  std::vector<int> sent(kClients, 0);
  const double kMinutes = 10;
  const int kFrames = static_cast<int>(kMinutes * 60000 / 20);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame % 100 == 0) {
      for (int i = 0; i < kClients; ++i) {
        Peer& from = *clients[i];
        Peer& to = *clients[(i + 1) % kClients];
        from->SendChatMessage(to->LocalPlayer()->id, std::to_string(sent[i]++), lobbymsg::kChatNew);
      }
    }
    net.Run(20, 20);
  }
  net.Network().SetConditions({});
  net.Run(5000, 20);

  for (int i = 0; i < kClients; ++i) {
    Peer& to = *clients[(i + 1) % kClients];
    std::vector<std::string> got;
    for (const auto& [dialog, lines] : to.ui.dialogs) {
      if (dialog == "chatmessagebox" && lines.size() == 2) got.push_back(lines[1]);
    }
    ASSERT_EQ(static_cast<int>(got.size()), sent[i]) << "to client " << (i + 1) % kClients;
    for (int n = 0; n < sent[i]; ++n) ASSERT_EQ(got[n], std::to_string(n));
    EXPECT_FALSE(to.LoggedPrefix("*** Connection to server")) << i;
    EXPECT_EQ(to->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  }
  // Every client follows the player list: it knows every other player by name and online.
  for (auto& c : clients) {
    int known = 0;
    for (const auto& p : (*c)->Room()->players)
      known += p->IsOnline() && p->name.rfind("Soak", 0) == 0;
    EXPECT_EQ(known, kClients);
  }
  net.Server()->CloseRoom();
  auto saved = roomtest::MakeRoom(net.Folder() / "server/GameRooms", true, RoomGuid());
  ASSERT_EQ(saved->LoadRoomFile(), ZGLobby::kLoaded);
  EXPECT_EQ(static_cast<int>(saved->players.size()), kClients);
}

}  // namespace
