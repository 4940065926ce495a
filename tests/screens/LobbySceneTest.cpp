// The lobby scene over a real room: a server and client engines on the simulated network,
// the scenes built from the shipped definitions.
#include <gtest/gtest.h>

#include "screens/LobbyTestSupport.h"
#include "screens/LobbyText.h"
#include "screens/ZGChangePlayerScene.h"
#include "screens/ZGChatMessageScene.h"
#include "screens/ZGChatRoomScene.h"
#include "screens/ZGCreatePlayerScene.h"

namespace {

using lobbytest::LobbyUi;
using roomtest::Peer;

using LobbySceneTest = lobbytest::LobbyRoomTest;

using Rows = std::vector<std::string>;

// Each order comes from a click on its column button and is read back through ListedRows. Bob
// never appears in the setup below because the fixture has already logged him in beside Alice.
TEST_F(LobbySceneTest, ListsThePlayersSortedEachWay) {
  ZGLobby& copy = *(*a_)->Room();
  // Rank -1 is the unranked value. Setting it on both real players makes the rank order below
  // depend only on numbers chosen here.
  copy.FindPlayer(Id(a_))->rank = -1;
  copy.FindPlayer(Id(b_))->rank = -1;
  using lobby::kStatusOnline;
  // These rows exist only in Alice's copy of the room. AddToCopy also bumps playerChanges, and a
  // frame must run before the list is read.
  AddToCopy(*a_, 900, "carol", 0, 0);
  AddToCopy(*a_, 901, "Dave", kStatusOnline | lobby::kStatusHosting, 2);
  AddToCopy(*a_, 902, "eve", kStatusOnline | lobby::kStatusPlaying, 1);
  // Zed is flagged online and has a rank, so only the removed flag can account for his absence
  // from every list below.
  AddToCopy(*a_, 903, "Zed", kStatusOnline | lobby::kStatusRemoved, 3);
  uiA_->Frame();
  CVEntityNetLobbyScene& scene = *uiA_->scene;
  CVEntityNetLobbySceneType& t = *uiA_->Type();
  // Hosting first, then playing, then online, each by name; offline and deleted left out.
  EXPECT_EQ(scene.ListedRows(), (Rows{"Dave", "eve", "Alice", "Bob"}));
  Click(*uiA_, t.nameBtn);
  EXPECT_EQ(scene.SortOrder(), 2);
  EXPECT_EQ(scene.ListedRows(), (Rows{"Alice", "Bob", "Dave", "eve"}));
  Click(*uiA_, t.rankBtn);
  // Ranks 1 and 2 come first in ascending order. The two unranked players follow, by name, so -1
  // is not sorted as the smallest number.
  EXPECT_EQ(scene.ListedRows(), (Rows{"eve", "Dave", "Alice", "Bob"}));
  Click(*uiA_, t.showAllBtn);
  EXPECT_TRUE(scene.ShowAll());
  // Showing all keeps the rank order: carol is offline but has rank 0, so she leads.
  EXPECT_EQ(scene.ListedRows(), (Rows{"carol", "eve", "Dave", "Alice", "Bob"}));
  Click(*uiA_, t.onlineBtn);
  EXPECT_EQ(scene.ListedRows(), (Rows{"Dave", "eve", "Alice", "Bob", "carol"}));
}

// RowText is called directly on the player, so no frame is needed. A row is 14 icon or blank
// characters followed by the name.
TEST_F(LobbySceneTest, RowsCarryTheStatusIcons) {
  ZGLobbyPlayer* dave = AddToCopy(
      *a_, 901, "Dave", lobby::kStatusOnline | lobby::kStatusHosting | lobby::kStatusInChatRoom, 2);
  static_cast<CVLobbyPlayer*>(dave)->packs = 0x05;
  dave->rights |= lobby::kRightMuted;
  const std::string row = lobbytext::RowText(*dave, false);
  // This has to be an ASSERT, because the indexing and substr(14) below rely on the full length.
  ASSERT_EQ(row.size(), 14u + 4u);
  // Where plain char is signed, code 202 would read as -54, hence the cast before comparing.
  auto code = [&](size_t i) { return static_cast<unsigned char>(row[i]); };
  EXPECT_EQ(code(0), 202);
  EXPECT_EQ(code(1), 208);
  EXPECT_EQ(code(2), ' ');
  EXPECT_EQ(code(3), 210);
  EXPECT_EQ(code(4), 218);
  EXPECT_EQ(code(6), 211);
  EXPECT_EQ(code(7), 212);
  EXPECT_EQ(code(8), ' ');
  EXPECT_EQ(code(10), 215);
  EXPECT_EQ(code(11), 216);
  EXPECT_EQ(row.substr(14), "Dave");
  // Playing without the online flag still counts as offline: the first icon changes from 202 to
  // 204. Clearing the rights turns column 4 from 218 to 217.
  dave->status = lobby::kStatusPlaying;
  dave->rights = 0;
  const std::string offline = lobbytext::RowText(*dave, false);
  EXPECT_EQ(static_cast<unsigned char>(offline[0]), 204);
  EXPECT_EQ(static_cast<unsigned char>(offline[1]), 207);
  EXPECT_EQ(static_cast<unsigned char>(offline[4]), 217);
  // The local player muting everybody shows every row muted.
  EXPECT_EQ(static_cast<unsigned char>(lobbytext::RowText(*dave, true)[4]), 218);
}

TEST_F(LobbySceneTest, SelectingAPlayerShowsTheDetails) {
  ZGLobbyPlayer* dave =
      AddToCopy(*a_, 901, "Dave", lobby::kStatusOnline | lobby::kStatusHosting, 2);
  // The details are filled in before the next frame and checked once Dave is selected.
  dave->wins = 7;
  dave->losses = 3;
  dave->quits = 1;
  dave->notes = "Plays at night";
  (*a_)->Room()->FindPlayer(Id(a_))->rank = -1;
  uiA_->Frame();
  CVEntityNetLobbyScene& scene = *uiA_->scene;
  CVEntityNetLobbySceneType& t = *uiA_->Type();
  // Rebuilding keeps the selection on Alice; Dave, hosting, heads the list.
  EXPECT_EQ(scene.SelectedPlayerId(), Id(a_));
  EXPECT_EQ(scene.ListedRows().front(), "Dave");
  scene.SelectPlayer(901);
  EXPECT_EQ(scene.SelectedPlayerId(), 901);
  EXPECT_EQ(LobbyUi::Text(t.oppNameText), "Dave");
  // Ranks are stored from zero, so 2 reads as 3rd.
  EXPECT_EQ(LobbyUi::Text(t.oppRankText), "3rd");
  EXPECT_EQ(LobbyUi::Text(t.oppWinsText), "7");
  EXPECT_EQ(LobbyUi::Text(t.oppLossesText), "3");
  EXPECT_EQ(LobbyUi::Text(t.oppQuitsText), "1");
  EXPECT_EQ(LobbyUi::Text(t.oppStatusText), "Hosting game - Waiting for player.");
  EXPECT_EQ(LobbyUi::Text(t.oppNotesText), "Plays at night");
  EXPECT_TRUE(t.netGameFrame->instance->IsVisible());
  EXPECT_FALSE(t.chatBtn->instance->IsDisabled());
  // Down to Alice, the local player: no chatting with oneself.
  scene.KeyPress(kGuiKeyDown);
  // Alice follows Dave in the online order, so one key press reaches her. The frame runs before
  // the detail fields are read.
  uiA_->Frame();
  EXPECT_EQ(scene.SelectedPlayerId(), Id(a_));
  EXPECT_EQ(LobbyUi::Text(t.oppStatusText), "Online - Available for play.");
  EXPECT_EQ(LobbyUi::Text(t.oppRankText), "New");
  EXPECT_TRUE(t.chatBtn->instance->IsDisabled());
  EXPECT_FALSE(t.netGameFrame->instance->IsVisible());
  // The selection follows the player, not the row, when the list is rebuilt.
  Click(*uiA_, t.nameBtn);
  EXPECT_EQ(scene.SelectedPlayerId(), Id(a_));
  // The remove button is only for the room's host.
  EXPECT_FALSE(t.delPlayerBtn->instance->IsVisible());
}

TEST_F(LobbySceneTest, LocalPlayerLineAndHostButton) {
  CVEntityNetLobbySceneType& t = *uiA_->Type();
  const std::string line = LobbyUi::Text(t.playerText);
  // Guards line[0] and substr(1) below, which need at least the icon and one more character.
  ASSERT_GE(line.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(line[0]), 202);
  EXPECT_EQ(line.substr(1), " Alice");
  EXPECT_FALSE(t.hostBtn->instance->IsDisabled());
  (*a_)->Logout(true);
  // Ten rounds of network and frames let the logout reach the screen.
  Step(100);
  EXPECT_EQ(LobbyUi::Text(t.playerText), "Select Local Player");
  EXPECT_TRUE(t.playerText->instance->IsPulsing());
  EXPECT_TRUE(t.hostBtn->instance->IsDisabled());
}

// One row of the table: a zero-based rank, or -1 for unranked, and the text expected for it.
struct RankCase {
  int32_t rank;
  const char* text;
};
class RankTextTest : public ::testing::TestWithParam<RankCase> {};
TEST_P(RankTextTest, OrdinalOfRankPlusOne) {
  EXPECT_EQ(lobbytext::RankText(GetParam().rank), GetParam().text);
}
// The teens are the trap: 10 gives 11th and 110 gives 111th, while 20 gives 21st and 120 gives
// 121st.
INSTANTIATE_TEST_SUITE_P(Ranks, RankTextTest,
                         ::testing::Values(RankCase{-1, "New"}, RankCase{0, "1st"},
                                           RankCase{1, "2nd"}, RankCase{2, "3rd"},
                                           RankCase{3, "4th"}, RankCase{10, "11th"},
                                           RankCase{11, "12th"}, RankCase{12, "13th"},
                                           RankCase{20, "21st"}, RankCase{21, "22nd"},
                                           RankCase{22, "23rd"}, RankCase{30, "31st"},
                                           RankCase{110, "111th"}, RankCase{111, "112th"},
                                           RankCase{112, "113th"}, RankCase{120, "121st"}),
                         [](const ::testing::TestParamInfo<RankCase>& info) {
                           // Test names must be unique and free of signs, so -1 gets a word of its
                           // own and rank 10 becomes Rank11.
                           return info.param.rank < 0
                                      ? std::string("Unranked")
                                      : "Rank" + std::to_string(info.param.rank + 1);
                         });

}  // namespace

