// Every request is bound to the player logged in on its connection: a message that names
// another player's ID changes nothing and is logged.
#include <gtest/gtest.h>

#include <functional>

#include "gameroom/EngineTestSupport.h"

namespace {

using namespace lobbymsg;
using roomtest::Peer;
using roomtest::RoomGuid;
using roomtest::RoomNetwork;

// State shared between a test and the functions of its Case. The cases are built before any room
// exists, so they read the IDs from here only when called, after SetUp has filled them in.
struct Fixture {
  RoomNetwork net;
  Peer* victim = nullptr;
  Peer* mallory = nullptr;
  int32_t victimId = 0;
  int32_t malloryId = 0;
  int32_t chatRoomId = 0;

  ZGLobby& Room() { return *net.Server()->Room(); }
  // Looks the player up afresh on each call, in the server's room; the player must still be listed
  // there, as the result is dereferenced.
  ZGLobbyPlayer& Victim() { return *Room().FindPlayer(victimId); }
};

struct Case {
  const char* name;
  // Builds the forged message.
  std::function<LobbyMessage(Fixture&)> forge;
  // Checks that nothing changed.
  std::function<void(Fixture&)> unchanged;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ImpersonationTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    f_.net.StartServer();
    f_.net.Run(50);
    f_.victim = &f_.net.AddClient();
    f_.mallory = &f_.net.AddClient();
    ASSERT_TRUE(f_.net.Login(*f_.victim, "Victim", "victim-pw"));
    ASSERT_TRUE(f_.net.Login(*f_.mallory, "Mallory", "mallory-pw"));
    f_.victimId = (*f_.victim)->LocalPlayer()->id;
    f_.malloryId = (*f_.mallory)->LocalPlayer()->id;
    // With administrator rights on the victim, a message honoured for the ID it names would carry
    // real authority, so a refusal cannot come from the victim lacking rights.
    f_.Victim().rights |= lobby::kRightAdministrator;
    f_.Victim().notes = "original";
    // One known news item gives NewsRequest something to compare: it expects this count of 1 to
    // stay.
    f_.Victim().news.push_back({1, ZGLobbyNewsItem::kPersonal, {}, 9, "x", "s", "b"});
    // The victim owns a chat room.
    (*f_.victim)->OpenChatRoom({}, "Den");
    f_.net.Run(300);
    ASSERT_EQ(f_.Room().chatRooms.size(), 1u);
    f_.chatRoomId = f_.Room().chatRooms[0]->id;
    // Lines logged during setup must not satisfy the test's search for a refusal.
    f_.net.Server().log.clear();
  }

  // Puts the message straight on Mallory's connection without going through the engine's own send
  // methods, so the server receives it on Mallory's slot. The 300 ms are 30 frames for it to
  // arrive and be handled. A failed ASSERT here returns only from this helper, not from the test.
  void SendAsMallory(const LobbyMessage& m) {
    Peer& p = *f_.mallory;
    ASSERT_TRUE(p.connections->QueueMessage(p->ServerSlot(), ZGConnectionManager::kOrdered,
                                            m.Data(), m.Length()));
    f_.net.Run(300);
  }

  Fixture f_;
};

TEST_P(ImpersonationTest, ForgedPlayerIdChangesNothingAndIsLogged) {
  const Case& c = GetParam();
  // A copy, since Victim() gives the live player that the message might alter.
  const std::string hashBefore = f_.Victim().password;
  SendAsMallory(c.forge(f_));
  c.unchanged(f_);
  EXPECT_EQ(f_.Victim().password, hashBefore);
  EXPECT_TRUE(f_.Victim().IsOnline());
  // The logout handler words its refusal differently, hence the second prefix.
  EXPECT_TRUE(f_.net.Server().LoggedPrefix("*** Refused") ||
              f_.net.Server().LoggedPrefix("<<< Received logout request. Not from player"))
      << c.name;
}

// Each entry names the victim's ID in a message that Mallory sends. The order and widths of the
// fields have to match what the receiving handler reads.
const Case kCases[] = {
    {"PlayerDetails",
     [](Fixture& f) {
       LobbyMessage m(kPlayerDetails, kAnswer);
       m.Int(f.victimId).Bits(1, 16).Int(0).Text("Victim").Text("hacked").Int(0).Int(0).Int(0);
       m.Int(0).Bits(7, 8);
       return m;
     },
     [](Fixture& f) { EXPECT_EQ(f.Victim().notes, "original"); }},
    {"Logout",
     [](Fixture& f) {
       LobbyMessage m(kLogout, kShort);
       m.Int(f.victimId).Text("Victim").Flag(false);
       return m;
     },
     [](Fixture& f) { EXPECT_NE(f.Victim().connection, lobby::kNoConnection); }},
    {"PlayerEdit",
     [](Fixture& f) {
       LobbyMessage m(kPlayerEdit, kAnswer);
       m.Int(f.victimId).Text("new-pw").Text("hacked");
       return m;
     },
     [](Fixture& f) {
       EXPECT_EQ(f.Victim().notes, "original");
       // Checks the stored hash against the login password from SetUp, on top of the test's
       // comparison of the hash itself.
       EXPECT_TRUE(VerifyPassword(f.Victim().password, "victim-pw"));
     }},
    {"PlayerDelete",
     [](Fixture& f) {
       LobbyMessage m(kPlayerDelete, kShort);
       m.Int(f.victimId);
       return m;
     },
     [](Fixture& f) { EXPECT_FALSE(f.Victim().IsDeleted()); }},
    {"BanRequest",
     [](Fixture& f) {
       LobbyMessage m(kBanRequest, kShort);
       m.Int(f.victimId).Int(f.victimId).Flag(true);
       return m;
     },
     [](Fixture& f) { EXPECT_TRUE(f.Room().bannedCodes.empty()); }},
    {"PermitRequest",
     [](Fixture& f) {
       LobbyMessage m(kPermitRequest, kShort);
       // Names the administrator along with Mallory, whose own rights must not gain the
       // administrator bit.
       m.Int(f.victimId).Int(f.malloryId).Flag(true).Flag(true);
       return m;
     },
     [](Fixture& f) {
       EXPECT_EQ(f.Room().FindPlayer(f.malloryId)->rights & lobby::kRightAdministrator, 0u);
     }},
    {"KickRequest",
     [](Fixture& f) {
       // The check for this case is empty because the test body already requires the victim to be
       // online.
       LobbyMessage m(kKickRequest, kShort);
       m.Int(f.victimId).Int(f.victimId);
       return m;
     },
     [](Fixture&) {}},
    {"ChatMessage",
     [](Fixture& f) {
       LobbyMessage m(kChatMessage, kAnswer);
       m.Int(f.victimId).Int(f.victimId).Text("Victim").Bits(1, 8).Text("from yourself");
       return m;
     },
     [](Fixture& f) {
       // Passes with no dialogs at all; only a chat message box would show that the text was
       // delivered.
       for (const auto& d : f.victim->ui.dialogs) EXPECT_NE(d.first, "chatmessagebox");
     }},
    {"OpenChatRoom",
     [](Fixture& f) {
       LobbyMessage m(kOpenChatRoom, kGroup);
       m.Int(f.victimId).Id(0).Text("Fake");
       return m;
     },
     [](Fixture& f) { EXPECT_EQ(f.Room().chatRooms.size(), 1u); }},
    {"ChatRoomInvite",
     [](Fixture& f) {
       LobbyMessage m(kChatRoomInvite, kShort);
       m.Int(f.victimId).Int(f.malloryId).Int(f.chatRoomId);
       return m;
     },
     [](Fixture& f) { EXPECT_TRUE(f.Room().chatRooms[0]->invited.empty()); }},
    {"ChatRoomInviteAnswer",
     [](Fixture& f) {
       LobbyMessage m(kChatRoomInviteAnswer, kShort);
       m.Int(f.victimId).Int(f.chatRoomId).Int(f.victimId).Id(2);
       return m;
     },
     [](Fixture& f) { EXPECT_EQ(f.Room().chatRooms[0]->members.size(), 1u); }},
    {"LeaveChatRoom",
     [](Fixture& f) {
       LobbyMessage m(kLeaveChatRoom, kShort);
       m.Int(f.chatRoomId).Int(f.victimId);
       return m;
     },
     [](Fixture& f) { ASSERT_EQ(f.Room().chatRooms.size(), 1u); }},
    {"ChatRoomMessage",
     [](Fixture& f) {
       LobbyMessage m(kChatRoomMessage, kGroup);
       // The expected count is 0 although SetUp has logged two players in and opened a room, so
       // MessagesSent does not count that traffic.
       m.Int(f.chatRoomId).Int(f.victimId).Text("spoof");
       return m;
     },
     [](Fixture& f) { EXPECT_EQ(f.net.Server()->MessagesSent(), 0u); }},
    {"ChatRoomJoinRequest",
     [](Fixture& f) {
       LobbyMessage m(kChatRoomJoinRequest, kShort);
       m.Int(f.chatRoomId).Int(f.victimId).Int(-1);
       return m;
     },
     [](Fixture& f) { EXPECT_TRUE(f.Room().chatRooms[0]->asking.empty()); }},
    {"ChatRoomJoinAnswer",
     [](Fixture& f) {
       LobbyMessage m(kChatRoomJoinAnswer, kShort);
       // Den belongs to the victim, so this poses as the owner's answer about Mallory joining; no
       // join request came before it.
       m.Int(f.malloryId).Int(f.chatRoomId).Int(f.victimId).Id(1);
       return m;
     },
     [](Fixture& f) { EXPECT_FALSE(f.Room().chatRooms[0]->HasMember(f.malloryId)); }},
    {"ChatRoomBoot",
     [](Fixture& f) {
       LobbyMessage m(kChatRoomBoot, kShort);
       m.Int(f.chatRoomId).Int(f.victimId);
       return m;
     },
     [](Fixture& f) { EXPECT_TRUE(f.Room().chatRooms[0]->HasMember(f.victimId)); }},
    {"NewsRequest",
     [](Fixture& f) {
       LobbyMessage m(kNewsRequest, kShort);
       m.Guid(RoomGuid()).Int(f.victimId).Int(100);
       return m;
     },
     [](Fixture& f) { EXPECT_EQ(f.Victim().news.size(), 1u); }},
    {"PostNews",
     [](Fixture& f) {
       LobbyMessage m(kPostNews, kGroup);
       m.Guid(RoomGuid()).Text("All").Int(f.victimId).Text("Fake").Text("news");
       return m;
     },
     [](Fixture& f) { EXPECT_TRUE(f.Room().news.empty()); }},
};

INSTANTIATE_TEST_SUITE_P(EveryHandler, ImpersonationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique within the suite.
                           return std::string(info.param.name);
                         });

}  // namespace
