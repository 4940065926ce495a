// The HTTP client: request texts, URL splitting and the strict answer header, then whole
// exchanges with a small scripted TCP server on the loopback address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net/ZGHttpHeader.h"
#include "net/ZGHttpRequest.h"
#include "support/MasterProcess.h"

namespace {

using mastertest::WaitForRequest;

TEST(HttpRequest, UrlWithoutSlashAsksForTheRoot) {
  std::string host, path;
  ASSERT_TRUE(ZGHttpRequest::SplitUrl("master.example", host, path));
  EXPECT_EQ(host, "master.example");
  EXPECT_EQ(path, "/");
  // A port stays part of the host and a query stays part of the path. A text that starts with a
  // slash leaves no host, so it is refused.
  ASSERT_TRUE(ZGHttpRequest::SplitUrl("10.0.0.1:8080/cgi-bin/x.pl?a=1", host, path));
  EXPECT_EQ(host, "10.0.0.1:8080");
  EXPECT_EQ(path, "/cgi-bin/x.pl?a=1");
  EXPECT_FALSE(ZGHttpRequest::SplitUrl("/only/a/path", host, path));
}

TEST(HttpRequest, RequestTextsCarryAHostHeader) {
  EXPECT_EQ(ZGHttpRequest::BuildGetText("m.example", 8080, "/cgi-bin/cvserverlist.pl"),
            "GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\nHost: m.example:8080\r\n"
            "Content-type: text\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n\r\n\r\n\r\n");
  // The Host header names the port only when it is not 80: 8080 above gives "m.example:8080",
  // while 80 gives plain "m.example". The Content-length of 7 counts "a=1&b=2" and leaves out the
  // line break sent after it.
  EXPECT_EQ(ZGHttpRequest::BuildPostText("m.example", 80, "/p", "a=1&b=2"),
            "POST /p HTTP/1.0\r\nHost: m.example\r\n"
            "Content-type: application/x-www-form-urlencoded\r\nPragma: no-cache\r\n"
            "Cache-Control: no-cache\r\nContent-length: 7\r\n\r\na=1&b=2\r\n");
}

TEST(HttpRequest, RefusesUrlsThatWouldBreakTheRequestLine) {
  ZGHttpRequest request;
  // A blank in the path would end it early in the request line, and a line break would let the url
  // add a header of its own. Ports 0 and 99999 lie outside 1 to 65535. A refusal shows only in the
  // return value: the state stays idle and not failed.
  EXPECT_FALSE(request.Get("host/a b"));
  EXPECT_FALSE(request.Get("host/a\r\nX: y"));
  EXPECT_FALSE(request.Get("host:0/"));
  EXPECT_FALSE(request.Get("host:99999/"));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kIdle);
}

// Status and length are compared only for headers that must be accepted, so the refused rows just
// hold zeros. A length of -1 means the header gave none, which is different from a body of 0
// bytes.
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
  if (!c.ok) return;
  EXPECT_EQ(info.statusCode, c.status);
  EXPECT_EQ(info.contentLength, c.length);
}

// Two equal lengths pass, but two different ones fail, because the end of the body would then be
// in doubt. The huge length lies beyond the int64_t maximum of about 9.2e18 and must be refused,
// not wrapped. A header whose name merely ends in Content-Length must not count as one.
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

// A one-shot TCP server on 127.0.0.1: reads the request, then plays its script.
class ScriptedServer {
 public:
  // kAnswer sends its text once and closes, kSilent holds the connection open without a word until
  // the destructor runs, and kFlood sends body data until it is stopped or the client hangs up.
  enum class Mode { kAnswer, kSilent, kFlood };

  ScriptedServer(Mode mode, std::string answer = "") : mode_(mode), answer_(std::move(answer)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one, and getsockname reads it
    // back for Port().
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 4);
    // Started last, when the socket already listens and the port is known. A client may connect as
    // soon as the constructor returns, even before the thread reaches accept, because the system
    // queues the connection.
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters. The flag ends the silent and flood loops, and the shutdown wakes a thread
  // still blocked in accept. The socket is closed only after the join, so the thread cannot touch
  // a descriptor number that has since been given to something else.
  ~ScriptedServer() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  uint16_t Port() const { return port_; }
  // The string has no lock and is filled by the server thread. Read it only after the request has
  // ended: the answer is sent after the reading loop, so by then the text no longer changes.
  std::string Received() const { return received_; }
  size_t Sent() const { return sent_; }

 private:
  void Serve() {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    // Each recv waits at most 200000 microseconds, or 200 ms. A client that falls quiet before its
    // header is complete thus cannot hold up the thread, and with it the join in the destructor;
    // the script is then played anyway.
    timeval wait{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[4096];
    // The search covers all the text received so far, because the blank line may be split between
    // two recv calls.
    while (received_.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received_.append(buffer, static_cast<size_t>(got));
    }
    if (mode_ == Mode::kAnswer) {
      // Without MSG_NOSIGNAL, sending to a client that has already closed would raise SIGPIPE and
      // end the whole test program. With it, send just returns an error, which is also what ends
      // the flood loop.
      send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    } else if (mode_ == Mode::kFlood) {
      const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
      send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      const std::string chunk(64 * 1024, 'x');
      while (!stop_) {
        const ssize_t put = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (put <= 0) break;
        sent_ += static_cast<size_t>(put);
      }
    } else {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // For an answer without Content-Length, this close is what tells the client that the body is
    // complete.
    close(fd);
  }

  Mode mode_;
  std::string answer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> sent_{0};
  std::string received_;
  std::thread thread_;
};

ZGHttpLimits QuickLimits() {
  ZGHttpLimits limits;
  limits.connectTimeoutMs = 1000;
  limits.readTimeoutMs = 300;
  return limits;
}

std::string Url(const ScriptedServer& server, const std::string& path) {
  return "127.0.0.1:" + std::to_string(server.Port()) + path;
}

TEST(HttpAnswer, WithoutContentLengthIsDoneWhenTheServerCloses) {
  ScriptedServer server(ScriptedServer::Mode::kAnswer,
                        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nsuccess,0,\n");
  // The 8080 serves only urls that name no port. Url() puts the scripted server's own port in, so
  // it plays no part here.
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/cgi-bin/cvserverlist.pl")));
  ASSERT_TRUE(WaitForRequest(request));
  // A finished request goes back to kIdle, the state of one that was never started, so the state
  // alone does not prove success and IsDone is checked too.
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kIdle) << request.LastError();
  EXPECT_TRUE(request.IsDone());
  EXPECT_TRUE(request.HasEnded());
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.ContentLength(), -1);
  EXPECT_EQ(request.BodyText(), "success,0,\n");
  EXPECT_NE(server.Received().find("Host: 127.0.0.1:"), std::string::npos);
}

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

TEST(HttpAnswer, AnswerCutShortFails) {
  // The server closes after 11 of the 50 declared bytes. With a length given, an early close is a
  // failure, while without one it is the normal end of the body.
  ScriptedServer server(ScriptedServer::Mode::kAnswer,
                        "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nonly a part");
  ZGHttpRequest request(8080, QuickLimits());
  ASSERT_TRUE(request.Get(Url(server, "/")));
  ASSERT_TRUE(WaitForRequest(request));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  EXPECT_FALSE(request.IsDone());
}

TEST(HttpAnswer, MalformedStatusLineFails) {
  // The code holds two letters O in place of zeros, so the header is refused and the status stays
  // 0.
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
  ASSERT_TRUE(WaitForRequest(request, 5000));
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kFailed);
  EXPECT_NE(request.LastError().find("Error receiving data"), std::string::npos);
}

TEST(HttpAnswer, AnswerFarOverTheCapFails) {
  ScriptedServer server(ScriptedServer::Mode::kFlood);
  ZGHttpLimits limits = QuickLimits();
  // The flood declares no length, so the cap can only be noticed while data comes in. One chunk of
  // the server is exactly as large as the cap, and what is kept of the body must not grow past it.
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

TEST(HttpAnswer, PausedWorkerGoesOnWhenTheReaderTakesTheBody) {
  const std::string body(3000, 'b');
  ScriptedServer server(ScriptedServer::Mode::kAnswer, "HTTP/1.0 200 OK\r\n\r\n" + body);
  ZGHttpLimits limits = QuickLimits();
  // The body is three times this limit, so the worker cannot finish unless the loop below keeps
  // taking what has piled up.
  limits.pauseLimit = 1000;
  ZGHttpRequest request(8080, limits);
  ASSERT_TRUE(request.Get(Url(server, "/")));
  std::string taken;
  for (int i = 0; i < 400 && request.IsRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(request.BodyText().size(), limits.pauseLimit + 128);
    taken += request.TakeBody();
  }
  // The worker may add its last bytes and end after the final TakeBody in the loop, so the rest is
  // fetched once more before the comparison.
  taken += request.TakeBody();
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kIdle) << request.LastError();
  EXPECT_EQ(taken, body);
}

TEST(HttpAnswer, AbortStopsARunningRequest) {
  ScriptedServer server(ScriptedServer::Mode::kSilent);
  ZGHttpLimits limits = QuickLimits();
  // A minute is far longer than the test runs, so the end of the request has to come from Abort
  // and not from a read timeout.
  limits.readTimeoutMs = 60000;
  ZGHttpRequest request(8080, limits);
  ASSERT_TRUE(request.Get(Url(server, "/")));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  request.Abort();
  EXPECT_EQ(request.GetState(), ZGHttpRequest::kAborted);
  // Abort changes the state at once, but the worker ends a little later. The loop gives it up to
  // 200 times 5 ms, or one second.
  for (int i = 0; i < 200 && !request.HasEnded(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(request.HasEnded());
  EXPECT_FALSE(request.IsDone());
}

TEST(HttpAnswer, RefusedConnectionFails) {
  uint16_t port;
  {
    // Borrows a port that the system has just handed out. Leaving the block closes the listener,
    // so nobody should be listening there when the second request connects.
    ScriptedServer closed(ScriptedServer::Mode::kAnswer, "");
    port = closed.Port();
    // Connect once so the server thread ends.
    ZGHttpRequest poke(port, QuickLimits());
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
