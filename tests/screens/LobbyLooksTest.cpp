// What the lobby shows: two chat boxes open at once from two senders, each with its own
// sender's words and answering that sender; the busy ball, resting while nothing is awaited.
#include <gtest/gtest.h>

#include "screens/LobbyTestSupport.h"
#include "screens/ZGChatMessageScene.h"

namespace {

using lobbytest::LobbyUi;

class LobbyTwoChatsTest : public lobbytest::LobbyRoomTest {
 protected:
  static ZGEntityChatMessageSceneType* TypeOf(ZGEntityChatMessageScene* box) {
    return box ? dynamic_cast<ZGEntityChatMessageSceneType*>(box->GetType()) : nullptr;
  }
  static std::string Shown(ZGEntityChatMessageScene* box) {
    ZGEntityChatMessageSceneType* t = TypeOf(box);
    return t ? LobbyUi::Text(t->messageTxt) : "";
  }
};

TEST_F(LobbyTwoChatsTest, EachBoxShowsAndAnswersItsOwnSender) {
  Peer& carol = net_.AddClient();
  ASSERT_TRUE(net_.Login(carol, "Carol", "c"));
  Step(16000);
  (*a_)->SendChatMessage(Id(b_), "from alice", lobbymsg::kChatNew);
  Step(300);
  auto* older = uiB_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(older, nullptr);
  carol->SendChatMessage(Id(b_), "from carol", lobbymsg::kChatNew);
  Step(300);
  auto* newer = uiB_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(newer, nullptr);
  ASSERT_NE(newer, older);

  EXPECT_EQ(Shown(older), "Alice says:\r\nfrom alice");
  EXPECT_EQ(Shown(newer), "Carol says:\r\nfrom carol");

  // Bob closes Carol's box with its Close button and answers Alice in the box left open.
  Click(*uiB_, TypeOf(newer)->cancelBtn);
  ASSERT_EQ(uiB_->Top<ZGEntityChatMessageScene>(), older);
  EXPECT_EQ(Shown(older), "Alice says:\r\nfrom alice");
  Type(*uiB_, "hi alice");
  EXPECT_EQ(LobbyUi::Text(TypeOf(older)->responseTxt), "hi alice");
  // Sent: the box closes (it is gone after the next frame, so it is looked at before).
  uiB_->Frame();
  uiB_->scene->MouseUp(LobbyUi::Centre(TypeOf(older)->okBtn), 1);
  EXPECT_EQ(older->ClosedWith(), 0);
  Step(300);
  EXPECT_EQ(uiB_->Top<ZGEntityChatMessageScene>(), nullptr);
  auto* reply = uiA_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(Shown(reply), "Bob says:\r\nhi alice");
}

}  // namespace

namespace {

using LobbyBallTest = lobbytest::LobbyRoomTest;

TEST_F(LobbyBallTest, BallRestsWhileNothingIsAwaitedAndTurnsWhileALoginWaits) {
  CVEntityNetLobbySceneType& t = *uiA_->Type();
  ASSERT_NE(t.ball, nullptr);
  ASSERT_NE(t.ball->instance, nullptr);
  auto frame = [&] {
    int32_t f = -1;
    t.ball->instance->GetInt(kPropFrame, f);
    return f;
  };
  Step(500);
  const int32_t resting = frame();
  Step(1000);
  EXPECT_EQ(frame(), resting);
  // A login sent and not yet answered: the ball turns.
  (*a_)->SendLogin(roomtest::RoomGuid(), "Alice", "a", a_->code, lobby::kProtocolVersion, false,
                   false);
  ASSERT_TRUE((*a_)->ConnectionState().Running() || (*a_)->ActivityState().Running());
  bool turned = false;
  for (int i = 0; i < 20 && !turned; ++i) {
    uiA_->Frame(50);
    turned = frame() != resting;
  }
  EXPECT_TRUE(turned);
}

}  // namespace
