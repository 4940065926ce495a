// Hosting and joining from the lobby with the real scenes: the create-game dialog hosts a
// game, the other copy sees it in the details and joins, the host answers, both copies
// switch to the network game and play it through, and both lobbies come back with the
// verdict and the new results.
#include <gtest/gtest.h>

#include "gameroom/ZGLobbyGame.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "screens/LobbyText.h"
#include "screens/VersusLobbySupport.h"

namespace {

using versuslobby::PlayerScreens;
using versuslobby::VersusLobbyTest;

CVEntityCreateGameSceneType* CreateType(PlayerScreens& copy) {
  auto* scene = copy.Top<CVEntityCreateGameScene>();
  return scene ? dynamic_cast<CVEntityCreateGameSceneType*>(scene->GetType()) : nullptr;
}

// Alice hosts "Versus Arena" at Hard with random boards from the lobby's Host button.
void HostFromTheLobby(PlayerScreens& alice) {
  alice.Click(alice.LobbyType()->hostBtn);
  auto* dialog = alice.Top<CVEntityCreateGameScene>();
  ASSERT_NE(dialog, nullptr) << "Host did not open the create-game dialog";
  CVEntityCreateGameSceneType* t = CreateType(alice);
  auto* list = t->boardList->instance.get();
  uint32_t rows = 0;
  list->GetUInt(kPropListCount, rows);
  EXPECT_EQ(rows, 2u) << "only the sets for two players are offered";
  list->SetUInt(kPropListSelect, 1);
  alice.Frame(10);
  alice.Click(t->random);
  alice.Click(t->difficulty);
  alice.Frame(10);
  const CVCreateGameChoice choice = dialog->Choice();
  EXPECT_EQ(choice.setNumber, BoardSetId("Versus Arena"));
  EXPECT_EQ(choice.difficulty, 2);
  EXPECT_TRUE(choice.randomBoards);
  alice.Click(t->ok);
  alice.Frame(10);
  EXPECT_EQ(alice.Top<CVEntityCreateGameScene>(), nullptr);
}

TEST_F(VersusLobbyTest, HostJoinPlayAndComeBackToTheLobbyWithTheVerdict) {
  HostFromTheLobby(*alice_);
  Step(500);
  ZGLobbyGame* hosted = (*a_)->CurrentGame();
  ASSERT_NE(hosted, nullptr);
  ASSERT_GE(hosted->id, 0);
  const auto* options = dynamic_cast<CVLobbyGame*>(hosted);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->boardSet, BoardSetId("Versus Arena"));
  EXPECT_EQ(options->difficulty, 2);
  EXPECT_TRUE(options->randomBoards);

  // Bob picks Alice: after the details refresh his copy knows her game and shows it.
  const int32_t alice = Id(a_), bob = Id(b_);
  bob_->Lobby()->SelectPlayer(alice);
  ASSERT_TRUE(StepUntil(
      [&] {
        ZGLobbyPlayer* p = (*b_)->Room()->FindPlayer(alice);
        return p && p->game && (p->status & lobby::kStatusHosting);
      },
      20000))
      << "Bob's copy never learned of Alice's game";
  Step(200);
  CVEntityNetLobbySceneType& tb = *bob_->LobbyType();
  EXPECT_TRUE(tb.netGameFrame->instance->IsVisible());
  EXPECT_EQ(PlayerScreens::Text(tb.boardSetText), "Versus Arena");
  EXPECT_EQ(PlayerScreens::Text(tb.difficultyText), "Hard");
  EXPECT_EQ(PlayerScreens::Text(tb.randomBoardsText), "Yes");
  EXPECT_EQ(PlayerScreens::Text(tb.timeLimitText), "None");
  auto* preview = dynamic_cast<CVBoardPreview*>(tb.boardPreview->instance.get());
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsVisible());
  EXPECT_EQ(preview->ShownSet(), 2);
  EXPECT_FALSE(tb.notInstalled->instance->IsVisible());
  ASSERT_FALSE(tb.joinBtn->instance->IsDisabled());

  // Bob joins; Alice is asked, with the fanfare, and accepts with her Yes button.
  const int fanfaresBefore = alice_->Sound().plays;
  bob_->Click(tb.joinBtn);
  ASSERT_TRUE(StepUntil([&] { return alice_->TopBox() != nullptr; }, 5000));
  EXPECT_EQ(alice_->TopBox()->GetDialogId(), CVEntityNetLobbyScene::kJoinRequestBox);
  EXPECT_EQ(alice_->TopMessage(), "Bob would like to join your game.\r\nDo you accept?");
  EXPECT_GT(alice_->Sound().plays, fanfaresBefore);
  alice_->Press(ZGEntityMessageBoxType::kYes);
  ASSERT_TRUE(StepUntil([&] { return alice_->NetGame() && bob_->NetGame(); }, 5000))
      << "both copies go to the network game";
  EXPECT_EQ(alice_->host.queued.back(), "CVNetGame");

  // The countdown, then play through every board with paddles following the ball.
  ASSERT_TRUE(StepUntil([&] { return alice_->NetGame()->GameState() == 2; }, 5000));
  Step(1000);
  EXPECT_EQ(alice_->NetGame()->TextOf(CVEntityNetGameScene::kDispText1), "Get Ready!");
  ASSERT_TRUE(
      StepUntil([&] { return alice_->NetGame() && alice_->NetGame()->GameState() == 3; }, 6000));
  Step(2000, 20, 10);
  EXPECT_EQ(alice_->NetGame()->TextOf(CVEntityNetGameScene::kOpponentName), "Bob");
  EXPECT_EQ(bob_->NetGame()->TextOf(CVEntityNetGameScene::kOpponentName), "Alice");
  ASSERT_TRUE(StepUntil([&] { return alice_->Lobby() && bob_->Lobby(); }, 900000, 50))
      << "the game never ended";

  // Back in the lobbies: the verdict box, the results in the details.
  ASSERT_TRUE(StepUntil(
      [&] {
        return alice_->TopMessage().rfind("Results", 0) == 0 &&
               bob_->TopMessage().rfind("Results", 0) == 0;
      },
      15000));
  const std::string verdict = alice_->TopMessage();
  EXPECT_EQ(verdict, bob_->TopMessage());
  ZGLobby& room = *net_.Server()->Room();
  ZGLobbyPlayer* sa = room.FindPlayer(alice);
  ZGLobbyPlayer* sb = room.FindPlayer(bob);
  EXPECT_EQ(sa->wins + sb->wins, 1);
  EXPECT_EQ(sa->losses + sb->losses + sa->quits + sb->quits, 1);
  const bool aliceWon = sa->wins == 1;
  EXPECT_NE(verdict.find(std::string(aliceWon ? "Alice" : "Bob") + " Wins!!"), std::string::npos)
      << verdict;
  alice_->Press(ZGEntityMessageBoxType::kOK);
  ASSERT_TRUE(StepUntil(
      [&] {
        ZGLobbyPlayer* p = (*b_)->Room()->FindPlayer(alice);
        return p && p->wins == sa->wins && p->rank == sa->rank;
      },
      20000));
  bob_->Lobby()->SelectPlayer(alice);
  Step(100);
  EXPECT_EQ(PlayerScreens::Text(tb.oppWinsText), std::to_string(sa->wins));
  EXPECT_EQ(PlayerScreens::Text(tb.oppRankText), lobbytext::RankText(sa->rank));
  EXPECT_EQ(PlayerScreens::Text(tb.oppStatusText), "Online - Available for play.");
  EXPECT_FALSE(tb.netGameFrame->instance->IsVisible());

  // Bob leaves his verdict box open: once it has come, no time-out of the verdict follows.
  Step(20000);
  ASSERT_EQ(bob_->Lobby()->OpenDialogCount(), 1u);
  EXPECT_EQ(bob_->TopMessage(), verdict);
  EXPECT_EQ((*b_)->ActivityState().State(), ZGLobbyCallback::kInLobby);
}

}  // namespace

namespace {

// Carol, a third player on an engine of her own (no screens), in the same room.
class JoinRequestTest : public VersusLobbyTest {
 protected:
  void SetUp() override {
    VersusLobbyTest::SetUp();
    if (IsSkipped()) return;
    c_ = &net_.AddClient();
    ASSERT_TRUE(net_.Login(*c_, "Carol", "c"));
    Step(16000, 20, 50);
  }
  // Asks to join the game `hostId` hosts from Carol's engine.
  void CarolAsks(int32_t hostId) {
    (*c_)->RequestGameList();
    Step(500);
    ZGLobbyPlayer* host = (*c_)->Room()->FindPlayer(hostId);
    ASSERT_TRUE(host && host->game);
    c_->ui.Clear();
    (*c_)->SendJoinRequest(Id(c_), hostId, host->game->id);
    Step(500);
  }
  // Bob selects `playerId` in his lobby and, once the details show the game, presses Join.
  bool JoinFromLobby(PlayerScreens& copy, roomtest::Peer* peer, int32_t hostId) {
    copy.Lobby()->SelectPlayer(hostId);
    if (!StepUntil(
            [&] {
              ZGLobbyPlayer* p = (*peer)->Room()->FindPlayer(hostId);
              return p && p->game;
            },
            20000))
      return false;
    Step(100);
    copy.Click(copy.LobbyType()->joinBtn);
    Step(300);
    return (*peer)->ActivityState().State() == ZGLobbyCallback::kAwaitingJoin;
  }
  // Whether the lobby's status list shows the line (lines arrive while no box is open).
  static bool StatusShown(PlayerScreens& copy, const std::string& line) {
    auto* list = dynamic_cast<ZGEntity2DGUIListBox*>(copy.LobbyType()->statusList->instance.get());
    if (!list) return false;
    for (const auto& item : list->Items())
      if (item.text == line) return true;
    return false;
  }

  roomtest::Peer* c_ = nullptr;
};

TEST_F(JoinRequestTest, ASecondRequestWhileOneIsPendingIsBusyAndTheFirstTimesOutAsNoAnswer) {
  HostFromTheLobby(*alice_);
  Step(500);
  const int32_t alice = Id(a_);
  ASSERT_TRUE(JoinFromLobby(*bob_, b_, alice));
  ASSERT_TRUE(StepUntil([&] { return alice_->TopBox() != nullptr; }, 5000));
  EXPECT_EQ(alice_->TopBox()->GetDialogId(), CVEntityNetLobbyScene::kJoinRequestBox);
  EXPECT_EQ((*a_)->ActivityState().State(), ZGLobbyCallback::kAnsweringJoin);

  // Carol asks while Alice decides: answered busy, Alice's question stays the only box.
  CarolAsks(alice);
  EXPECT_EQ(alice_->scene->OpenDialogCount(), 1u);
  EXPECT_EQ((*a_)->ActivityState().ints[6], Id(b_));
  EXPECT_TRUE(c_->ui.SawBox(
      "Alice is presently busy with\r\nanother request and cannot answer yours.\r\nTry again "
      "later."));
  EXPECT_EQ((*c_)->ActivityState().State(), ZGLobbyCallback::kInLobby);

  // Nobody answers: the box closes itself and Bob hears so while he still waits.
  ASSERT_TRUE(StepUntil([&] { return alice_->TopBox() == nullptr; }, 16000));
  ASSERT_TRUE(StepUntil([&] { return bob_->TopBox() != nullptr; }, 3000));
  EXPECT_EQ(bob_->TopMessage(), "Alice did not respond to\r\nyour request to join this game.");
  EXPECT_EQ((*b_)->ActivityState().State(), ZGLobbyCallback::kInLobby);
  EXPECT_EQ((*a_)->ActivityState().State(), ZGLobbyCallback::kInLobby);
  EXPECT_TRUE(net_.Server().LoggedPrefix(">>> Forwarding join response. (Response: 5"));
  EXPECT_TRUE(StatusShown(*alice_,
                          "Second join request received. Replied with busy message. You must "
                          "answer the current request before new requests can be processed."));
}

TEST_F(JoinRequestTest, AHostWaitingForItsOwnJoinAnswerRepliesBusy) {
  // Alice and Bob both host; Alice asks to join Bob's game from her lobby.
  HostFromTheLobby(*alice_);
  bob_->Click(bob_->LobbyType()->hostBtn);
  ASSERT_NE(bob_->Top<CVEntityCreateGameScene>(), nullptr);
  bob_->scene->KeyPress(kGuiKeyEnter);
  Step(500);
  ASSERT_NE((*b_)->CurrentGame(), nullptr);
  const int32_t alice = Id(a_), bob = Id(b_);
  ASSERT_TRUE(JoinFromLobby(*alice_, a_, bob));
  ASSERT_TRUE(StepUntil([&] { return bob_->TopBox() != nullptr; }, 5000));
  EXPECT_EQ(bob_->TopMessage(), "Alice would like to join your game.\r\nDo you accept?");

  // Carol asks to join Alice's game while Alice waits for Bob.
  CarolAsks(alice);
  EXPECT_TRUE(StatusShown(*alice_,
                          "Join request received. Replied with busy message. Cannot process join "
                          "requests while waiting for join response."));
  EXPECT_TRUE(c_->ui.SawBox(
      "Alice is presently busy with\r\nanother request and cannot answer yours.\r\nTry again "
      "later."));
  EXPECT_EQ((*a_)->ActivityState().State(), ZGLobbyCallback::kAwaitingJoin);
  EXPECT_EQ(alice_->TopBox(), nullptr);

  // Bob declines: Alice is told and is free to answer requests again.
  bob_->Press(ZGEntityMessageBoxType::kNo);
  ASSERT_TRUE(StepUntil([&] { return alice_->TopBox() != nullptr; }, 3000));
  EXPECT_EQ(alice_->TopMessage(), "Bob declined your request\r\nto join this game.");
  EXPECT_EQ((*a_)->ActivityState().State(), ZGLobbyCallback::kInLobby);
}

}  // namespace
