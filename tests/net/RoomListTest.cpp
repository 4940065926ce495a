// The master server's room list: the fixed columns read back as written, and every way a
// list can be wrong ends it with its message and whole rows only.
#include <gtest/gtest.h>

#include "net/ZGRoomList.h"

namespace {

// Only the name varies. The notes contain a comma on purpose, since rows are split by column
// widths and not by separators.
ZGListedRoom SampleRoom(const std::string& name) {
  ZGListedRoom room;
  StringToGuid("5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5", room.guid);
  room.name = name;
  room.location = "Lyon";
  room.notes = "Fridays, all welcome";
  room.address = "192.168.10.200";
  room.port = 25121;
  room.totalPlayers = 42;
  room.onlinePlayers = 3;
  return room;
}

TEST(RoomList, WrittenListReadsBack) {
  // The second room has an empty name, so a text of length zero must not shift the columns behind
  // it.
  const std::vector<ZGListedRoom> rooms = {SampleRoom("Friday Night"), SampleRoom("")};
  const ZGRoomListResult result = ParseRoomList(FormatRoomList(rooms));
  EXPECT_EQ(result.message, "");
  ASSERT_EQ(result.rooms.size(), 2u);
  EXPECT_EQ(result.rooms[0].name, "Friday Night");
  EXPECT_EQ(result.rooms[0].location, "Lyon");
  EXPECT_EQ(result.rooms[0].notes, "Fridays, all welcome");
  EXPECT_EQ(result.rooms[0].address, "192.168.10.200");
  EXPECT_EQ(result.rooms[0].port, 25121);
  EXPECT_EQ(result.rooms[0].totalPlayers, 42u);
  EXPECT_EQ(result.rooms[0].onlinePlayers, 3u);
  EXPECT_EQ(result.rooms[0].guid, rooms[0].guid);
  EXPECT_EQ(result.rooms[1].name, "");
}

// Each line feed or carriage return becomes one blank. The ten characters of the name stay ten,
// and the list still has one line per room.
TEST(RoomList, LineBreaksInTextsCannotSplitARow) {
  ZGListedRoom room = SampleRoom("two\nlines\r");
  const ZGRoomListResult result = ParseRoomList(FormatRoomList({room}));
  ASSERT_EQ(result.rooms.size(), 1u);
  EXPECT_EQ(result.rooms[0].name, "two lines ");
}

TEST(RoomList, RowIsLaidOutInFixedColumns) {
  const std::string line = FormatRoomLine(SampleRoom("Ab"));
  EXPECT_EQ(line.substr(0, 36), "5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5");
  // A text is stored as a three-digit length followed by its characters, so "Ab" becomes "002Ab".
  EXPECT_EQ(line.substr(36, 5), "002Ab");
  // The last 33 characters are the address padded to 15, then port, total players and online
  // players with six digits each: 15 + 18 = 33.
  EXPECT_EQ(line.substr(line.size() - 33), "192.168.10.200 025121000042000003");
}

// The rooms field is the number of whole rows expected to survive, which need not be zero when a
// later line is wrong.
struct BadList {
  const char* name;
  std::string body;
  std::string message;
  size_t rooms;
};

// Returns the row without a line end, so the cases below add their own or cut digits off the end.
std::string Good() {
  return FormatRoomLine(SampleRoom("Good"));
}

class RoomListFaults : public ::testing::TestWithParam<BadList> {};

// Runs the tolerated lists as well; those expect an empty message.
TEST_P(RoomListFaults, EndWithTheirMessage) {
  const ZGRoomListResult result = ParseRoomList(GetParam().body);
  EXPECT_EQ(result.message, GetParam().message);
  EXPECT_EQ(result.rooms.size(), GetParam().rooms);
  for (const ZGListedRoom& room : result.rooms) EXPECT_EQ(room.name, "Good");
}

// Bodies start with a line of status, row count and message. The broken rows are spliced from a
// good one: cutting 6 characters removes the online players, and cutting 18 removes all three
// numbers, so "070000" lands in the port column as 70000. The length 999 claims far more text than
// the 40 characters that follow. "ZZ" replaces two digits of the guid without moving any column.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomListFaults,
    ::testing::Values(
        BadList{"OtherStatusEmptyMessage", "failure,0,\n", "An error occured ...", 0},
        BadList{"OtherStatusWithMessage", "busy,0,Come back later, please\n",
                "Come back later, please", 0},
        BadList{"StatusIsCaseSensitive", "Success,0,\n", "An error occured ...", 0},
        BadList{"EmptyBody", "", "An error occured ...", 0},
        BadList{"ShortLine", "success,2,\n" + Good() + "\nshort line\n", "Data corrupted ...", 1},
        BadList{"FewerLinesThanCounted", "success,3,\n" + Good() + "\n", "Data corrupted ...", 1},
        BadList{"CountNotANumber", "success,lots,\n" + Good() + "\n", "Data corrupted ...", 0},
        BadList{"LengthPastTheEnd",
                "success,1,\n" + Good().substr(0, 36) + "999" + std::string(40, 'x') + "\n",
                "Data corrupted ...", 0},
        BadList{"LettersInANumber",
                "success,1,\n" + Good().substr(0, Good().size() - 6) + "00x003\n",
                "Data corrupted ...", 0},
        BadList{"PortOver65535",
                "success,1,\n" + Good().substr(0, Good().size() - 18) + "070000000001000001\n",
                "Data corrupted ...", 0},
        BadList{"BadGuid", "success,1,\nZZ" + Good().substr(2) + "\n", "Data corrupted ...", 0},
        BadList{"ExtraLinesAreIgnored", "success,1,\n" + Good() + "\ngarbage\n", "", 1},
        BadList{"CarriageReturnsAreTolerated", "success,1,\r\n" + Good() + "\r\n", "", 1}),
    [](const ::testing::TestParamInfo<BadList>& info) { return info.param.name; });

}  // namespace
