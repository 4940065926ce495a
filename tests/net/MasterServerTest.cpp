// The HTTP client against the real `corvent-master` on the loopback address: reports, the
// list, expiry, a restart keeping the list, a missing page, the room address taken from the
// connection and the bound on rooms per address; slow, idle and pipelining connections.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "gameroom/ZGHttpMasterServerReport.h"
#include "net/ZGRoomList.h"
#include "support/MasterProcess.h"
#include "support/RawHttpConnection.h"

namespace {

using mastertest::MasterProcess;
using mastertest::RawHttpConnection;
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

constexpr const char* kListRequest =
    "GET /cgi-bin/cvserverlist.pl HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// A loopback source address of its own for each group of connections.
std::string Source(int group) {
  return "127.0.0." + std::to_string(2 + group);
}

TEST_F(MasterServerTest, RequestNotSentWholeInTimeIsClosed) {
  auto master = Start({"--request-timeout", "500"});
  RawHttpConnection slow(master->Port());
  ASSERT_TRUE(slow.Send("GET /cgi-bin/cvserverlist.pl HTTP/1.1\r\nHost: x\r\nX-Slow: "));
  // One byte every 100 ms would go on for ever; the server ends it.
  std::string answer;
  for (int i = 0; i < 100 && !slow.Closed(); ++i) {
    slow.Send("a");
    answer += slow.ReadUntilClosed(100);
  }
  EXPECT_TRUE(slow.Closed());
  EXPECT_EQ(answer, "");
  EXPECT_NE(master->Log().find("127.0.0.1 closed: request not complete in time"),
            std::string::npos);
}

TEST_F(MasterServerTest, KeptAliveConnectionIsClosedWhenNoNextRequestComes) {
  auto master = Start({"--request-timeout", "500"});
  RawHttpConnection idle(master->Port());
  ASSERT_TRUE(idle.Send(kListRequest));
  const std::string answers = idle.ReadUntilClosed(10000);
  EXPECT_EQ(RawHttpConnection::Count(answers), 1) << answers;
  EXPECT_NE(answers.find("Connection: keep-alive"), std::string::npos);
  EXPECT_TRUE(idle.Closed());
}

TEST_F(MasterServerTest, HonestClientIsAnsweredWhileSlowConnectionsAreOpen) {
  auto master = Start();
  Report(*master, Room(kGuidA, "Still listed"));
  // Far more slow connections than a thread per connection could serve.
  std::vector<std::unique_ptr<RawHttpConnection>> slow;
  for (int i = 0; i < 60; ++i) {
    slow.push_back(std::make_unique<RawHttpConnection>(master->Port(), Source(i / 20)));
    ASSERT_TRUE(slow.back()->Send("POST /cgi-bin/cvupdateserver.pl HTTP/1.1\r\nX-Slow: "));
  }
  ZGHttpRequest request;
  request.Get(master->Host() + "/cgi-bin/cvserverlist.pl");
  // The slow ones go on sending a byte each half second until the honest request is over.
  for (int round = 0; round < 30 && request.IsRunning(); ++round) {
    for (auto& connection : slow) connection->Send("a");
    WaitForRequest(request, 500);
  }
  ASSERT_TRUE(request.IsDone()) << request.LastError();
  EXPECT_EQ(request.StatusCode(), 200);
  const ZGRoomListResult list = ParseRoomList(request.BodyText());
  ASSERT_EQ(list.rooms.size(), 1u);
  EXPECT_EQ(list.rooms[0].name, "Still listed");
}

TEST_F(MasterServerTest, ConnectionsPerAddressAreCapped) {
  auto master = Start({"--connections-per-address", "3"});
  std::vector<std::unique_ptr<RawHttpConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawHttpConnection>(master->Port(), Source(0)));
  }
  RawHttpConnection fourth(master->Port(), Source(0));
  fourth.Send(kListRequest);
  EXPECT_EQ(fourth.ReadUntilClosed(10000), "");
  EXPECT_TRUE(fourth.Closed());
  // Another address is served meanwhile, and the first one again once it holds fewer.
  RawHttpConnection other(master->Port(), Source(1));
  other.Send("GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\n\r\n");
  EXPECT_NE(other.ReadUntilClosed(10000).find("HTTP/1.1 200 OK"), std::string::npos);
  held.front()->Send("GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\n\r\n");
  EXPECT_NE(held.front()->ReadUntilClosed(10000).find("HTTP/1.1 200 OK"), std::string::npos);
  held.erase(held.begin());
  RawHttpConnection again(master->Port(), Source(0));
  again.Send("GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\n\r\n");
  EXPECT_NE(again.ReadUntilClosed(10000).find("HTTP/1.1 200 OK"), std::string::npos);
  EXPECT_NE(master->Log().find(Source(0) + " refused: too many connections"), std::string::npos);
}

TEST_F(MasterServerTest, ConnectionsAltogetherAreCapped) {
  auto master = Start({"--max-connections", "2"});
  RawHttpConnection first(master->Port(), Source(0));
  RawHttpConnection second(master->Port(), Source(1));
  RawHttpConnection third(master->Port(), Source(2));
  third.Send(kListRequest);
  EXPECT_EQ(third.ReadUntilClosed(10000), "");
  EXPECT_TRUE(third.Closed());
  first.Send("GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\n\r\n");
  EXPECT_NE(first.ReadUntilClosed(10000).find("HTTP/1.1 200 OK"), std::string::npos);
}

TEST_F(MasterServerTest, ReportWaitingForContinueIsStored) {
  auto master = Start();
  const std::string body = ZGHttpMasterServerReport::FormBody(Room(kGuidA, "Continued"));
  RawHttpConnection connection(master->Port());
  ASSERT_TRUE(connection.Send(
      "POST /cgi-bin/cvupdateserver.pl HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n"));
  EXPECT_EQ(connection.ReadAnswers(1, 10000), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(connection.Send(body));
  EXPECT_NE(connection.ReadUntilClosed(10000).find("HTTP/1.1 200 OK"), std::string::npos);
  ASSERT_EQ(List(*master).rooms.size(), 1u);
}

TEST_F(MasterServerTest, PipelinedRequestsAreEachAnsweredInOrder) {
  auto master = Start();
  Report(*master, Room(kGuidA, "Piped"));
  RawHttpConnection connection(master->Port());
  const std::string body = "id=" + std::string(kGuidB) +
                           "&name=Second&port=25122&totalplayers=1&onlineplayers=1&active=1";
  ASSERT_TRUE(connection.Send(
      std::string(kListRequest) + "GET /cgi-bin/nothing.pl HTTP/1.1\r\nHost: x\r\n\r\n" +
      "POST /cgi-bin/cvupdateserver.pl HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body +
      "GET /cgi-bin/cvserverlist.pl HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  const std::string answers = connection.ReadUntilClosed(10000);
  EXPECT_TRUE(connection.Closed());
  ASSERT_EQ(RawHttpConnection::Count(answers), 4) << answers;
  const size_t first = answers.find("HTTP/1.1 200 OK");
  const size_t missing = answers.find("HTTP/1.1 404 Not Found");
  const size_t stored = answers.find("success\n", missing);
  const size_t last = answers.rfind("HTTP/1.1 200 OK");
  EXPECT_LT(first, missing);
  EXPECT_LT(missing, stored);
  EXPECT_LT(stored, last);
  EXPECT_EQ(answers.find("Second"), answers.rfind("Second"));  // only the last list has it
  EXPECT_GT(answers.find("Second"), last);
  EXPECT_NE(answers.find("success,1,"), std::string::npos);
  EXPECT_NE(answers.find("success,2,"), std::string::npos);
}

TEST_F(MasterServerTest, SigtermStopsWhileSlowAndIdleConnectionsAreOpen) {
  auto master = Start();
  std::vector<std::unique_ptr<RawHttpConnection>> open;
  for (int i = 0; i < 80; ++i) {
    open.push_back(std::make_unique<RawHttpConnection>(master->Port(), Source(i / 20)));
    if (i % 2 == 0) open.back()->Send("GET / HTTP/1.1\r\nX-Slow: ");
  }
  master->Signal(SIGTERM);
  int code = -1;
  for (int round = 0; round < 40 && code == -1; ++round) {
    for (auto& connection : open) connection->Send("a");
    code = master->WaitFor(500);
  }
  EXPECT_EQ(code, 0);
  EXPECT_NE(master->Log().find("stopped"), std::string::npos);
}

}  // namespace
