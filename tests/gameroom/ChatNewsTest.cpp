/*
 * Runs a game room server and its clients over a test network and checks what each side ends up
 * with after chat, chat rooms, news, administrator requests and room searches. A test acts through
 * one client, runs the network so the messages and their answers can travel, and then looks at the
 * server's room or at the dialogs, boxes and status lines that the clients' interfaces recorded.
 * The server's room and each client's copy of it are separate, so it matters on which side a right
 * or a news item is set. The last two tests build their own network, to cover a room that was
 * recreated or reopened.
 */
#include <gtest/gtest.h>

#include "gameroom/EngineTestSupport.h"

namespace {

using roomtest::Peer;
using roomtest::RoomGuid;
using roomtest::RoomNetwork;

class RoomTrafficTest : public roomtest::TwoPlayerRoomTest {};

TEST_F(RoomTrafficTest, PrivateChatReachesTheRecipient) {
  (*a_)->SendChatMessage(Id(b_), "hello bob", lobbymsg::kChatNew);
  net_.Run(300);
  ASSERT_EQ(b_->ui.dialogs.size(), 1u);
  EXPECT_EQ(b_->ui.dialogs[0].first, "chatmessagebox");
  // A new message passes the sender's name and the text separately, while the reply below arrives
  // with both already joined in the second string.
  EXPECT_EQ(b_->ui.dialogs[0].second, (std::vector<std::string>{"Alice", "hello bob"}));
  (*b_)->SendChatMessage(Id(a_), "hi", lobbymsg::kChatReply);
  net_.Run(300);
  ASSERT_EQ(a_->ui.dialogs.size(), 1u);
  EXPECT_EQ(a_->ui.dialogs[0].second[1], "Bob says:\r\nhi");
}

// One test goes through four refusals in turn, so the busy state and the muted right are taken
// back before the next case; otherwise the earlier reason could answer again.
TEST_F(RoomTrafficTest, ChatAnswerCodesReachTheSender) {
  // Playing: busy.
  (*b_)->ActivityState().Set(ZGLobbyCallback::kPlaying);
  (*a_)->SendChatMessage(Id(b_), "x", lobbymsg::kChatNew);
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawBox("Bob was busy and could not receive your message."));
  (*b_)->ActivityState().Set(ZGLobbyCallback::kInLobby);
  // Muted on the recipient's side.
  (*b_)->LocalPlayer()->rights |= lobby::kRightMuted;
  (*a_)->SendChatMessage(Id(b_), "x", lobbymsg::kChatNew);
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawBox("Bob is not accepting chat messages."));
  (*b_)->LocalPlayer()->rights &= ~lobby::kRightMuted;
  // Unknown recipient.
  (*a_)->SendChatMessage(999, "x", lobbymsg::kChatNew);
  net_.Run(300);
  // The box starts with a space because there is no name to put before it for an unknown id.
  EXPECT_TRUE(a_->ui.SawBox(" could not be found in the game room."));
  // Offline recipient.
  const int32_t bob = Id(b_);
  (*b_)->Logout(true);
  net_.Run(300);
  (*a_)->SendChatMessage(bob, "x", lobbymsg::kChatNew);
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawBox("Bob is no longer online."));
}

TEST_F(RoomTrafficTest, ChatRoomInvitationMessagesAndLeaving) {
  (*a_)->OpenChatRoom({Id(b_)}, "Den");
  net_.Run(300);
  ASSERT_EQ(Room().chatRooms.size(), 1u);
  // Kept for later, since each chat line is recorded together with the id of its room.
  const int32_t roomId = Room().chatRooms[0]->id;
  ASSERT_EQ(b_->ui.questions.size(), 1u);
  EXPECT_EQ(b_->ui.questions[0].second,
            "Alice has invited you to join their chat room.\r\nDo you accept?");
  (*b_)->AnswerQuestion(ZGLobbyUi::kChatRoomInvite, true);
  net_.Run(300);
  // The membership and the status are read on the server, the chat room state on Bob's client; all
  // of them change only after the invitation is accepted.
  EXPECT_TRUE(Room().chatRooms[0]->HasMember(Id(b_)));
  EXPECT_TRUE(Room().FindPlayer(Id(b_))->status & lobby::kStatusInChatRoom);
  EXPECT_EQ((*b_)->ChatRoomState().State(), ZGLobbyCallback::kInChatRoom);
  (*a_)->SendChatRoomMessage("welcome");
  net_.Run(300);
  EXPECT_NE(std::find(b_->ui.chatLines.begin(), b_->ui.chatLines.end(),
                      std::make_pair(roomId, std::string("Alice: welcome"))),
            b_->ui.chatLines.end());
  (*a_)->LeaveChatRoom();
  net_.Run(300);
  // The owner left a non-empty room: the remaining member owns it.
  ASSERT_EQ(Room().chatRooms.size(), 1u);
  EXPECT_EQ(Room().chatRooms[0]->ownerId, Id(b_));
  (*b_)->LeaveChatRoom();
  net_.Run(300);
  // The room is deleted when its last member leaves, not when its first owner does.
  EXPECT_TRUE(Room().chatRooms.empty());
  EXPECT_TRUE(net_.Server().LoggedPrefix("Deleting Chat Room"));
}

TEST_F(RoomTrafficTest, JoinRequestGoesToTheOwner) {
  (*a_)->OpenChatRoom({}, "Den");
  net_.Run(300);
  const int32_t roomId = Room().chatRooms.at(0)->id;
  (*b_)->AskToJoinChatRoom(roomId);
  net_.Run(300);
  // The question goes the other way from an invitation: the owner answers, and the one who asked
  // becomes a member.
  ASSERT_EQ(a_->ui.questions.size(), 1u);
  EXPECT_EQ(a_->ui.questions[0].second, "Bob has asked to join your chat room.\r\nDo you accept?");
  (*a_)->AnswerQuestion(ZGLobbyUi::kChatRoomJoin, true);
  net_.Run(300);
  EXPECT_TRUE(Room().chatRooms[0]->HasMember(Id(b_)));
  EXPECT_EQ((*b_)->ChatRoomState().State(), ZGLobbyCallback::kInChatRoom);
}

TEST_F(RoomTrafficTest, RoomNewsNeedsAnAdministrator) {
  (*a_)->PostNews("All", "Hi", "everyone");
  net_.Run(300);
  EXPECT_TRUE(
      a_->ui.SawBox("Error Posting News!\r\n\r\nOnly Administrators can post news to "
                    "the game room."));
  // The right is set in the server's record of Alice, which is where the request is judged.
  Room().FindPlayer(Id(a_))->rights |= lobby::kRightAdministrator;
  (*a_)->PostNews("All", "Hi", "everyone");
  net_.Run(300);
  ASSERT_EQ(Room().news.size(), 1u);
  (*b_)->RequestNews();
  net_.Run(300);
  // Bob's client holds the item only after asking for it.
  ASSERT_EQ((*b_)->LocalPlayer()->news.size(), 1u);
  EXPECT_EQ((*b_)->LocalPlayer()->news[0].body, "everyone");
  // Alice is still an administrator here, so being one does not replace the right to post.
  Room().FindPlayer(Id(a_))->rights &= ~lobby::kRightPostNews;
  (*a_)->PostNews("Bob", "s", "b");
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawStatus("Not authorized to post."));
}

TEST_F(RoomTrafficTest, MailboxTakesElevenThenRefuses) {
  for (int i = 0; i < 11; ++i) (*a_)->PostNews("Bob", "s" + std::to_string(i), "body");
  net_.Run(500);
  // The eleven items are still accepted; the next one is refused.
  EXPECT_EQ(Room().FindPlayer(Id(b_))->news.size(), 11u);
  (*a_)->PostNews("bob", "one more", "body");
  net_.Run(300);
  // The message was addressed to bob in small letters. The player is found all the same, and the
  // answer uses the name as registered.
  EXPECT_TRUE(a_->ui.SawBox("Error Posting News!\r\n\r\nRecipient Bob's mailbox is full."));
  (*a_)->PostNews("Nobody", "s", "b");
  net_.Run(300);
  EXPECT_TRUE(
      a_->ui.SawBox("Error Posting News!\r\n\r\nRecipient Nobody could not\r\nbe found "
                    "on the server."));
}

TEST_F(RoomTrafficTest, NewsRequestSendsNewerItemsAndDropsHeldOnes) {
  // This is the server's record of Bob, filled directly with items 1 to 8. His client's own list
  // is a different one and is reached through b_.
  ZGLobbyPlayer& bob = *Room().FindPlayer(Id(b_));
  for (int id = 1; id <= 8; ++id) {
    // Posted a minute apart: the client keeps them in date order whatever order they arrive in.
    const uint16_t minute = static_cast<uint16_t>(id);
    bob.news.push_back({id,
                        ZGLobbyNewsItem::kPersonal,
                        {2026, 1, 1, 1, 1, minute, 0, 0},
                        Id(a_),
                        "Alice",
                        "s",
                        std::string(300, 'a' + id)});
  }
  // The next number follows the items added by hand, so a later post could not repeat one of their
  // ids.
  Room().nextNewsId = 9;
  (*b_)->LocalPlayer()->news.push_back(bob.news[4]);  // holds up to 5
  (*b_)->RequestNews();
  net_.Run(500);
  std::vector<int32_t> held;
  for (const auto& item : (*b_)->LocalPlayer()->news) held.push_back(item.id);
  // The client held item 5 and so receives 6, 7 and 8.
  EXPECT_EQ(held, (std::vector<int32_t>{5, 6, 7, 8}));
  std::vector<int32_t> left;
  for (const auto& item : bob.news) left.push_back(item.id);
  // The request also tells the server what the client has, so items 1 to 5 are dropped. The three
  // just sent stay in the mailbox.
  EXPECT_EQ(left, (std::vector<int32_t>{6, 7, 8}));
}

TEST_F(RoomTrafficTest, AdministratorRequestsAnswerWithResults) {
  Room().FindPlayer(Id(a_))->rights |= lobby::kRightAdministrator;
  // The requests are built by hand and sent over Alice's connection to the server: first the id of
  // the one who asks, then the target, and for a ban the flag that tells it from lifting one.
  LobbyMessage ban(lobbymsg::kBanRequest, lobbymsg::kShort);
  ban.Int(Id(a_)).Int(Id(b_)).Flag(true);
  a_->connections->QueueMessage((*a_)->ServerSlot(), ZGConnectionManager::kOrdered, ban.Data(),
                                ban.Length());
  net_.Run(500);
  EXPECT_TRUE(a_->ui.SawStatus("Player Ban/Unban Successful."));
  // The ban is kept by Bob's code and also ends his connection, which is why the kick that follows
  // no longer finds him.
  EXPECT_TRUE(Room().IsCodeBanned(b_->code));
  EXPECT_TRUE(b_->LoggedPrefix("*** Connection to server lost"));
  LobbyMessage kick(lobbymsg::kKickRequest, lobbymsg::kShort);
  kick.Int(Id(a_)).Int(Id(b_));
  a_->connections->QueueMessage((*a_)->ServerSlot(), ZGConnectionManager::kOrdered, kick.Data(),
                                kick.Length());
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawStatus("Player Kick Failed. Not Found."));
}

TEST_F(RoomTrafficTest, RoomQueryIsAnsweredOnlyWithTheRoomKey) {
  (*a_)->SearchLocalNetwork(roomtest::kRoomPort);
  net_.Run(100);
  ASSERT_EQ(a_->ui.rooms.size(), 1u);
  EXPECT_EQ(a_->ui.rooms[0].name, "Test Room");
  EXPECT_EQ(a_->ui.rooms[0].totalPlayers, 2u);
  EXPECT_EQ(a_->ui.rooms[0].onlinePlayers, 2u);
  LobbyMessage other(lobbymsg::kRoomQuery, lobbymsg::kShort);
  // A key other than the room's. The count of found rooms has to stay at one, so this query gets
  // no answer at all.
  other.Id(0x12345678);
  a_->connections->SendOutOfBand({roomtest::kServerIp, roomtest::kRoomPort}, other.Data(),
                                 other.Length());
  net_.Run(100);
  EXPECT_EQ(a_->ui.rooms.size(), 1u);
}

TEST_F(RoomTrafficTest, OutOfBandAnswersAreRationedPerAddress) {
  for (int i = 0; i < 50; ++i) (*a_)->SearchLocalNetwork(roomtest::kRoomPort);
  net_.Run(50);
  // Fifty searches go out in one burst. The upper bound shows that most are dropped, the lower one
  // that a fair number is still answered.
  EXPECT_LE(a_->ui.rooms.size(), 11u);
  EXPECT_GE(a_->ui.rooms.size(), 5u);
}

TEST_F(RoomTrafficTest, ClientFollowsStatusChangesOfOtherPlayers) {
  // The record belongs to Alice's copy of the room. The pointer is taken before Bob leaves and
  // read again afterwards, so the status has to change in this same record.
  ZGLobbyPlayer* bobOnA = (*a_)->Room()->FindPlayer(Id(b_));
  ASSERT_NE(bobOnA, nullptr);
  EXPECT_EQ(bobOnA->name, "Bob");
  EXPECT_TRUE(bobOnA->IsOnline());
  (*b_)->Logout(false);
  net_.Run(16000);
  EXPECT_FALSE(bobOnA->IsOnline());
}

TEST(RoomReopen, StaleUpdateNumberMakesTheClientAskForDetails) {
  RoomNetwork net;
  net.StartServer("Fresh Name");
  // The server's number is lower than the client's 7, so the client must react to a different
  // number and not only to a higher one. It ends up with 5 and the new name.
  net.Server()->Room()->updateNumber = 5;
  Peer& c = net.AddClient();
  c->Room()->updateNumber = 7;  // a copy from before the room was recreated
  net.Run(5000);
  EXPECT_EQ(c->Room()->updateNumber, 5u);
  EXPECT_EQ(c->Room()->name, "Fresh Name");
}

TEST(RoomReopen, ReopeningARoomClearsEveryConnectionBinding) {
  RoomNetwork net;
  net.StartServer();
  net.Run(50);
  Peer& c = net.AddClient();
  ASSERT_TRUE(net.Login(c, "Sticky", "pw"));
  ZGLobby& room = *net.Server()->Room();
  // The room has to be on disk before it is closed, as reopening it with the same id must bring
  // the player back.
  ASSERT_TRUE(room.SaveRoomFile());
  net.Server()->CloseRoom();
  net.Server()->OpenRoom(RoomGuid(), "Test Room", "", roomtest::kRoomPort);
  // The player is looked up anew in the reopened room. The account is there, but the connection it
  // had at the time of saving must not be, or it would seem online without anyone behind it.
  ZGLobbyPlayer* p = net.Server()->Room()->FindPlayerByName("Sticky");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->connection, lobby::kNoConnection);
  EXPECT_FALSE(p->IsOnline());
}

}  // namespace
