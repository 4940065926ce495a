// The lobby and its chat box driven through the room engine's narrow faces alone: a small
// fake room stands where the engine would, so what the screens show and send is all there
// is to see.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomChat.h"
#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"
#include "screens/LobbyTestSupport.h"
#include "screens/ZGChatMessageScene.h"

namespace {

using lobbytest::LobbyUi;

// A room model with its players, shown through ZGRoomView; what is sent through ZGRoomChat
// is recorded.
class FakeRoom : public ZGRoomView, public ZGRoomChat {
 public:
  using Sent = std::tuple<int32_t, std::string, uint8_t>;

  // The states start where a finished login would have left them, so the lobby can show the room
  // without any connection being made.
  FakeRoom() : room_(std::make_unique<ZGLobby>(ZGGuid{}, "Friday Night", ZGLobby::Options{})) {
    connection_.Set(kLoggedIn);
    activity_.Set(kInLobby);
    chatRoom_.Set(kNoChatRoom);
  }
  // Id and status are filled in before the player is moved into the room, which keeps the given
  // id. The change counter is raised by hand because the player is put straight into the model.
  // The returned pointer is borrowed: the room owns the player.
  ZGLobbyPlayer* Add(int32_t id, const std::string& name, uint16_t status) {
    auto p = room_->MakePlayer();
    p->id = id;
    p->name = name;
    p->status = status;
    ZGLobbyPlayer* added = room_->AddPlayerKeepId(std::move(p));
    ++room_->playerChanges;
    return added;
  }
  void SetLocal(ZGLobbyPlayer* p) { local_ = p; }
  const std::vector<Sent>& SentMessages() const { return sent_; }
  ZGLobbyUi* Shown() const { return ui_; }

  // ZGRoomView
  ZGLobby* Room() const override { return room_.get(); }
  ZGLobbyPlayer* LocalPlayer() const override { return local_; }
  Mode GetMode() const override { return kClient; }
  const ZGTimedState& ConnectionState() const override { return connection_; }
  const ZGTimedState& ActivityState() const override { return activity_; }
  const ZGTimedState& ChatRoomState() const override { return chatRoom_; }
  ZGLobbyGame* CurrentGame() const override { return nullptr; }
  // The sink is borrowed, and null clears it. Shown() hands the same pointer to the test, which
  // uses it both to check registration and to play the engine's part.
  void SetUi(ZGLobbyUi* ui) override { ui_ = ui; }
  ZGLobbyUi* Ui() const override { return ui_; }
  void AnswerQuestion(ZGLobbyUi::Question, bool) override {}

  // ZGRoomChat
  void SendChatMessage(int32_t recipientId, const std::string& text, uint8_t response) override {
    // Nothing is delivered or answered. Each call is kept in sending order, so a test can compare
    // the whole list and notice an extra or missing message.
    sent_.emplace_back(recipientId, text, response);
  }
  void OpenChatRoom(const std::vector<int32_t>&, const std::string&) override {}
  void InviteToChatRoom(int32_t) override {}
  void AnswerChatRoomInvite(int32_t, int32_t, uint32_t) override {}
  void AnswerChatRoomJoinRequest(int32_t, int32_t, uint32_t) override {}
  void SendChatRoomMessage(const std::string&) override {}
  void LeaveChatRoom() override {}
  void RequestNews() override {}
  void PostNews(const std::string&, const std::string&, const std::string&) override {}

 private:
  std::unique_ptr<ZGLobby> room_;
  ZGLobbyPlayer* local_ = nullptr;
  ZGTimedState connection_, activity_, chatRoom_;
  ZGLobbyUi* ui_ = nullptr;
  std::vector<Sent> sent_;
};

class LobbyFacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(lobbytest::DataFolder() / "common.zga"))
      GTEST_SKIP() << "no data folder";
    // One fake stands behind both faces, so a message sent through the chat face and a player
    // changed in the view's room can be checked in the same object.
    ui_ = std::make_unique<LobbyUi>([this] {
      CVLobbyServices s;
      s.view = &room_;
      s.chat = &room_;
      return s;
    });
  }
  // The lobby clears its sink in the view as it is destroyed, so it must go while room_ is still
  // alive. After a skipped SetUp the pointer is null and reset does nothing.
  void TearDown() override { ui_.reset(); }

  FakeRoom room_;
  std::unique_ptr<LobbyUi> ui_;
};

TEST_F(LobbyFacesTest, LobbyShowsTheViewsRoomAndItsChatBoxSendsThroughTheChatFace) {
  room_.SetLocal(room_.Add(1, "Alice", lobby::kStatusOnline));
  room_.Add(2, "Bob", lobby::kStatusOnline);
  room_.Add(3, "Carl", 0);  // offline: listed only with "Show All"
  CVEntityNetLobbyScene& lobby = ui_->Open();
  // The lobby has registered itself by the time Open returns, before any frame has run.
  EXPECT_EQ(room_.Shown(), &lobby);
  ui_->Frame();
  EXPECT_EQ(LobbyUi::Text(ui_->Type()->lobbyText), "Friday Night");
  std::vector<std::string> rows = lobby.ListedRows();
  // Sorted so that the check is about who is listed, not about the list's own order.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"Alice", "Bob"}));

  lobby.SelectPlayer(2);
  ui_->Frame();
  EXPECT_EQ(LobbyUi::Text(ui_->Type()->oppNameText), "Bob");
  lobby.MouseUp(LobbyUi::Centre(ui_->Type()->chatBtn), 1);
  ui_->Frame();
  auto* chat = ui_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(chat, nullptr);
  // Keys are given to the lobby scene, which passes them on to the box open above it; Enter there
  // sends the text.
  for (char c : std::string("hello")) lobby.KeyPress(c);
  lobby.KeyPress(kGuiKeyEnter);
  // Looked at before the next frame, because a closed box is gone after it.
  EXPECT_EQ(chat->ClosedWith(), 0);

  // A message from Bob comes in through the sink the lobby gave the view; muting him from
  // the box tells him so.
  room_.Shown()->ChatMessage(2, "Bob", "psst", lobbymsg::kChatNew);
  ui_->Frame();
  // The frame above has dropped the first box, so the top one is now the box raised by Bob's
  // message.
  auto* received = ui_->Top<ZGEntityChatMessageScene>();
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->Mode(), ZGEntityChatMessageScene::kReceived);
  auto* t = dynamic_cast<ZGEntityChatMessageSceneType*>(received->GetType());
  lobby.MouseUp(LobbyUi::Centre(t->muteBtn), 1);
  // The mute is read from the room's own player, so it shows that the button changed the model and
  // not just the box.
  EXPECT_TRUE(room_.Room()->FindPlayer(2)->HasRight(lobby::kRightMuted));

  // Both entries go to Bob's id 2: first the typed text, then the mute notice, which has an empty
  // text and is told apart by its response code alone. Bob's "psst" is absent because it came in
  // through the sink.
  EXPECT_EQ(room_.SentMessages(),
            (std::vector<FakeRoom::Sent>{{2, "hello", lobbymsg::kChatNew},
                                         {2, "", lobbymsg::kChatNotAccepting}}));
  // Only the scene is destroyed here, so the fake can still be asked afterwards what sink it
  // holds.
  ui_->scene.reset();
  EXPECT_EQ(room_.Shown(), nullptr);  // the lobby gave the sink back as it went
}

}  // namespace
