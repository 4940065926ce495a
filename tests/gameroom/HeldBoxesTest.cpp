// A box the room engine raises while no screen is shown (between the network game and the
// lobby) is shown by the next screen that takes the engine's reports, once.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using HeldBoxesTest = roomtest::TwoPlayerRoomTest;

TEST_F(HeldBoxesTest, ABoxRaisedWithoutAScreenWaitsForTheNextOne) {
  roomtest::RecordingUi lobby;
  (*a_)->SetUi(&lobby);
  (*a_)->SetUi(nullptr);  // the lobby went; no screen shows the engine's boxes now
  (*b_)->HostGame(1, false, 0, 7);
  net_.Run(500);
  ZGLobbyGame* game = (*b_)->CurrentGame();
  ASSERT_NE(game, nullptr);
  (*a_)->RequestGameList();
  net_.Run(500);
  (*a_)->SendJoinRequest(Id(a_), Id(b_), game->id);
  net_.Run(500);
  (*b_)->AnswerQuestion(ZGLobbyUi::kJoinRequest, false);
  net_.Run(500);
  const std::string declined = "Bob declined your request\r\nto join this game.";
  // The engine's own sink (the log) heard it; the screen that comes next shows it.
  EXPECT_TRUE(a_->ui.SawBox(declined));
  EXPECT_TRUE(lobby.boxes.empty());
  (*a_)->SetUi(&lobby);
  EXPECT_EQ(lobby.boxes, std::vector<std::string>{declined});
  // Shown once: another screen taking over does not show it again.
  roomtest::RecordingUi next;
  (*a_)->SetUi(&next);
  EXPECT_TRUE(next.boxes.empty());
  (*a_)->SetUi(nullptr);  // the sinks here go before the engine
}

TEST_F(HeldBoxesTest, ClosingTheRoomForgetsHeldBoxes) {
  (*a_)->SetUi(nullptr);
  (*b_)->HostGame(1, false, 0, 7);
  net_.Run(500);
  (*a_)->RequestGameList();
  net_.Run(500);
  (*a_)->SendJoinRequest(Id(a_), Id(b_), (*b_)->CurrentGame()->id);
  net_.Run(500);
  (*b_)->AnswerQuestion(ZGLobbyUi::kJoinRequest, false);
  net_.Run(500);
  (*a_)->CloseRoom();
  roomtest::RecordingUi lobby;
  (*a_)->SetUi(&lobby);
  EXPECT_TRUE(lobby.boxes.empty());
  (*a_)->SetUi(nullptr);
}

}  // namespace
