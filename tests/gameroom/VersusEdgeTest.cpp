// The edges of hosted games: busy hosts, old-order answers, board changes nobody
// acknowledges, forfeits, silent players, ties, and players outside the game.
#include <gtest/gtest.h>

#include "VersusTestSupport.h"

namespace {

using versustest::Versus;

bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

class VersusEdge : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(v_.LogIn()); }
  // The room's own record, where wins and quits are kept, and not a client's copy. It is null for
  // an unknown name, and callers use it unchecked, so they must pass a player who has logged in.
  ZGLobbyPlayer* ServerPlayer(const std::string& name) {
    return v_.Net().Server()->Room()->FindPlayerByName(name);
  }
  Versus v_;
};

TEST_F(VersusEdge, ASecondJoinRequestWhileTheHostDecidesIsAnsweredBusy) {
  // The fixture logs in Alice and Bob only; a third player is needed to ask while the first
  // request is open.
  roomtest::Peer& carol = v_.Net().AddClient();
  ASSERT_TRUE(v_.Net().Login(carol, "Carol", "pw-carol"));
  v_.A().Engine().HostGame(2, false, 1, versustest::kSetNumber);
  v_.Run(3000);
  const int32_t game = v_.A().Engine().CurrentGame()->id;
  v_.B().Engine().SendJoinRequest(v_.B().Id(), v_.A().Id(), game);
  v_.Run(3000);
  // Alice's client has put the question to its user. It stays open until AnswerQuestion is called,
  // which keeps her busy for Carol's request.
  ASSERT_EQ(v_.A().Engine().ActivityState().State(), ZGLobbyCallback::kAnsweringJoin);
  ASSERT_EQ(v_.A().peer->ui.questions.size(), 1u);
  EXPECT_EQ(v_.A().peer->ui.questions[0].second,
            "Bob would like to join your game.\r\nDo you accept?");
  carol->SendJoinRequest(carol->LocalPlayer()->id, v_.A().Id(), game);
  v_.Run(3000);
  EXPECT_TRUE(v_.A().peer->ui.SawStatus(
      "Second join request received. Replied with busy message. You must answer the current "
      "request before new requests can be processed."));
  EXPECT_TRUE(carol.ui.SawBox(
      "Alice is presently busy with\r\nanother request and cannot answer yours.\r\nTry again "
      "later."));
  // The busy answer sends Carol back to the lobby, so she can ask again instead of waiting for a
  // reply.
  EXPECT_EQ(carol->ActivityState().State(), ZGLobbyCallback::kInLobby);
  // The first request is still being asked, and a refusal reaches Bob.
  EXPECT_EQ(v_.A().peer->ui.questions.size(), 1u);
  v_.A().Engine().AnswerQuestion(ZGLobbyUi::kJoinRequest, false);
  v_.Run(3000);
  EXPECT_TRUE(v_.B().peer->ui.SawBox("Alice declined your request\r\nto join this game."));
}

TEST_F(VersusEdge, AHostWaitingForItsOwnJoinAnswerRepliesBusy) {
  roomtest::Peer& carol = v_.Net().AddClient();
  ASSERT_TRUE(v_.Net().Login(carol, "Carol", "pw-carol"));
  v_.A().Engine().HostGame(1, false, 0, versustest::kSetNumber);
  carol->HostGame(1, false, 0, versustest::kSetNumber);
  v_.Run(3000);
  // Alice asks to join Carol's game and waits; Bob asks to join Alice's.
  v_.A().Engine().SendJoinRequest(v_.A().Id(), carol->LocalPlayer()->id, carol->CurrentGame()->id);
  // Sent after Alice's own request, so she is already waiting for Carol's answer when Bob's
  // request reaches her.
  v_.B().Engine().SendJoinRequest(v_.B().Id(), v_.A().Id(), v_.A().Engine().CurrentGame()->id);
  v_.Run(3000);
  EXPECT_EQ(v_.A().Engine().ActivityState().State(), ZGLobbyCallback::kAwaitingJoin);
  EXPECT_TRUE(v_.A().peer->ui.SawStatus(
      "Join request received. Replied with busy message. Cannot process join requests while "
      "waiting for join response."));
  EXPECT_TRUE(v_.B().peer->ui.SawBox(
      "Alice is presently busy with\r\nanother request and cannot answer yours.\r\nTry again "
      "later."));
  // Carol never answers: after 20 s Alice is asked whether to send the request again.
  v_.Run(21000);
  // 21 s is just past the 20 s wait, and must have left at least one question here before back()
  // is used.
  ASSERT_FALSE(v_.A().peer->ui.questions.empty());
  EXPECT_EQ(v_.A().peer->ui.questions.back().first, ZGLobbyUi::kResendJoin);
  v_.A().Engine().AnswerQuestion(ZGLobbyUi::kResendJoin, false);
  // Checked without another Run: declining to resend takes effect in Alice's client at once, with
  // no answer needed from the network.
  EXPECT_EQ(v_.A().Engine().ActivityState().State(), ZGLobbyCallback::kInLobby);
}

TEST(VersusJoin, AnAnswerInTheOldFieldOrderIsSwappedBack) {
  Versus v;
  v.AddBystanders(8);  // Bob's ID is then above every answer code
  ASSERT_TRUE(v.LogIn());
  // The swapped order can be told only by its values: a player ID standing where the answer
  // belongs has to be too large to be an answer code. With an ID of 6 or less the message could
  // pass as being in the usual order.
  ASSERT_GT(v.B().Id(), 6);
  v.A().Engine().HostGame(1, false, 0, versustest::kSetNumber);
  v.Run(3000);
  const int32_t game = v.A().Engine().CurrentGame()->id;
  v.B().Engine().SendJoinRequest(v.B().Id(), v.A().Id(), game);
  v.Run(3000);
  // An older host writes the joining player first and the answer second.
  LobbyMessage old(lobbymsg::kJoinAnswer, lobbymsg::kShort);
  // Bob's ID comes first and the answer, 1, second. The status expected at the end shows that 1 is
  // read as an acceptance once the two are swapped.
  old.Id(static_cast<uint32_t>(v.B().Id())).Int(1).Int(v.A().Id()).Int(game);
  Versus::SendRaw(*v.A().peer, old);
  v.Run(3000);
  EXPECT_TRUE(v.Net().Server().LoggedPrefix("*** Invalid join response detected. Swapping"));
  EXPECT_TRUE(v.B().peer->ui.SawStatus("Join request accepted ..."));
}

TEST(VersusBoardChange, AnOpponentThatNeverAcknowledgesLosesByQuitting) {
  Versus v(7, 2, 2);
  ASSERT_TRUE(v.LogIn());
  ASSERT_TRUE(v.Agree());
  v.B().frozen = true;  // Bob's copy stopped playing and answers nothing
  v.B().autoAcknowledge = false;
  // Alice has no points at all, so her win can come only from Bob's silence and not from the
  // scores.
  v.A().gameplay->SetScore(0);
  ASSERT_TRUE(v.PlayToTheEnd());
  EXPECT_EQ(v.A().view.Count(ZGNetGameView::kBoxNoAcknowledgement), 1);
  EXPECT_EQ(
      v.A().view.boxes[0].second,
      "Connection timed out waiting for\r\nlevel change acknowledgement.\r\nCancelling game.");
  ZGLobbyPlayer* alice = v.Net().Server()->Room()->FindPlayerByName("Alice");
  ZGLobbyPlayer* bob = v.Net().Server()->Room()->FindPlayerByName("Bob");
  EXPECT_EQ(alice->wins, 1);
  // The silent player gets a quit on his record, just as one who leaves the game does.
  EXPECT_EQ(bob->quits, 1);
  EXPECT_EQ(bob->wins, 0);
  EXPECT_NE(v.A().peer->ui.boxes.back().find("Alice Wins!!"), std::string::npos);
}

TEST_F(VersusEdge, APlayerWhoForfeitsLosesWhateverTheScoresAndTheBoxShowsOnce) {
  ASSERT_TRUE(v_.Agree());
  v_.Run(6000);  // the countdown is over: both play
  ASSERT_EQ(v_.A().Engine().CurrentGame()->state, 3);
  // Neither side plays on by itself, so the scores set next are the ones that are judged.
  v_.A().frozen = v_.B().frozen = true;
  v_.A().gameplay->SetScore(5000);
  v_.B().gameplay->SetScore(100);
  ZGLobbyGame* game = v_.A().Engine().CurrentGame();
  // The game is marked as state 4 before FinishGame is called, the same order the other tests in
  // this file use.
  game->state = 4;
  v_.A().Engine().FinishGame(v_.A().Id(), game->id, lobbymsg::kEndQuit);
  ASSERT_TRUE(v_.PlayToTheEnd(30000));
  // The notice goes to the player who was left, exactly once; the one who forfeits does not get
  // it, as checked two lines down.
  EXPECT_EQ(v_.B().view.Count(ZGNetGameView::kBoxOpponentLeft), 1);
  EXPECT_EQ(v_.B().view.boxes.back().second, "Your opponent forfeits the game.");
  EXPECT_EQ(v_.A().view.Count(ZGNetGameView::kBoxOpponentLeft), 0);
  EXPECT_EQ(ServerPlayer("Alice")->quits, 1);
  EXPECT_EQ(ServerPlayer("Bob")->wins, 1);
  EXPECT_EQ(ServerPlayer("Alice")->wins, 0);
  // Both scores are shown as they were, 5000 to 100, and Bob still wins: a quit outweighs the
  // points.
  EXPECT_EQ(v_.B().peer->ui.boxes.back(),
            "Results\r\n\r\nAlice : 5000\r\nBob : 100\r\n\r\nBob Wins!!");
}

TEST_F(VersusEdge, AVerdictThatCameWhileTheForfeitBoxStayedOpenIsNotAwaitedAgain) {
  ASSERT_TRUE(v_.Agree());
  v_.Run(6000);
  v_.A().frozen = v_.B().frozen = true;
  // Keeps Bob's copy standing at the forfeit box, so he sends no final score and the room's
  // verdict reaches him before he has started to wait for one.
  v_.B().leaveOpponentLeftOpen = true;
  ZGLobbyGame* game = v_.A().Engine().CurrentGame();
  game->state = 4;
  v_.A().Engine().FinishGame(v_.A().Id(), game->id, lobbymsg::kEndQuit);
  // Bob leaves the forfeit box open: the room judges without his score meanwhile.
  v_.Run(20000);
  // The verdict is already here although the forfeit box is still open; this is the situation the
  // rest of the test depends on.
  ASSERT_FALSE(v_.B().peer->ui.boxes.empty());
  EXPECT_EQ(v_.B().peer->ui.boxes.back().rfind("Results", 0), 0u);
  v_.B().leaveOpponentLeftOpen = false;
  // Another 20 s after the box is closed gives a mistaken wait time to run out and show its box,
  // which the loop below would find.
  v_.Run(20000);
  EXPECT_EQ(v_.B().Engine().ActivityState().State(), ZGLobbyCallback::kInLobby);
  for (const std::string& box : v_.B().peer->ui.boxes)
    EXPECT_EQ(box.find("Timed out waiting for game results."), std::string::npos);
}

TEST_F(VersusEdge, APlayerWhoNeverReportsItsScoreLosesAfterTheWait) {
  ASSERT_TRUE(v_.Agree());
  v_.Run(6000);
  v_.A().frozen = v_.B().frozen = true;
  // Bob is ahead by 900 to 300, so Alice's win below cannot come from comparing scores.
  v_.A().gameplay->SetScore(300);
  v_.B().gameplay->SetScore(900);
  // Bob's copy is cut off from the room just as the game ends.
  v_.Net().Network().SetPartitioned(roomtest::kServerIp, 0x0A000102u, true);
  ZGLobbyGame* game = v_.A().Engine().CurrentGame();
  game->state = 4;
  v_.A().Engine().FinishGame(v_.A().Id(), game->id, lobbymsg::kEndNormal);
  v_.Run(10000);
  EXPECT_EQ(ServerPlayer("Alice")->wins, 0);  // still waiting for Bob's score
  // Together with the 10 s before, 18 s have passed. The room's wait for a missing score must
  // therefore end somewhere between 10 and 18 s after the game.
  v_.Run(8000);
  EXPECT_TRUE(v_.Net().Server().LoggedPrefix("*** Final score missing, judging without it."));
  EXPECT_EQ(ServerPlayer("Alice")->wins, 1);
  EXPECT_EQ(ServerPlayer("Bob")->quits, 1);
  // Bob's final score never came; the server judged with what it had.
  ASSERT_FALSE(v_.A().peer->ui.boxes.empty());
  const std::string& verdict = v_.A().peer->ui.boxes.back();
  // Only Alice's line is compared, since Bob's true score never reached the room.
  EXPECT_EQ(verdict.rfind("Results\r\n\r\nAlice : 300\r\n", 0), 0u) << verdict;
  EXPECT_NE(verdict.find("Alice Wins!!"), std::string::npos) << verdict;
  // The judged game is removed, so a player who stays silent cannot leave it lying in the room.
  EXPECT_TRUE(v_.Net().Server()->Room()->games.empty());
}

TEST_F(VersusEdge, EqualScoresAreATieThatChangesNoRecord) {
  ASSERT_TRUE(v_.Agree());
  v_.Run(6000);
  v_.A().frozen = v_.B().frozen = true;
  v_.A().gameplay->SetScore(1200);
  v_.B().gameplay->SetScore(1200);
  ZGLobbyGame* game = v_.A().Engine().CurrentGame();
  game->state = 4;
  v_.A().Engine().FinishGame(v_.A().Id(), game->id, lobbymsg::kEndNormal);
  ASSERT_TRUE(v_.PlayToTheEnd(30000));
  const std::string tie = "Results\r\n\r\nAlice : 1200\r\nBob : 1200\r\n\r\nIt's a tie!";
  EXPECT_TRUE(v_.A().peer->ui.SawBox(tie));
  EXPECT_TRUE(v_.B().peer->ui.SawBox(tie));
  for (const char* name : {"Alice", "Bob"}) {
    // A tie leaves all three counters at zero for both players; it is not entered as a loss for
    // either.
    EXPECT_EQ(ServerPlayer(name)->wins, 0) << name;
    EXPECT_EQ(ServerPlayer(name)->losses, 0) << name;
    EXPECT_EQ(ServerPlayer(name)->quits, 0) << name;
  }
}

TEST_F(VersusEdge, PlayersOutsideTheGameCanNeitherEndItNorReachItsPlayers) {
  roomtest::Peer& carol = v_.Net().AddClient();
  ASSERT_TRUE(v_.Net().Login(carol, "Carol", "pw-carol"));
  ASSERT_TRUE(v_.Agree());
  v_.Run(6000);
  const int32_t game = v_.A().Engine().CurrentGame()->id;
  // Carol's three messages carry the real game number and the IDs of real players. Only the
  // connection they come from is wrong, so the room has to compare the sender with the game and
  // cannot go by the fields alone.
  LobbyMessage end(lobbymsg::kEndGame, lobbymsg::kShort);
  end.Int(v_.A().Id()).Int(game).Int(lobbymsg::kEndQuit);
  Versus::SendRaw(carol, end);
  LobbyMessage score(lobbymsg::kScoreUpdate, lobbymsg::kShort);
  // The fields are recipient, sender, score and game; Carol writes as though Bob were reporting
  // his score to Alice.
  score.Int(v_.A().Id()).Int(v_.B().Id()).Id(999999).Int(game);
  Versus::SendRaw(carol, score);
  LobbyMessage init(lobbymsg::kGameInit, lobbymsg::kShort);
  init.Int(v_.B().Id()).Int(v_.A().Id()).Int(game);
  Versus::SendRaw(carol, init);
  v_.Run(3000);
  EXPECT_TRUE(v_.Net().Server().LoggedPrefix("*** Refused end game."));
  EXPECT_TRUE(v_.Net().Server().LoggedPrefix("*** In-game message 0xD8A10035 outside a running"));
  EXPECT_TRUE(v_.Net().Server().LoggedPrefix("*** Refused game init from outside the game."));
  // State 3 is the running game, so Carol's end message changed nothing.
  EXPECT_EQ(v_.A().Engine().CurrentGame()->state, 3);
  EXPECT_NE(v_.A().gameplay->OpponentScore(), 999999u);
  // Bob may not speak for Alice either.
  LobbyMessage forged(lobbymsg::kScoreUpdate, lobbymsg::kShort);
  // Bob belongs to this game, but the second field names Alice as the sender. Being a player in
  // the game is not enough: the named sender must match the connection.
  forged.Int(v_.A().Id()).Int(v_.A().Id()).Id(777777).Int(game);
  Versus::SendRaw(*v_.B().peer, forged);
  v_.Run(3000);
  EXPECT_TRUE(v_.Net().Server().LoggedPrefix("*** In-game message 0xD8A10035 naming another"));
}

TEST_F(VersusEdge, ABrickReportForABoardOfAnotherSizeIsDiscarded) {
  ASSERT_TRUE(v_.Agree());
  v_.Run(6000);
  v_.A().frozen = v_.B().frozen = true;
  const int32_t game = v_.A().Engine().CurrentGame()->id;
  // A copy taken before the report, to show that no single brick of Alice's view of Bob's board
  // was changed.
  const CVBoard before = v_.A().gameplay->SecondBoard();
  LobbyMessage report(lobbymsg::kBoardState, 256);
  report.Int(v_.A().Id()).Int(v_.B().Id()).Int(game);
  // The index is that of the board Alice has loaded, so the report cannot be turned away for
  // naming another board and its size has to be what gives it away.
  report.Bits(static_cast<uint32_t>(v_.A().gameplay->LoadedBoardIndex()), 8)
      .Bits(10, 8)
      .Bits(20, 8);
  for (int i = 0; i < 100; ++i) report.Flag(false);
  Versus::SendRaw(*v_.B().peer, report);
  v_.Run(3000);
  // This line is in the log of Alice's client: the room passes the report on, and the receiving
  // client does the check.
  EXPECT_TRUE(v_.A().peer->LoggedPrefix("Brick Update Discarded"));
  EXPECT_EQ(v_.A().gameplay->SecondBoard(), before);
}

}  // namespace

namespace {

TEST_F(VersusEdge, AnOpponentFloodingInGameMessagesFillsOnlyPartOfTheOtherQueue) {
  ASSERT_TRUE(v_.Agree());
  v_.Run(6000);
  const int32_t game = v_.A().Engine().CurrentGame()->id;
  ZGLobbyPlayer* alice = ServerPlayer("Alice");
  ZGLobbyPlayer* bob = ServerPlayer("Bob");
  LobbyMessage score(lobbymsg::kScoreUpdate, lobbymsg::kShort);
  score.Int(alice->id).Int(bob->id).Id(5).Int(game);
  // Straight into the room, as fast as it reads them.
  ZGLobbyCallback& room = *v_.Net().Server().engine;
  // No Run takes place between the 20000 calls, so nothing leaves Alice's queue while the room
  // keeps adding to it.
  for (int i = 0; i < 20000; ++i) room.ProcessPacket(bob->connection, score.Data(), score.Length());
  ZGConnectionManager& cm = *v_.Net().Server().connections;
  // A freshly made environment supplies the default cap. In-game messages from the opponent may
  // fill half of it at most, which leaves the other half for the rest of Alice's traffic.
  EXPECT_LE(cm.GetOutgoingBytes(alice->connection), ZGLobbyEnvironment{}.queueCapBytes / 2);
  EXPECT_TRUE(v_.Net().Server().LoggedPrefix("*** Recipient's queue is full"));
  v_.Run(1000);
  // Alice is still connected after the queue has had a second to drain, so the flood cost Bob's
  // messages and not her place in the game.
  EXPECT_EQ(cm.GetState(alice->connection), ZGConnection::kConnected);
}

}  // namespace
