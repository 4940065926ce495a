// Pings, update lists and the answers the engine gives on its own when nobody answers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gameroom/EngineTestSupport.h"

namespace {

using roomtest::Peer;
using roomtest::RoomNetwork;

class EngineTimingTest : public roomtest::TwoPlayerRoomTest {};

bool SawChatLine(const roomtest::RecordingUi& ui, const std::string& text) {
  for (const auto& line : ui.chatLines)
    if (line.second == text) return true;
  return false;
}

TEST_F(EngineTimingTest, UnansweredInvitationIsAnsweredTimedOut) {
  (*a_)->OpenChatRoom({Id(b_)}, "Den");
  net_.Run(300);
  ASSERT_EQ(b_->ui.questions.size(), 1u);
  ASSERT_EQ((*b_)->ChatRoomState().State(), ZGLobbyCallback::kInvitePending);
  net_.Run(29000);
  EXPECT_EQ((*b_)->ChatRoomState().State(), ZGLobbyCallback::kInvitePending);
  net_.Run(1500);
  EXPECT_EQ((*b_)->ChatRoomState().State(), ZGLobbyCallback::kNoChatRoom);
  EXPECT_TRUE(
      SawChatLine(a_->ui, "Bob timed out without responding to your chat room invitation."));
  EXPECT_FALSE(Room().chatRooms[0]->HasMember(Id(b_)));
  // A late answer from a box finds the invitation gone and changes nothing.
  (*b_)->AnswerQuestion(ZGLobbyUi::kChatRoomInvite, true);
  net_.Run(300);
  EXPECT_FALSE(Room().chatRooms[0]->HasMember(Id(b_)));
}

TEST_F(EngineTimingTest, AnsweredInvitationDoesNotTimeOutLater) {
  (*a_)->OpenChatRoom({Id(b_)}, "Den");
  net_.Run(300);
  (*b_)->AnswerQuestion(ZGLobbyUi::kChatRoomInvite, true);
  net_.Run(40000);
  EXPECT_EQ((*b_)->ChatRoomState().State(), ZGLobbyCallback::kInChatRoom);
  EXPECT_TRUE(Room().chatRooms[0]->HasMember(Id(b_)));
  EXPECT_FALSE(
      SawChatLine(a_->ui, "Bob timed out without responding to your chat room invitation."));
}

TEST_F(EngineTimingTest, UnansweredJoinRequestIsRefusedAsTimedOut) {
  (*a_)->OpenChatRoom({}, "Den");
  net_.Run(300);
  ASSERT_EQ(Room().chatRooms.size(), 1u);
  const int32_t roomId = Room().chatRooms[0]->id;
  (*b_)->AskToJoinChatRoom(roomId);
  net_.Run(300);
  ASSERT_EQ(a_->ui.questions.size(), 1u);
  net_.Run(31000);
  EXPECT_EQ((*b_)->ChatRoomState().State(), ZGLobbyCallback::kNoChatRoom);
  EXPECT_TRUE(b_->ui.SawBox("Your request to join the chat room was declined."));
  EXPECT_FALSE(Room().chatRooms[0]->HasMember(Id(b_)));
}

TEST_F(EngineTimingTest, ChatRoomCallbacksCarryIdsToASinkSetLater) {
  roomtest::RecordingUi other;
  struct Structured : roomtest::RecordingUi {
    void ChatRoomMember(int32_t, int32_t id, const std::string& name, bool joined) override {
      members.push_back({id, name + (joined ? "+" : "-")});
    }
    void ChatRoomMessage(int32_t, int32_t id, const std::string& name,
                         const std::string& text) override {
      messages.push_back({id, name + "|" + text});
    }
    std::vector<std::pair<int32_t, std::string>> members, messages;
  } sink;
  (*a_)->SetUi(&sink);
  EXPECT_EQ((*a_)->Ui(), &sink);
  (*a_)->OpenChatRoom({Id(b_)}, "Den");
  net_.Run(300);
  (*b_)->AnswerQuestion(ZGLobbyUi::kChatRoomInvite, true);
  net_.Run(300);
  (*b_)->SendChatRoomMessage("evening");
  net_.Run(300);
  ASSERT_EQ(sink.members.size(), 1u);
  EXPECT_EQ(sink.members[0], (std::pair<int32_t, std::string>{Id(b_), "Bob+"}));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], (std::pair<int32_t, std::string>{Id(b_), "Bob|evening"}));
  // Without a sink of its own the engine goes back to the one it was made with.
  (*a_)->SetUi(nullptr);
  EXPECT_EQ((*a_)->Ui(), &a_->ui);
  (*b_)->SendChatRoomMessage("again");
  net_.Run(300);
  EXPECT_TRUE(SawChatLine(a_->ui, "Bob: again"));
}

TEST_F(EngineTimingTest, StalePongLeavesThePingAlone) {
  ZGLobbyPlayer* bob = Room().FindPlayer(Id(b_));
  net_.Server()->PingPlayer(*bob, false);
  net_.Run(300);
  const int32_t measured = bob->ping;
  EXPECT_GE(measured, 0);
  // The next ping is in flight; the answer to the old one arrives late.
  net_.Server()->PingPlayer(*bob, false);
  const int32_t current = bob->pingNumber;
  bob->pingNumber = (current + 1) & 0xFF;  // as if a newer ping had gone out since
  const uint32_t changes = Room().playerChanges;
  net_.Run(300);
  EXPECT_EQ(bob->ping, measured);
  EXPECT_EQ(Room().playerChanges, changes);
  EXPECT_TRUE(net_.Server().LoggedPrefix("Outdated Pong Received (Client: "));
}

TEST_F(EngineTimingTest, HundredTwentyChangedPlayersAllReachTheClient) {
  // 120 players come online at once: the broadcast goes out in lists of 50, 50 and 20
  // (a client reads at most 64 entries from one list).
  std::vector<int32_t> ids;
  for (int i = 0; i < 120; ++i) {
    auto p = Room().MakePlayer();
    p->name = "Player" + std::to_string(i);
    p->status = 0;
    ZGLobbyPlayer* added = Room().AddPlayer(std::move(p));
    ids.push_back(added->id);
  }
  net_.Run(16000);
  for (int32_t id : ids)
    Room().FindPlayer(id)->status = lobby::kStatusOnline | lobby::kStatusHosting;
  net_.Run(16000);
  ZGLobby& copy = *(*a_)->Room();
  int seen = 0;
  for (int32_t id : ids) {
    ZGLobbyPlayer* p = copy.FindPlayer(id);
    if (p && (p->status & lobby::kStatusHosting)) ++seen;
  }
  EXPECT_EQ(seen, 120);
}

// Echoes that finish at once, as the test says.
struct FakeEcho {
  int result = 12;
  int started = 0;
  std::shared_ptr<ZGPingCell> Start(uint32_t) {
    ++started;
    auto cell = std::make_shared<ZGPingCell>();
    cell->Store(result);
    return cell;
  }
};

TEST(IcmpPing, ResultLandsInThePlayerOnALaterPulse) {
  for (int result : {12, -1}) {
    SCOPED_TRACE(result);
    // The ping only needs a room model with a player that has an address.
    TempFolder folder;
    FakeEcho echo;
    echo.result = result;
    ZGLobbyEnvironment env;
    env.roomFolder = folder / "GameRooms";
    env.startIcmpPing = [&echo](uint32_t ip) { return echo.Start(ip); };
    std::vector<std::string> log;
    env.logSink = [&log](const std::string& line) { log.push_back(line); };
    ZGLobbyCallback engine(std::move(env));
    engine.SetMode(ZGLobbyCallback::kServer);
    engine.OpenRoom(roomtest::RoomGuid(), "Echo Room", "", 0);
    auto p = engine.Room()->MakePlayer();
    p->name = "Remote";
    p->ip = 0x7F000001;
    p->connection = 5;  // not connected: the room's own ping cannot reach it either
    const int32_t id = engine.Room()->AddPlayer(std::move(p))->id;
    const uint32_t changes = engine.Room()->playerChanges;
    engine.IcmpPingPlayer(id);
    EXPECT_EQ(echo.started, 1);
    EXPECT_TRUE(engine.IcmpPingPending(id));
    engine.IcmpPingPlayer(id);  // one echo a player at a time
    EXPECT_EQ(echo.started, 1);
    engine.Pulse(10);
    EXPECT_FALSE(engine.IcmpPingPending(id));
    ZGLobbyPlayer* remote = engine.Room()->FindPlayer(id);
    if (result >= 0) {
      EXPECT_EQ(remote->ping, 12);
      EXPECT_GT(engine.Room()->playerChanges, changes);
    } else {
      // The fallback ran: the room's ping could not reach an unconnected player either.
      EXPECT_EQ(remote->ping, -1);
      EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.rfind("*** ICMP ping of player", 0) == 0;
      }));
    }
    engine.AbandonRoom();
  }
}

TEST(IcmpPing, PlayerGoneBeforeTheEchoEndsIsSkipped) {
  TempFolder folder;
  FakeEcho echo;
  ZGLobbyEnvironment env;
  env.roomFolder = folder / "GameRooms";
  env.startIcmpPing = [&echo](uint32_t ip) { return echo.Start(ip); };
  ZGLobbyCallback engine(std::move(env));
  engine.SetMode(ZGLobbyCallback::kServer);
  engine.OpenRoom(roomtest::RoomGuid(), "Echo Room", "", 0);
  auto p = engine.Room()->MakePlayer();
  p->name = "Leaving";
  p->ip = 0x7F000001;
  const int32_t id = engine.Room()->AddPlayer(std::move(p))->id;
  engine.IcmpPingPlayer(id);
  engine.AbandonRoom();
  engine.Pulse(10);  // no room, no player: nothing is written anywhere
  EXPECT_FALSE(engine.IcmpPingPending(id));
}

// The real ICMP socket against the loopback address: either the echo answers, or the
// system refuses unprivileged ICMP and the engine says so and falls back.
TEST(IcmpPingLoopback, RealEchoOrAClearFallback) {
  TempFolder folder;
  std::vector<std::string> log;
  ZGLobbyEnvironment env;
  env.roomFolder = folder / "GameRooms";
  env.logSink = [&log](const std::string& line) { log.push_back(line); };
  ZGLobbyCallback engine(std::move(env));
  engine.SetMode(ZGLobbyCallback::kServer);
  engine.OpenRoom(roomtest::RoomGuid(), "Echo Room", "", 0);
  auto p = engine.Room()->MakePlayer();
  p->name = "Loopback";
  p->ip = 0x7F000001;
  const int32_t id = engine.Room()->AddPlayer(std::move(p))->id;
  engine.IcmpPingPlayer(id);
  for (int i = 0; i < 2500 && engine.IcmpPingPending(id); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    engine.Pulse(10);
  }
  ASSERT_FALSE(engine.IcmpPingPending(id));
  const int32_t ping = engine.Room()->FindPlayer(id)->ping;
  const bool fellBack = std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.rfind("*** ICMP ping of player", 0) == 0;
  });
  EXPECT_TRUE(ping >= 0 || fellBack) << ping;
  engine.AbandonRoom();
}

}  // namespace
