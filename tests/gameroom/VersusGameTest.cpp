// A whole versus game: two clients and the room server in one process over a lossy,
// reordering simulated network, each client playing its own CVGameplayNet with the
// autoplay paddle.
#include <gtest/gtest.h>

#include "VersusTestSupport.h"

namespace {

using versustest::Versus;

std::unique_ptr<ZGLobby> ReloadServerRoom(roomtest::RoomNetwork& net) {
  ZGLobby::Options options;
  options.folder = net.Folder() / "server/GameRooms";
  options.server = true;
  options.passwordCost = ZGPasswordCost::Minimal();
  options.playerPrototype = std::make_unique<CVLobbyPlayer>();
  auto room = std::make_unique<CVLobby>(roomtest::RoomGuid(), "Test Room", std::move(options));
  room->LoadRoomFile();
  return room;
}

TEST(VersusGame, TwoAutoplayersPlayTheSameBoardsAndTheServerJudgesTheScores) {
  Versus v(5, 3, 6);
  ZGLinkConditions lossy;
  lossy.lossPercent = 5;
  lossy.jitterMs = 40;
  v.Net().Network().SetConditions(lossy);
  ASSERT_TRUE(v.LogIn());
  ASSERT_TRUE(v.Agree(0, true));
  // The countdown of five seconds, then play until both are back in the lobby.
  uint32_t mirroredCleared = 0;
  for (int i = 0;
       i < 3000 && (v.A().Engine().ActivityState().State() != ZGLobbyCallback::kInLobby ||
                    v.B().Engine().ActivityState().State() != ZGLobbyCallback::kInLobby);
       ++i) {
    v.Run(200);
    // Bricks the opponent cleared vanish from the mirrored picture of its board.
    for (auto* s : {&v.A(), &v.B()}) {
      const CVBoard& mirror = s->gameplay->SecondBoard();
      const CVBoard& own = s->gameplay->WorkingBoard();
      if (mirror.cells.size() == own.cells.size() && mirror != own) ++mirroredCleared;
    }
  }
  ASSERT_EQ(v.A().Engine().ActivityState().State(), ZGLobbyCallback::kInLobby);
  ASSERT_EQ(v.B().Engine().ActivityState().State(), ZGLobbyCallback::kInLobby);
  EXPECT_GT(mirroredCleared, 0u);
  // Both played the boards of the shared random order, and every board change moved both.
  EXPECT_EQ(v.A().gameplay->BoardOrder(), v.B().gameplay->BoardOrder());
  ASSERT_GE(v.A().boardsPlayed.size(), 2u);
  EXPECT_EQ(v.A().boardsPlayed, v.B().boardsPlayed);

  // Each side got the verdict; it names the higher score's owner.
  const uint32_t alice = v.A().gameplay->Score();
  const uint32_t bob = v.B().gameplay->Score();
  const std::string winner = alice > bob   ? "Alice Wins!!"
                             : bob > alice ? "Bob Wins!!"
                                           : "It's a tie!";
  for (auto* s : {&v.A(), &v.B()}) {
    ASSERT_FALSE(s->peer->ui.boxes.empty());
    const std::string& box = s->peer->ui.boxes.back();
    EXPECT_EQ(box.rfind("Results\r\n\r\nAlice : " + std::to_string(alice) +
                            "\r\nBob : " + std::to_string(bob),
                        0),
              0u)
        << box;
    EXPECT_NE(box.find(winner), std::string::npos) << box;
  }

  // The room file written after the verdict holds the result.
  auto room = ReloadServerRoom(v.Net());
  ZGLobbyPlayer* a = room->FindPlayerByName("Alice");
  ZGLobbyPlayer* b = room->FindPlayerByName("Bob");
  ASSERT_TRUE(a && b);
  ASSERT_NE(alice, bob);
  ZGLobbyPlayer* won = alice > bob ? a : b;
  ZGLobbyPlayer* lost = alice > bob ? b : a;
  EXPECT_EQ(won->wins, 1);
  EXPECT_EQ(won->losses, 0);
  EXPECT_EQ(lost->wins, 0);
  EXPECT_EQ(lost->losses, 1);
  EXPECT_EQ(won->rank, 0);
  EXPECT_EQ(lost->rank, 1);
  EXPECT_TRUE(v.Net().Server()->Room()->games.empty());
}

TEST(VersusGame, TheRoomsOwnPlayerPlaysAClientThroughTheSameEngine) {
  Versus v(9, 2, 4, true);
  ASSERT_TRUE(v.LogIn());
  ASSERT_TRUE(v.Agree());
  ASSERT_TRUE(v.PlayToTheEnd());
  EXPECT_EQ(v.A().boardsPlayed, v.B().boardsPlayed);
  const uint32_t alice = v.A().gameplay->Score();
  const uint32_t bob = v.B().gameplay->Score();
  ASSERT_NE(alice, bob);
  const std::string result = "Results\r\n\r\nAlice : " + std::to_string(alice) +
                             "\r\nBob : " + std::to_string(bob) + "\r\n\r\n" +
                             (alice > bob ? "Alice" : "Bob") + " Wins!!";
  EXPECT_TRUE(v.A().peer->ui.SawBox(result));
  EXPECT_TRUE(v.B().peer->ui.SawBox(result));
  ZGLobby* room = v.Net().Server()->Room();
  EXPECT_EQ(room->FindPlayerByName(alice > bob ? "Alice" : "Bob")->wins, 1);
  EXPECT_EQ(room->FindPlayerByName(alice > bob ? "Bob" : "Alice")->losses, 1);
  EXPECT_TRUE(room->games.empty());
}

}  // namespace
