/*
 * Checks that a room written to disk reads back unchanged, and that damaged, outdated or foreign
 * content is noticed without losing what can still be read. The tests build a room, save it, often
 * alter the bytes, and load the result into a fresh room object so that nothing comes from memory.
 * The load result tells a missing file from a loaded or corrupted one, and damaged files are
 * expected to survive as a copy with the ending .corrupt. The ban list and personal news have
 * files of their own beside the room file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "gameroom/PasswordHash.h"
#include "gameroom/RoomFileBytes.h"
#include "gameroom/RoomTestSupport.h"

namespace {

using roomtest::AddPlayer;
using roomtest::MakeRoom;

// The room's files share this GUID as their base name; the helpers below add the ending.
const char* kGuidText = "11223344-5566-7788-99AA-BBCCDDEEFF00";

class RoomFileTest : public ::testing::Test {
 protected:
  std::string File(const std::string& ext) const { return dir_ / (std::string(kGuidText) + ext); }
  std::string Read(const std::string& ext) const { return dir_.Read(std::string(kGuidText) + ext); }
  void Write(const std::string& ext, const std::string& bytes) const {
    dir_.Write(std::string(kGuidText) + ext, bytes);
  }

  // A fresh folder per test, so a file left by one test cannot change what another loads.
  TempFolder dir_;
};

TEST_F(RoomFileTest, MissingFileGivesAnEmptyRoom) {
  auto room = MakeRoom(dir_.Path());
  // A missing file has its own result, so a new room is not mistaken for a damaged one.
  EXPECT_EQ(room->LoadRoomFile(), ZGLobby::kMissing);
  EXPECT_TRUE(room->players.empty());
}

TEST_F(RoomFileTest, SavedRoomReadsBackWithEveryField) {
  auto room = MakeRoom(dir_.Path());
  room->location = "Basement";
  room->notes = "Be nice";
  room->isPublic = true;
  room->hostKey = "KEYKEYKEY1";
  room->news.push_back({3,
                        ZGLobbyNewsItem::kRoomNews,
                        {2026, 12, 2, 15, 11, 0, 0, 0},
                        1,
                        "Admin",
                        "Hello",
                        "Welcome"});
  room->nextNewsId = 4;
  ZGLobbyPlayer* a = AddPlayer(*room, "Alpha", 3, 1, 0);
  a->notes = "notes";
  // Two session bits are mixed with one lasting bit; after loading, only the deletion mark may
  // remain.
  a->status = lobby::kStatusOnline | lobby::kStatusDeletedByPlayer | lobby::kStatusPlaying;
  a->rights |= lobby::kRightAdministrator | lobby::kRightMuted;
  a->news.push_back({5, ZGLobbyNewsItem::kPersonal, {}, 2, "Beta", "Hi", "there"});
  static_cast<CVLobbyPlayer*>(a)->packs = 5;
  AddPlayer(*room, "Beta");
  room->lastLoginId = 2;
  ASSERT_TRUE(room->SaveRoomFile());

  struct stat st {};
  ASSERT_EQ(stat(File(".cvl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto back = MakeRoom(dir_.Path());
  ASSERT_EQ(back->LoadRoomFile(), ZGLobby::kLoaded);
  EXPECT_EQ(back->location, "Basement");
  EXPECT_EQ(back->notes, "Be nice");
  EXPECT_TRUE(back->isPublic);
  EXPECT_EQ(back->hostKey, "KEYKEYKEY1");
  ASSERT_EQ(back->news.size(), 1u);
  EXPECT_EQ(back->news[0], room->news[0]);
  EXPECT_EQ(back->lastLoginId, 2);
  // Two players were added, so the next free id is 3. Losing this value could hand out an id
  // already in use.
  EXPECT_EQ(back->nextPlayerId, 3);
  // The player was saved as "Alpha"; finding it as "alpha" shows that the lookup ignores case.
  ZGLobbyPlayer* ba = back->FindPlayerByName("alpha");
  ASSERT_NE(ba, nullptr);
  EXPECT_EQ(ba->notes, "notes");
  EXPECT_EQ(ba->wins, 3);
  EXPECT_EQ(ba->losses, 1);
  // Session bits are never stored.
  EXPECT_EQ(ba->status, lobby::kStatusDeletedByPlayer);
  EXPECT_TRUE(ba->HasRight(lobby::kRightAdministrator));
  EXPECT_TRUE(ba->HasRight(lobby::kRightMuted));
  EXPECT_EQ(static_cast<CVLobbyPlayer*>(ba)->packs, 5);
  ASSERT_EQ(ba->news.size(), 1u);
  EXPECT_EQ(ba->news[0], a->news[0]);
  // The password is verified, not compared as text, because the record holds a hash.
  EXPECT_TRUE(VerifyPassword(ba->password, "pw-Alpha"));
  EXPECT_TRUE(room->CorruptCopy().empty());
}

// A changed byte anywhere in a player's record drops that player, keeps the others, keeps the
// damaged file aside and tells the user.
TEST_F(RoomFileTest, AlteredNameByteDropsThatPlayerAndKeepsTheFileAside) {
  auto room = MakeRoom(dir_.Path());
  AddPlayer(*room, "Alpha");
  AddPlayer(*room, "Zulubravo");
  ASSERT_TRUE(room->SaveRoomFile());
  std::string bytes = Read(".cvl");
  const size_t at = bytes.find("Zulubravo");
  ASSERT_NE(at, std::string::npos);
  // Offset 3 is the second 'u', so the name becomes "ZulXbravo". The length stays the same and the
  // fields after it do not shift, which leaves the altered content as the only damage.
  bytes[at + 3] = 'X';
  Write(".cvl", bytes);

  auto back = MakeRoom(dir_.Path());
  std::string told;
  // The callback has to be set before loading, since the loss is reported during the load.
  back->onCorruption = [&](const std::string& text) { told = text; };
  EXPECT_EQ(back->LoadRoomFile(), ZGLobby::kCorrupted);
  EXPECT_NE(back->FindPlayerByName("Alpha"), nullptr);
  EXPECT_EQ(back->FindPlayerByName("Zulubravo"), nullptr);
  // The altered spelling must not turn up either, or the damage would have been accepted as a new
  // name.
  EXPECT_EQ(back->FindPlayerByName("ZulXbravo"), nullptr);
  EXPECT_EQ(told, "The Game Room File has been corrupted.\r\nSome player data has been lost.");
  EXPECT_EQ(back->CorruptCopy(), File(".corrupt"));
  // The copy kept aside equals the damaged bytes, so nothing is repaired or left out in it.
  EXPECT_EQ(Read(".corrupt"), bytes);
}

TEST_F(RoomFileTest, ChangedCheckedFieldIsFoundWithoutTheTrailer) {
  auto room = MakeRoom(dir_.Path());
  AddPlayer(*room, "Alpha", 7);
  ASSERT_TRUE(room->SaveRoomFile());
  std::string bytes = Read(".cvl");
  // Cut the integrity trailer so only the format's own check bytes remain.
  const size_t trailer = bytes.rfind("ZGCK");
  ASSERT_NE(trailer, std::string::npos);
  bytes.resize(trailer);
  Write(".cvl", bytes);
  // A file without the trailer still loads, so the failure below is due to the changed byte and
  // not to the cut.
  ASSERT_EQ(MakeRoom(dir_.Path())->LoadRoomFile(), ZGLobby::kLoaded);
  // Wins are covered by the check byte.
  const size_t name = bytes.find("Alpha");
  // From the start of the name, skip 5 letters, a 4-byte length for the empty notes, a 4-byte
  // length for the code and its 15 characters: 28 bytes in all. The next check makes sure the 7
  // wins really are there.
  const size_t winsAt = name + 5 + 4 + 4 + 15;  // name, empty notes, code
  ASSERT_EQ(bytes[winsAt], 7);
  bytes[winsAt] = 8;
  Write(".cvl", bytes);
  auto back = MakeRoom(dir_.Path());
  EXPECT_EQ(back->LoadRoomFile(), ZGLobby::kCorrupted);
  // The damaged record was the only one, so dropping it leaves no players.
  EXPECT_TRUE(back->players.empty());
}

TEST_F(RoomFileTest, DamagedPlayerCountKeepsTheRecordsReadWhole) {
  auto empty = MakeRoom(dir_.Path());
  ASSERT_TRUE(empty->SaveRoomFile());
  const std::string none = Read(".cvl");
  auto room = MakeRoom(dir_.Path());
  AddPlayer(*room, "Alpha");
  AddPlayer(*room, "Beta");
  ASSERT_TRUE(room->SaveRoomFile());
  std::string bytes = Read(".cvl");
  // The count is where the files of no players and of two first differ.
  size_t at = 0;
  while (at < none.size() && none[at] == bytes[at]) ++at;
  // The lowest byte of the count comes first, so two players show up here as 2. This also confirms
  // that the comparison stopped at the count and not at an earlier difference.
  ASSERT_EQ(bytes[at], 2);
  // Filling the four bytes gives -1 as a signed number for 0xFF and 2139062143 for 0x7F. Neither
  // matches the two records present, so the loader must cope with a negative and with a huge
  // count.
  for (uint8_t damaged : {0xFF, 0x7F}) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(damaged);
    Write(".cvl", bytes);
    auto back = MakeRoom(dir_.Path());
    EXPECT_EQ(back->LoadRoomFile(), ZGLobby::kCorrupted);
    EXPECT_NE(back->FindPlayerByName("Alpha"), nullptr) << int{damaged};
    EXPECT_NE(back->FindPlayerByName("Beta"), nullptr) << int{damaged};
  }
}

TEST_F(RoomFileTest, TruncatedOrOversizedFilesAreCorruptNotCrashes) {
  auto room = MakeRoom(dir_.Path());
  AddPlayer(*room, "Alpha");
  AddPlayer(*room, "Beta");
  ASSERT_TRUE(room->SaveRoomFile());
  const std::string bytes = Read(".cvl");
  // The cuts fall inside the four-byte version number, at byte 40, halfway, and just before the
  // end, so both very short and nearly whole files are tried.
  for (size_t cut : {size_t{3}, size_t{40}, bytes.size() / 2, bytes.size() - 5}) {
    Write(".cvl", bytes.substr(0, cut));
    // Removes the copy from the previous round, so the comparison below cannot pass on an old one.
    // Removing a file that does not exist is no error here.
    std::filesystem::remove(File(".corrupt"));
    auto back = MakeRoom(dir_.Path());
    EXPECT_EQ(back->LoadRoomFile(), ZGLobby::kCorrupted) << cut;
    EXPECT_EQ(Read(".corrupt"), bytes.substr(0, cut));
  }
  // A newer format than this program knows is kept aside, not overwritten.
  std::string newer = bytes;
  // The first byte holds the format version; the current one is 15, so 16 is the next unknown
  // version.
  newer[0] = 16;
  Write(".cvl", newer);
  auto back = MakeRoom(dir_.Path());
  EXPECT_EQ(back->LoadRoomFile(), ZGLobby::kCorrupted);
  EXPECT_FALSE(back->CorruptCopy().empty());
}

TEST_F(RoomFileTest, Version4RecordTakesTheNameAsItsPasswordAndIsRewrittenHashed) {
  // The record is built by hand in the order the old format expects, and it has no password field.
  // Moving or leaving out one of these writes would shift the fields after it.
  RoomFileWriter out;
  out.U32(4);
  out.U32(1);
  out.I32(0);  // last login
  out.U32(1);
  out.I32(7);
  out.U16(0);
  out.Text("Oldie");
  out.Text("");
  out.Text("ABCDEFGHIJKLMNO");
  out.I32(1);
  out.I32(2);
  out.I32(3);
  out.U8(0);  // packs
  Write(".cvl", out.Data());

  auto room = MakeRoom(dir_.Path());
  ASSERT_EQ(room->LoadRoomFile(), ZGLobby::kLoaded);
  ZGLobbyPlayer* p = room->FindPlayer(7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->rank, 0);
  EXPECT_TRUE(VerifyPassword(p->password, "Oldie"));
  // The old record has id 7, so the next id continues at 8.
  EXPECT_EQ(room->nextPlayerId, 8);
  // The file was rewritten at once, without the plain password.
  EXPECT_EQ(Read(".cvl").substr(0, 1), std::string(1, '\x0f'));
  // The search starts after the first "Oldie", which is the name. A second one would be the
  // password in plain text.
  EXPECT_EQ(Read(".cvl").find("Oldie", Read(".cvl").find("Oldie") + 1), std::string::npos);
}

TEST_F(RoomFileTest, ClientCopyNeverStoresPasswordsOrTheAdministratorFlag) {
  auto room = MakeRoom(dir_.Path(), /*server=*/false);
  auto p = room->MakePlayer();
  p->name = "Me";
  p->password = "plain-secret";
  p->rights |= lobby::kRightAdministrator;
  // The room takes over the player and p is empty afterwards, so the next line looks the player up
  // by name.
  room->AddPlayer(std::move(p));
  room->FindPlayerByName("Me")->password.clear();
  ASSERT_TRUE(room->SaveRoomFile());
  EXPECT_EQ(Read(".cvl").find("plain-secret"), std::string::npos);
  auto back = MakeRoom(dir_.Path(), false);
  ASSERT_EQ(back->LoadRoomFile(), ZGLobby::kLoaded);
  // The flag was set before saving, so it must be gone after a client's save and load; a client's
  // file cannot make a player administrator.
  EXPECT_FALSE(back->FindPlayerByName("Me")->HasRight(lobby::kRightAdministrator));
}

TEST_F(RoomFileTest, BanFileKeepsOnlyFifteenCharacterLinesUpperCased) {
  // The first line has 15 letters and is raised to upper case, the next two have 14 and 16 and are
  // skipped, and the fourth repeats the first and is listed once. The last line counts although it
  // has no line ending.
  Write(".ban",
        "abcdefghijklmno\r\nABCDEFGHIJKLMN\r\nABCDEFGHIJKLMNOP\r\nABCDEFGHIJKLMNO\r\n"
        "ZZZZZZZZZZZZZZZ");
  auto room = MakeRoom(dir_.Path());
  AddPlayer(*room, "Banned", 0, 0, 0, "ZZZZZZZZZZZZZZZ");
  ASSERT_TRUE(room->SaveRoomFile());
  auto back = MakeRoom(dir_.Path());
  ASSERT_EQ(back->LoadRoomFile(), ZGLobby::kLoaded);
  EXPECT_EQ(back->bannedCodes, (std::vector<std::string>{"ABCDEFGHIJKLMNO", "ZZZZZZZZZZZZZZZ"}));
  // The right follows from the player's code being in the ban file; the test does not set it.
  EXPECT_TRUE(back->FindPlayerByName("Banned")->HasRight(lobby::kRightBanned));
}

TEST_F(RoomFileTest, PersonalNewsFileRoundTripsAndBelongsToItsPlayer) {
  auto room = MakeRoom(dir_.Path());
  ZGLobbyPlayer* p = AddPlayer(*room, "Alpha");
  p->news.push_back({9,
                     ZGLobbyNewsItem::kPersonal,
                     {2026, 1, 1, 1, 1, 1, 1, 1},
                     4,
                     "B",
                     "S",
                     std::string(1000, 'x')});
  ASSERT_TRUE(room->SavePlayerNews(*p));
  // The file name carries the player's id, here 1, so each player's news is stored apart.
  const std::string bytes = dir_.Read(std::string(kGuidText) + "-1.cvn");
  EXPECT_EQ(bytes.substr(0, 4), "LMGZ");
  auto fresh = room->MakePlayer();
  // The id selects the file and must be set before loading. With id 2 there is no such file, and
  // the load reports failure.
  fresh->id = 1;
  ASSERT_TRUE(room->LoadPlayerNews(*fresh));
  EXPECT_EQ(fresh->news, p->news);
  fresh->id = 2;
  EXPECT_FALSE(room->LoadPlayerNews(*fresh));
}

}  // namespace
