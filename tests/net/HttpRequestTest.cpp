// The HTTP client: request texts, URL splitting and the strict answer header, then whole
// exchanges with a small scripted TCP server on the loopback address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/ZGHttpHeader.h"
#include "net/ZGHttpRequest.h"
#include "os/UdpSocket.h"
#include "support/LoopbackHttpServer.h"
#include "support/MasterProcess.h"
#include "support/ScriptedHttpServer.h"

namespace {

using mastertest::WaitForRequest;

// A URL without a slash gets "/" as its path. A port stays in the host part and a query stays in
// the path, both uncut. A text that begins with the slash has no host and is refused.
TEST(HttpRequest, UrlWithoutSlashAsksForTheRoot) {
  std::string host, path;
  ASSERT_TRUE(ZGHttpRequest::SplitUrl("master.example", host, path));
  EXPECT_EQ(host, "master.example");
  EXPECT_EQ(path, "/");
  ASSERT_TRUE(ZGHttpRequest::SplitUrl("10.0.0.1:8080/cgi-bin/x.pl?a=1", host, path));
  EXPECT_EQ(host, "10.0.0.1:8080");
  EXPECT_EQ(path, "/cgi-bin/x.pl?a=1");
  EXPECT_FALSE(ZGHttpRequest::SplitUrl("/only/a/path", host, path));
}

TEST(HttpRequest, RequestTextsCarryAHostHeader) {
  // A port other than 80 is written into the Host header, so 8080 gives "m.example:8080" while 80
  // gives the bare name.
  EXPECT_EQ(ZGHttpRequest::BuildGetText("m.example", 8080, "/cgi-bin/cvserverlist.pl"),
            "GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\nHost: m.example:8080\r\n"
            "Content-type: text\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n\r\n\r\n\r\n");
  // Content-length counts the form text alone: "a=1&b=2" is 7 bytes, and the line break sent after
  // it is not counted.
  EXPECT_EQ(ZGHttpRequest::BuildPostText("m.example", 80, "/p", "a=1&b=2"),
            "POST /p HTTP/1.0\r\nHost: m.example\r\n"
            "Content-type: application/x-www-form-urlencoded\r\nPragma: no-cache\r\n"
            "Cache-Control: no-cache\r\nContent-length: 7\r\n\r\na=1&b=2\r\n");
}

TEST(HttpRequest, UnresolvableHostReportsTheResolversCode) {
  // A label over 63 characters: the resolver refuses it without asking any name server.
  const std::string host = std::string(70, 'a') + ".test";
  // The request goes on while the test polls its state, so the lines it logs are collected under a
  // lock.
  std::vector<std::string> heard;
  std::mutex heardLock;
  ZGHttpRequest request;
  request.SetLogSink([&](const std::string& line) {
    std::lock_guard<std::mutex> hold(heardLock);
    heard.push_back(line);
  });
  // Get still returns true here: it has accepted the URL and begun, and the failed lookup shows up
  // later in the state.
  ASSERT_TRUE(request.Get(host + "/cgi-bin/cvserverlist.pl"));
  // Waits in steps of a millisecond, 2000 of them at most, so a request that never fails ends the
  // test at the next line instead of hanging it.
  for (int i = 0; i < 2000 && request.GetState() != ZGHttpRequest::kFailed; ++i) usleep(1000);
  ASSERT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  uint32_t ip = 0;
  int code = 0;
  // The same name is resolved directly to learn which code this platform's resolver gives, because
  // those numbers differ between systems and can't be written into the test.
  ASSERT_FALSE(udp::ResolveIpv4(host, ip, code));
  ASSERT_NE(code, 0);
  const std::string expected = "Error finding address (" + std::to_string(code) + ")";
  // LastError ends with a line break, while the line handed to the log sink has none.
  EXPECT_EQ(request.LastError(), expected + "\n");
  std::lock_guard<std::mutex> hold(heardLock);
  EXPECT_EQ(heard, std::vector<std::string>{expected});
}

// A blank would split the request line and a line break would begin a header of the caller's own.
// Ports 0 and 99999 lie outside 1 to 65535. A URL refused this way starts nothing, so the state
// stays idle after all four calls.
TEST(HttpRequest, RefusesUrlsThatWouldBreakTheRequestLine) {
  ZGHttpRequest request;
  EXPECT_FALSE(request.Get("host/a b"));
  EXPECT_FALSE(request.Get("host/a\r\nX: y"));
  EXPECT_FALSE(request.Get("host:0/"));
  EXPECT_FALSE(request.Get("host:99999/"));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kIdle);
}

// One row of the header table. When ok is false the parser has to refuse the header, and the
// status and length of the row are not compared. A length of -1 stands for a header that declares
// none.
struct HeaderCase {
  const char* name;
  const char* header;
  bool ok;
  int status;
  int64_t length;
};

class HttpHeaderCases : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HttpHeaderCases, Parse) {
  const HeaderCase& c = GetParam();
  ZGHttpHeaderInfo info;
  ASSERT_EQ(ParseHttpHeader(c.header, info), c.ok);
  // A refused header makes no promise about what is left in info, so nothing more is checked.
  if (!c.ok) return;
  EXPECT_EQ(info.statusCode, c.status);
  EXPECT_EQ(info.contentLength, c.length);
}

// The header texts come without the blank line that ends a header on the wire. A repeated length
// passes only if both agree: 3 and 3 give 3, but 3 and 4 contradict each other and fail. The row
// of nines is above the largest int64_t, about 9.2e18, and has to be refused rather than wrap
// round. A longer name that merely ends in Content-Length doesn't count, so that row gives -1.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpHeaderCases,
    ::testing::Values(
        HeaderCase{"Plain", "HTTP/1.0 200 OK\r\nContent-Length: 12", true, 200, 12},
        HeaderCase{"NotFound", "HTTP/1.1 404 Not Found\r\nServer: x", true, 404, -1},
        HeaderCase{"NoReason", "HTTP/1.0 204", true, 204, -1},
        HeaderCase{"LowerCaseName", "HTTP/1.0 200 OK\r\ncontent-length:  7 ", true, 200, 7},
        HeaderCase{"BareLineFeeds", "HTTP/1.0 200 OK\nContent-Length: 3", true, 200, 3},
        HeaderCase{"SameLengthTwice", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 3",
                   true, 200, 3},
        HeaderCase{"DifferentLengths", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 4",
                   false, 0, 0},
        HeaderCase{"SignedLength", "HTTP/1.0 200 OK\r\nContent-Length: -1", false, 0, 0},
        HeaderCase{"HexLength", "HTTP/1.0 200 OK\r\nContent-Length: 0x10", false, 0, 0},
        HeaderCase{"HugeLength", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999", false,
                   0, 0},
        HeaderCase{"EmptyLength", "HTTP/1.0 200 OK\r\nContent-Length:", false, 0, 0},
        HeaderCase{"LengthInAnotherHeader", "HTTP/1.0 200 OK\r\nX-Content-Length: 5", true, 200,
                   -1},
        HeaderCase{"ShortStatusLine", "HTTP 200", false, 0, 0},
        HeaderCase{"LettersInCode", "HTTP/1.0 2x0 OK", false, 0, 0},
        HeaderCase{"NoBlankAfterCode", "HTTP/1.0 2000 OK", false, 0, 0},
        HeaderCase{"OtherProtocol", "ICY 200 OK", false, 0, 0},
        HeaderCase{"LineWithoutColon", "HTTP/1.0 200 OK\r\nnonsense", false, 0, 0},
        HeaderCase{"Empty", "", false, 0, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

using httptest::ScriptedServer;

// Short waits, so that the tests that expect a time-out are over in a fraction of a second. The
// limits not set here keep their defaults, and tests that need another limit change it in their
// own copy.
ZGHttpLimits QuickLimits() {
  ZGHttpLimits limits;
  limits.connectTimeoutMs = 1000;
  limits.readTimeoutMs = 300;
  return limits;
}

// The port is part of the URL and takes the place of the 8080 that the tests give to the
// constructor.
std::string Url(const ScriptedServer& server, const std::string& path) {
  return "127.0.0.1:" + std::to_string(server.Port()) + path;
}

// With no declared length the closing of the connection is the only end mark, so it counts as
// success and the whole text after the blank line is the body. A finished request goes back to
// kIdle, which is also the state before the first Get; IsDone tells the two apart.
TEST(HttpAnswer, WithoutContentLengthIsDoneWhenTheServerCloses) {
  ScriptedServer server(ScriptedServer::Mode::kAnswer,
                        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nsuccess,0,\n");
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/cgi-bin/cvserverlist.pl")));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kIdle) << request.LastError();
  EXPECT_TRUE(request.IsDone());
  EXPECT_TRUE(request.HasEnded());
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.ContentLength(), -1);
  EXPECT_EQ(request.BodyText(), "success,0,\n");
  EXPECT_NE(server.Received().find("Host: 127.0.0.1:"), std::string::npos);
}

// The server sends 14 bytes of body but declares 5, so "hello" is kept and the rest is dropped.
// Progress is measured against the declared length and reaches 1.
TEST(HttpAnswer, BodyIsCutAtTheContentLength) {
  ScriptedServer server(ScriptedServer::Mode::kAnswer,
                        "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello and more");
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/")));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.BodyText(), "hello");
  EXPECT_FLOAT_EQ(request.Progress(), 1.0f);
}

// The close comes after 11 of the 50 declared bytes. Once a length is given, a close before it is
// reached is a failure and not the end of the body.
TEST(HttpAnswer, AnswerCutShortFails) {
  ScriptedServer server(ScriptedServer::Mode::kAnswer,
                        "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nonly a part");
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/")));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  EXPECT_FALSE(request.IsDone());
}

// The code is the digit 2 followed by two capital letters O. The header is refused as a whole, so
// StatusCode stays at 0 and doesn't report a partly read number.
TEST(HttpAnswer, MalformedStatusLineFails) {
  ScriptedServer server(ScriptedServer::Mode::kAnswer, "HTTP/1.0 2OO OK\r\n\r\nbody");
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/")));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  EXPECT_EQ(request.StatusCode(), 0);
}

TEST(HttpAnswer, ServerThatNeverAnswersTimesOut) {
  ScriptedServer server(ScriptedServer::Mode::kSilent);
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/")));
  // The request itself gives up after the 300 ms read time-out; the 5000 here only keeps the test
  // from waiting for ever.
  ASSERT_TRUE(WaitForRequest(request, 5000));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  EXPECT_NE(request.LastError().find("Error receiving data"), std::string::npos);
}

TEST(HttpAnswer, AnswerFarOverTheCapFails) {
  ScriptedServer server(ScriptedServer::Mode::kFlood);
  ZGHttpLimits limits = QuickLimits();
  // The cap is 65536 bytes. After the failure the body kept may be at most that long, and the
  // error text has to mention the limit.
  limits.maxBodyBytes = 64 * 1024;
  ZGHttpRequest request(8080, limits);
  ASSERT_TRUE(request.Get(Url(server, "/")));
  ASSERT_TRUE(WaitForRequest(request, 5000));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  EXPECT_LE(request.BodyText().size(), limits.maxBodyBytes);
  EXPECT_NE(request.LastError().find("limit"), std::string::npos);
}

TEST(HttpAnswer, DeclaredLengthOverTheCapFailsAtTheHeader) {
  ScriptedServer server(ScriptedServer::Mode::kAnswer,
                        "HTTP/1.0 200 OK\r\nContent-Length: 900000000\r\n\r\nxx");
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/")));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
}

// The worker stops reading once about 1000 bytes wait untaken, and TakeBody, which empties the
// buffer, lets it go on. With 3000 bytes to come and at most 1128 held at a time, the body needs
// at least three takes; if a take didn't wake the worker, the request would never finish.
TEST(HttpAnswer, PausedWorkerGoesOnWhenTheReaderTakesTheBody) {
  const std::string body(3000, 'b');
  ScriptedServer server(ScriptedServer::Mode::kAnswer, "HTTP/1.0 200 OK\r\n\r\n" + body);
  ZGHttpLimits limits = QuickLimits();
  limits.pauseLimit = 1000;
  ZGHttpRequest request(8080, limits);
  ASSERT_TRUE(request.Get(Url(server, "/")));
  std::string taken;
  for (int i = 0; i < 400 && request.IsRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(request.BodyText().size(), limits.pauseLimit + 128);
    taken += request.TakeBody();
  }
  // Bytes can arrive between the last take in the loop and the end of the request, so one more
  // take is needed after it has stopped running.
  taken += request.TakeBody();
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kIdle) << request.LastError();
  EXPECT_EQ(taken, body);
}

TEST(HttpAnswer, AbortStopsARunningRequest) {
  ScriptedServer server(ScriptedServer::Mode::kSilent);
  ZGHttpLimits limits = QuickLimits();
  // With a read time-out of a minute, an end within the one second polled below can only come from
  // Abort.
  limits.readTimeoutMs = 60000;
  ZGHttpRequest request(8080, limits);
  ASSERT_TRUE(request.Get(Url(server, "/")));
  // Gives the request time to connect and to be waiting for the silent server, so that Abort meets
  // it in the middle of a read.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  request.Abort();
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kAborted);
  // Abort sets the state at once but doesn't wait for the worker, whose end is seen later through
  // HasEnded.
  for (int i = 0; i < 200 && !request.HasEnded(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(request.HasEnded());
  EXPECT_FALSE(request.IsDone());
}

TEST(HttpAnswer, RefusedConnectionFails) {
  // The port is borrowed from a server that is destroyed at the end of the inner block, which
  // leaves a number on which nothing is expected to listen.
  uint16_t port;
  {
    ScriptedServer closed(ScriptedServer::Mode::kAnswer, "");
    port = closed.Port();
    // Connect once so the server thread ends.
    ZGHttpRequest poke(port, QuickLimits());
    // This URL names no port, so the one given to the constructor is used.
    poke.Get("127.0.0.1/");
    WaitForRequest(poke);
  }
  ZGHttpRequest request(port, QuickLimits());
  ASSERT_TRUE(request.Get("127.0.0.1/"));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  EXPECT_NE(request.LastError().find("Error connecting to server"), std::string::npos);
}

}  // namespace

namespace {

TEST(HttpAnswer, BytesArePostedWholeWithTheirTypeAndNothingAfter) {
  // A file's bytes: line breaks, zero bytes and every other byte, over many packets.
  std::string bytes;
  // Since 7 and 256 have no common factor, each run of 256 bytes holds every byte value once,
  // zero, carriage return and line feed among them. Code that treated the body as text would cut
  // or change it.
  for (int i = 0; i < 100000; ++i) bytes += static_cast<char>((i * 7) & 0xFF);
  // The body ends in the same four bytes that end a header, and they have to arrive as part of the
  // body.
  bytes += "\r\n\r\n";
  httptest::LoopbackHttpServer server(
      [](const httptest::LoopbackRequest&) { return httptest::Answer(202, "ok\n"); });
  ZGHttpRequest request(8080, QuickLimits());
  // A content type with a line break in it would add a header, so it is refused before anything is
  // sent. The server counting exactly one request further down confirms that.
  EXPECT_FALSE(request.PostBytes(server.Address() + "/scores", bytes, "a\r\nX: y"));
  ASSERT_TRUE(request.PostBytes(server.Address() + "/scores", bytes, "application/octet-stream"));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_TRUE(request.IsDone()) << request.LastError();
  EXPECT_EQ(request.StatusCode(), 202);
  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].target, "/scores");
  EXPECT_NE(received[0].head.find("\r\nContent-Type: application/octet-stream"), std::string::npos);
  EXPECT_EQ(received[0].body, bytes);
  // Unlike BuildGetText and BuildPostText, these two add no cache headers and no extra line breaks
  // at the end. The posted text stops right after "ab", as its length of 2 says.
  EXPECT_EQ(ZGHttpRequest::BuildPlainGetText("h", 8080, "/scores?set=S"),
            "GET /scores?set=S HTTP/1.0\r\nHost: h:8080\r\n\r\n");
  EXPECT_EQ(ZGHttpRequest::BuildBytesPostText("h", 80, "/p", "ab", "t/x"),
            "POST /p HTTP/1.0\r\nHost: h\r\nContent-Type: t/x\r\nContent-Length: 2\r\n\r\nab");
}

TEST(HttpAnswer, ABodyTakenWhileTheHeaderArrivesHoldsTheBodyAlone) {
  // A slow server: the header comes a few bytes at a time while the reader keeps taking.
  const std::string body = "world Sandbox\n1\t40\t1\tAda Lovelace\t" + std::string(64, 'a') + "\n";
  httptest::LoopbackHttpServer server(
      [&](const httptest::LoopbackRequest&) { return httptest::Answer(200, body); }, 3);
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.GetPlain(server.Address() + "/scores?set=Sandbox"));
  std::string taken;
  // Takes start before the header is complete. If header bytes were ever visible as body, one of
  // these early takes would carry them off and the joined text would no longer equal the body. The
  // loop sleeps for at least two seconds in all before it gives up.
  for (int i = 0; i < 20000 && request.IsRunning(); ++i) {
    taken += request.TakeBody();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  taken += request.TakeBody();
  EXPECT_TRUE(request.IsDone()) << request.LastError();
  EXPECT_EQ(taken, body);
  ASSERT_EQ(server.Requests().size(), 1u);
  // The head that the server records stops before the blank line, so the expected text has no line
  // break at its end.
  EXPECT_EQ(server.Requests()[0].head,
            "GET /scores?set=Sandbox HTTP/1.0\r\nHost: " + server.Address());
}

}  // namespace
