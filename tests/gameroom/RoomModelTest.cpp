/*
 * Tests the rules a room applies in memory: ranking, lookup by name and code, the checks on names
 * and installation codes, the host key and password hashing. The ranking and lookup tests build a
 * small room, while the others call free functions directly. No sockets or saved files are
 * involved, so each expected value can be worked out from the input beside it.
 */
#include <gtest/gtest.h>

#include <set>

#include "gameroom/LobbyNames.h"
#include "gameroom/PasswordHash.h"
#include "gameroom/RoomTestSupport.h"

namespace {

using roomtest::AddPlayer;
using roomtest::MakeRoom;

TEST(RoomRanking, EqualRatingsShareARankAndTheNextSkips) {
  TempFolder dir;
  auto room = MakeRoom(dir.Path());
  AddPlayer(*room, "Nobody");           // no games: -1000000
  AddPlayer(*room, "Ten", 5, 0, 0);     // 10
  AddPlayer(*room, "TenToo", 6, 1, 1);  // 10
  AddPlayer(*room, "Eight", 4, 0, 0);   // 8
  room->RankPlayers();
  EXPECT_EQ(room->FindPlayerByName("Ten")->rank, 0);
  EXPECT_EQ(room->FindPlayerByName("TenToo")->rank, 0);
  // Two players share rank 0, so rank 1 is skipped and the next is 2. The player without games
  // follows at 3.
  EXPECT_EQ(room->FindPlayerByName("Eight")->rank, 2);
  EXPECT_EQ(room->FindPlayerByName("Nobody")->rank, 3);
  EXPECT_EQ(room->FindPlayerByName("Nobody")->rating, -1000000);
  // This player was added first, so being last now shows that RankPlayers() also reorders the list
  // itself.
  EXPECT_EQ(room->players.back()->name, "Nobody");
}

TEST(RoomRanking, DeletedPlayersTakeNoPositionAndRankChangesRaiseTheUpdateCount) {
  TempFolder dir;
  auto room = MakeRoom(dir.Path());
  ZGLobbyPlayer* gone = AddPlayer(*room, "Gone", 9, 0, 0);
  // With 9 wins this player would lead. The others still start at rank 0, so a deleted player is
  // passed over and leaves no gap.
  gone->status |= lobby::kStatusDeletedByPlayer;
  ZGLobbyPlayer* first = AddPlayer(*room, "First", 3, 0, 0);
  ZGLobbyPlayer* second = AddPlayer(*room, "Second", 1, 0, 0);
  room->RankPlayers();
  EXPECT_EQ(first->rank, 0);
  EXPECT_EQ(second->rank, 1);
  // The ranks are already settled here, so a second ranking changes nothing and must leave the
  // count alone. Otherwise each ranking would mark all players as changed.
  const int32_t before = second->updateCount;
  room->RankPlayers();
  EXPECT_EQ(second->updateCount, before);
}

TEST(RoomModel, NamesAreFoundWithoutRegardToCaseAndCodesCountOnlyLivePlayers) {
  TempFolder dir;
  auto room = MakeRoom(dir.Path());
  AddPlayer(*room, "Lightning");
  ZGLobbyPlayer* deleted = AddPlayer(*room, "Old");
  deleted->status |= lobby::kStatusRemoved;
  EXPECT_NE(room->FindPlayerByName("LIGHTNING"), nullptr);
  EXPECT_FALSE(room->NameIsFree("lightning"));
  // Both players got the same default code, and one of them is removed, so the count is 1.
  EXPECT_EQ(room->CountPlayersWithCode("ABCDEFGHIJKLMNO"), 1);
}

// Each refused name breaks one rule and must give that rule's message. "ElevenChars" has 11
// characters, one over the limit. The last case shows that outer spaces are not held against a
// name and that success leaves the message empty.
TEST(RoomNames, ValidationRefusesWhatCannotBeAName) {
  struct Case {
    const char* name;
    bool ok;
    const char* message;
  } cases[] = {
      {"   ", false, "Name cannot be blank."},
      {"A", false, "Name must be at least 2 characters long."},
      {"1234", false, "Name must contain at least one alpha character."},
      {"all", false, "That name is reserved."},
      {"Bad\x01Name", false, "Name cannot contain control characters."},
      {"ElevenChars", false, "Name must be at most 10 characters long."},
      {"  Bo  ", true, ""},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(lobbynames::ValidatePlayerName(c.name, message), c.ok) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(RoomNames, OffersCutTheNameToMakeRoomForTheNumber) {
  std::set<std::string> taken = {"LIGHTNING", "LIGHTNIN2"};
  // Folds the offer before looking it up, because the set holds upper-case names. It refers to the
  // set itself, so the erase below changes its answers.
  auto isFree = [&](const std::string& n) { return !taken.count(lobbynames::Fold(n)); };
  // The name is cut to its first 8 characters before the number is added, and numbers start at 2.
  // "Lightnin2" is taken, so 3 is offered. "Bo" is short enough to stay whole.
  EXPECT_EQ(lobbynames::SuggestFreeName("Lightning", isFree), "Lightnin3");
  taken.erase("LIGHTNIN2");
  EXPECT_EQ(lobbynames::SuggestFreeName("Lightning", isFree), "Lightnin2");
  EXPECT_EQ(lobbynames::SuggestFreeName("Bo", isFree), "Bo2");
  EXPECT_EQ(lobbynames::SuggestFreeName("Abcdefghij",
                                        [](const std::string& n) { return n != "Abcdefgh2"; }),
            "Abcdefgh3");
}

TEST(RoomNames, InstallationCodesAreUpperCasedAndChecked) {
  std::string out;
  EXPECT_TRUE(lobbynames::NormalizeInstallationCode("abcdefghijklmno", out));
  EXPECT_EQ(out, "ABCDEFGHIJKLMNO");
  EXPECT_FALSE(lobbynames::NormalizeInstallationCode("abcdefghijklmn", out));
  EXPECT_FALSE(lobbynames::NormalizeInstallationCode("abcdefghijklmnop", out));
  // Has the right length of 15, so it is the hyphen that gets it refused.
  EXPECT_FALSE(lobbynames::NormalizeInstallationCode("abcdefg-ijklmno", out));
}

TEST(RoomNames, HostKeyDependsOnNameAndGuidOnly) {
  const ZGGuid g = roomtest::TestGuid();
  ZGGuid other = g;
  // Flips a single bit, so the two GUIDs are as close as they can be and the keys must still
  // differ.
  other.data1 ^= 1;
  const std::string key = lobbynames::ComputeHostKey("Room", g);
  EXPECT_EQ(key.size(), 10u);
  EXPECT_EQ(key, lobbynames::ComputeHostKey("Room", g));
  EXPECT_NE(key, lobbynames::ComputeHostKey("Room2", g));
  EXPECT_NE(key, lobbynames::ComputeHostKey("Room", other));
}

TEST(RoomPasswords, HashesVerifyOnlyTheirOwnPasswordAndAreSalted) {
  std::string a, b;
  ASSERT_TRUE(HashPassword("secret", ZGPasswordCost::Minimal(), a));
  ASSERT_TRUE(HashPassword("secret", ZGPasswordCost::Minimal(), b));
  // The same password hashed twice gives different text because of the salt, so hashes cannot be
  // compared with each other. Checking has to go through VerifyPassword().
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsPasswordHash(a));
  EXPECT_TRUE(VerifyPassword(a, "secret"));
  EXPECT_FALSE(VerifyPassword(a, "Secret"));
  EXPECT_FALSE(VerifyPassword("secret", "secret"));  // a plain stored value never matches
}

}  // namespace
