// The HTTP client against the real `corvent-master` on the loopback address: reports, the
// list, expiry, a restart keeping the list, a missing page, the room address taken from the
// connection and the bound on rooms per address.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "gameroom/ZGHttpMasterServerReport.h"
#include "net/ZGRoomList.h"
#include "support/MasterProcess.h"

namespace {

using mastertest::MasterProcess;
using mastertest::WaitForRequest;

class MasterServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs from sharing a database. Removing the folder
    // first clears what an interrupted run with the same id may have left.
    folder_ = std::filesystem::temp_directory_path() /
              ("corvent-master-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Each start within a test uses the same database file, which is what lets a restarted master
  // find its earlier rooms. The check is an EXPECT because ASSERT macros cannot be used in a
  // function that returns a value; the log is printed to explain a failed start.
  std::unique_ptr<MasterProcess> Start(const std::vector<std::string>& extra = {}, int port = 0) {
    auto master = std::make_unique<MasterProcess>(folder_.string(), Db(), extra, port);
    EXPECT_GT(master->Port(), 0) << master->Log();
    return master;
  }
  std::string Db() const { return (folder_ / "rooms.db").string(); }

  // The ampersand, percent sign and angle brackets are there to test form encoding, list parsing
  // and page escaping. Tests that compare these fields rely on the exact text.
  static ZGMasterRoomReport Room(const std::string& guid, const std::string& name) {
    ZGMasterRoomReport report;
    StringToGuid(guid, report.guid);
    report.name = name;
    report.location = "Lyon & around";
    report.notes = "50% off <today>";
    report.port = 25121;
    report.totalPlayers = 12;
    report.onlinePlayers = 2;
    return report;
  }

  // Hands back the status code without judging it, so tests can expect a refusal. Report is the
  // variant for posts that must succeed.
  static int Post(const MasterProcess& master, const std::string& body) {
    ZGHttpRequest request;
    request.Post(master.Host() + "/cgi-bin/cvupdateserver.pl", body);
    WaitForRequest(request);
    return request.StatusCode();
  }

  static void Report(const MasterProcess& master, const ZGMasterRoomReport& report) {
    EXPECT_EQ(Post(master, ZGHttpMasterServerReport::FormBody(report)), 200);
  }

  static ZGRoomListResult List(const MasterProcess& master) {
    ZGHttpRequest request;
    request.Get(master.Host() + "/cgi-bin/cvserverlist.pl");
    EXPECT_TRUE(WaitForRequest(request));
    EXPECT_TRUE(request.IsDone()) << request.LastError();
    EXPECT_EQ(request.StatusCode(), 200);
    return ParseRoomList(request.BodyText());
  }

  std::filesystem::path folder_;
};

// This id has digits only, so comparing it with GuidToString output does not depend on letter
// case.
constexpr const char* kGuidA = "11111111-2222-3333-4444-555555555555";
constexpr const char* kGuidB = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

TEST_F(MasterServerTest, ReportedRoomIsListedWithThePeerAddress) {
  auto master = Start();
  Report(*master, Room(kGuidA, "Friday Night"));
  const ZGRoomListResult list = List(*master);
  EXPECT_EQ(list.message, "");
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_EQ(GuidToString(list.rooms[0].guid), kGuidA);
  EXPECT_EQ(list.rooms[0].name, "Friday Night");
  EXPECT_EQ(list.rooms[0].location, "Lyon & around");
  EXPECT_EQ(list.rooms[0].notes, "50% off <today>");
  EXPECT_EQ(list.rooms[0].address, "127.0.0.1");
  EXPECT_EQ(list.rooms[0].port, 25121);
  EXPECT_EQ(list.rooms[0].totalPlayers, 12u);
  EXPECT_EQ(list.rooms[0].onlinePlayers, 2u);
}

// The extra fields do not make the report invalid: it is accepted with 200, yet the listed address
// is still that of the loopback connection.
TEST_F(MasterServerTest, AddressFieldInAReportIsIgnored) {
  auto master = Start();
  const std::string body =
      ZGHttpMasterServerReport::FormBody(Room(kGuidA, "Spoof")) + "&address=6.6.6.6&ip=6.6.6.6";
  EXPECT_EQ(Post(*master, body), 200);
  const ZGRoomListResult list = List(*master);
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_EQ(list.rooms[0].address, "127.0.0.1");
}

// The GUID identifies a room, so three active reports with two GUIDs give two entries, and the
// updated room keeps its first place. Removal is an ordinary report with active set to false, also
// answered with 200.
TEST_F(MasterServerTest, UpdatesReplaceAndInactiveReportRemoves) {
  auto master = Start();
  ZGMasterRoomReport room = Room(kGuidA, "First name");
  Report(*master, room);
  room.name = "Second name";
  room.onlinePlayers = 5;
  Report(*master, room);
  Report(*master, Room(kGuidB, "Other"));
  ZGRoomListResult list = List(*master);
  ASSERT_EQ(list.rooms.size(), 2u);
  EXPECT_EQ(list.rooms[0].name, "Second name");
  EXPECT_EQ(list.rooms[0].onlinePlayers, 5u);
  room.active = false;
  Report(*master, room);
  list = List(*master);
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_EQ(list.rooms[0].name, "Other");
}

// The bodies fail for different reasons: a malformed id, port 0, missing player counts and active
// flag, and a name that decodes from %20 to a single space. The empty list at the end shows that a
// refused report stores nothing.
TEST_F(MasterServerTest, BadReportsAreRefused) {
  auto master = Start();
  const std::string good = ZGHttpMasterServerReport::FormBody(Room(kGuidA, "Good"));
  EXPECT_EQ(Post(*master, "id=not-a-guid&name=x&port=1&totalplayers=1&onlineplayers=1&active=1"),
            400);
  EXPECT_EQ(Post(*master, "id=" + std::string(kGuidA) +
                              "&name=x&port=0&totalplayers=1"
                              "&onlineplayers=1&active=1"),
            400);
  EXPECT_EQ(Post(*master, "id=" + std::string(kGuidA) + "&name=x&port=80"), 400);
  EXPECT_EQ(Post(*master, "name=%20&id=" + std::string(kGuidA) +
                              "&port=80&totalplayers=1&onlineplayers=1&active=1"),
            400);
  EXPECT_EQ(List(*master).rooms.size(), 0u);
}

TEST_F(MasterServerTest, RoomsPerAddressAreBounded) {
  auto master = Start({"--rooms-per-address", "2"});
  Report(*master, Room("00000000-0000-0000-0000-000000000001", "One"));
  Report(*master, Room("00000000-0000-0000-0000-000000000002", "Two"));
  // All reports come from the loopback address, so the third new GUID exceeds the limit of 2. An
  // update passes because it adds no room.
  EXPECT_EQ(Post(*master, ZGHttpMasterServerReport::FormBody(
                              Room("00000000-0000-0000-0000-000000000003", "Three"))),
            429);
  // A known room still updates.
  Report(*master, Room("00000000-0000-0000-0000-000000000002", "Two again"));
  EXPECT_EQ(List(*master).rooms.size(), 2u);
}

TEST_F(MasterServerTest, SilentRoomsExpire) {
  auto master = Start({"--expire", "1"});
  Report(*master, Room(kGuidA, "Short lived"));
  // Seeing the room listed first proves that its later absence comes from expiry and not from a
  // report that was never stored.
  EXPECT_EQ(List(*master).rooms.size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(List(*master).rooms.size(), 0u);
}

TEST_F(MasterServerTest, RestartKeepsTheList) {
  auto master = Start();
  Report(*master, Room(kGuidA, "Kept"));
  Report(*master, Room(kGuidB, "Kept too"));
  // Waiting for the exit before starting again keeps two masters from using the same database at
  // once. SIGTERM must end in a normal exit with status 0.
  master->Signal(SIGTERM);
  EXPECT_EQ(master->Wait(), 0);
  EXPECT_NE(master->Log().find("stopped"), std::string::npos);
  auto again = Start();
  const ZGRoomListResult list = List(*again);
  ASSERT_EQ(list.rooms.size(), 2u);
  EXPECT_EQ(list.rooms[0].name, "Kept");
  EXPECT_EQ(list.rooms[1].name, "Kept too");
}

TEST_F(MasterServerTest, MissingPageIs404) {
  auto master = Start();
  ZGHttpRequest request;
  request.Get(master->Host() + "/cgi-bin/nothing.pl");
  ASSERT_TRUE(WaitForRequest(request));
  // A 404 still counts as a completed request; the status code alone tells it from a success.
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.StatusCode(), 404);
}

TEST_F(MasterServerTest, PageShowsRoomsWithTheirMarkupAsText) {
  auto master = Start();
  Report(*master, Room(kGuidA, "<script>alert(1)</script> & co"));
  ZGHttpRequest request;
  request.Get(master->Host());
  ASSERT_TRUE(WaitForRequest(request));
  const std::string page = request.BodyText();
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"), std::string::npos);
  // This searches the whole page, so it would also fail if the page's own markup held a plain
  // script tag.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("2 of 12 players online"), std::string::npos);
  EXPECT_NE(page.find("Lyon &amp; around"), std::string::npos);
}

TEST_F(MasterServerTest, TakenPortEndsWithExitCode3) {
  auto first = Start();
  std::filesystem::create_directories(folder_ / "second");
  // Built directly because Start expects a master that comes up with a port. It has its own folder
  // and database, which leaves the port as the only thing the two processes compete for.
  MasterProcess second((folder_ / "second").string(), Db() + "2", {}, first->Port());
  EXPECT_EQ(second.Wait(), 3);
}

}  // namespace
