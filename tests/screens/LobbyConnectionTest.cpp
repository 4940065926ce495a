// A lobby made on a room that is already open (back from a game, say) goes on where the
// connection is: it asks for a player when none is logged in and keeps a login; the notes
// typed for a new player reach the room.
#include <gtest/gtest.h>

#include "screens/LobbyTestSupport.h"
#include "screens/ZGCreatePlayerScene.h"

namespace {

using lobbytest::LobbyUi;
using LobbyConnectionTest = lobbytest::LobbyRoomTest;

TEST_F(LobbyConnectionTest, ANewLobbyKeepsTheLoginOfTheOpenRoom) {
  ASSERT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  const int32_t alice = Id(a_);
  uiA_->Open();
  Step(300);
  EXPECT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  ASSERT_NE((*a_)->LocalPlayer(), nullptr);
  EXPECT_EQ((*a_)->LocalPlayer()->id, alice);
  EXPECT_EQ(uiA_->TopBox(), nullptr);
  EXPECT_EQ((*a_)->Ui(), uiA_->scene.get());
}

TEST_F(LobbyConnectionTest, ANewLobbyOnAConnectedRoomWithoutAPlayerAsksForOneAndSendsTheNotes) {
  (*a_)->Logout(true);
  Step(300);
  ASSERT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kReady);
  ASSERT_EQ((*a_)->LocalPlayer(), nullptr);
  uiA_->Open();
  uiA_->Frame();
  // Nothing is remembered for this room: a new player is typed in.
  auto* editor = uiA_->Top<ZGEntityCreatePlayerScene>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->EditMode());
  auto* t = dynamic_cast<ZGEntityCreatePlayerSceneType*>(editor->GetType());
  Type(*uiA_, "Carla");
  uiA_->scene->KeyPress('\t');
  Type(*uiA_, "secret");
  uiA_->scene->KeyPress('\t');
  Type(*uiA_, "secret");
  uiA_->scene->MouseUp(LobbyUi::Centre(t->notesBox), 1);
  Type(*uiA_, "Left-handed, plays at night");
  uiA_->scene->MouseUp(LobbyUi::Centre(t->okBtn), 1);
  EXPECT_EQ(editor->ClosedWith(), ZGEntityCreatePlayerScene::kSavedNew);
  Step(1000);
  ASSERT_EQ((*a_)->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  ZGLobbyPlayer* carla = net_.Server()->Room()->FindPlayerByName("Carla");
  ASSERT_NE(carla, nullptr);
  EXPECT_EQ(carla->notes, "Left-handed, plays at night");
  // Bob's lobby shows them once his copy has her details.
  Step(16000);
  uiB_->scene->SelectPlayer(carla->id);
  Step(1500);
  EXPECT_EQ(LobbyUi::Text(uiB_->Type()->oppNotesText), "Left-handed, plays at night");
}

}  // namespace
