/*
 * Checks the size limits on notes, chat and news from both ends of the connection. Each test first
 * sends an oversized text through the client engine and expects a message box. It then hands the
 * server a hand-built packet with an oversized text, which the client's own check never sees, and
 * finally sends a text that fits and must arrive unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gameroom/EngineTestSupport.h"

// What cannot be sent whole is refused with a message, never cut or silently dropped.
namespace {

class WholeMessagesTest : public roomtest::TwoPlayerRoomTest {
 protected:
  // Hands the bytes straight to the server as if they had come in on Alice's connection, so the
  // client engine's length checks are bypassed. Alice must still be in the room, since her
  // connection is read from her player record. The run afterwards gives replies time to arrive.
  void FromAlice(const LobbyMessage& m) {
    const ZGLobbyPlayer* alice = Room().FindPlayerByName("Alice");
    net_.Server()->ProcessPacket(alice->connection, m.Data(), m.Length());
    net_.Run(300);
  }
  // Looks through every dialog Bob has had so far, so a check that nothing arrived has to come
  // before the chat that is meant to succeed.
  bool BobGotChat() {
    return std::any_of(b_->ui.dialogs.begin(), b_->ui.dialogs.end(),
                       [](const auto& d) { return d.first == "chatmessagebox"; });
  }
};

TEST_F(WholeMessagesTest, NotesThatWouldMakeTheDetailsUnsendableAreRefused) {
  ZGLobbyPlayer& alice = *(*a_)->LocalPlayer();
  (*a_)->SendPlayerEdit(alice, "a", std::string(240, 'n'));
  net_.Run(300);
  ASSERT_EQ(a_->ui.boxes.size(), 1u);
  // Searching backwards from position 0 matches only at the start of the text, which leaves the
  // exact limit open.
  EXPECT_EQ(a_->ui.boxes[0].rfind("Your notes are too long to be sent.\r\nThey may be at most ", 0),
            0u)
      << a_->ui.boxes[0];
  // A client that sends them anyway keeps its old notes, and its details still go out.
  LobbyMessage edit(lobbymsg::kPlayerEdit, lobbymsg::kAnswer);
  edit.Int(alice.id).Text("a").Text(std::string(225, 'n'));
  FromAlice(edit);
  EXPECT_TRUE(Room().FindPlayerByName("Alice")->notes.empty());
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** Notes of 225 characters refused"));
  (*a_)->SendPlayerEdit(alice, "a", std::string(200, 'n'));
  net_.Run(300);
  EXPECT_EQ(Room().FindPlayerByName("Alice")->notes, std::string(200, 'n'));
  // With the log emptied, the two checks below speak only of Bob's request and not of earlier
  // traffic.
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
  chat.Int(bob).Int(Id(a_)).Text("Alice").Bits(lobbymsg::kChatNew, 8).Text(std::string(625, 'c'));
  FromAlice(chat);
  EXPECT_FALSE(BobGotChat());
  EXPECT_TRUE(net_.Server().LoggedPrefix("*** Chat message of 625 characters refused"));
  (*a_)->SendChatMessage(bob, std::string(200, 'c'), lobbymsg::kChatNew);
  net_.Run(300);
  ASSERT_TRUE(BobGotChat());
  EXPECT_EQ(b_->ui.dialogs.back().second[1], std::string(200, 'c'));
}

}  // namespace

namespace {

class WholeNewsTest : public roomtest::TwoPlayerRoomTest {};

TEST_F(WholeNewsTest, NewsTooLongToKeepWholeIsRefusedNotCut) {
  (*a_)->PostNews("Bob", std::string(81, 's'), "body");
  net_.Run(300);
  EXPECT_TRUE(
      a_->ui.SawBox("Your news is too long to be sent.\r\nA subject may be at most 80 characters "
                    "long and a body at most 500."));
  // A client that sends it anyway is told, and nothing is kept cut.
  LobbyMessage post(lobbymsg::kPostNews, lobbymsg::kGroup);
  // Only the body is too long, at 501 against 500, so the subject cannot be the cause of the
  // refusal.
  post.Guid(roomtest::RoomGuid())
      .Text("Bob")
      .Int(Id(a_))
      .Text("subject")
      .Text(std::string(501, 'b'));
  const ZGLobbyPlayer* alice = Room().FindPlayerByName("Alice");
  net_.Server()->ProcessPacket(alice->connection, post.Data(), post.Length());
  net_.Run(300);
  EXPECT_TRUE(a_->ui.SawBox("Error Posting News!\r\n\r\nThe subject or the body is too long."));
  EXPECT_TRUE(Room().FindPlayerByName("Bob")->news.empty());
  (*a_)->PostNews("Bob", std::string(80, 's'), std::string(500, 'b'));
  net_.Run(300);
  // Exactly 80 and 500 characters are still accepted. The size is asserted first because the next
  // line indexes the list.
  ASSERT_EQ(Room().FindPlayerByName("Bob")->news.size(), 1u);
  EXPECT_EQ(Room().FindPlayerByName("Bob")->news[0].body, std::string(500, 'b'));
}

}  // namespace
