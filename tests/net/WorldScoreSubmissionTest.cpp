// A finished game's way to a world table, against a score server on the loopback address
// that answers as the test says: queued and verified, known already, refused, busy, gone,
// unreadable, never decided; and the server address the "Score Server" setting gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/WorldScoreServer.h"
#include "net/WorldScoreSubmission.h"
#include "support/LoopbackHttpServer.h"

namespace {

using httptest::Answer;
using httptest::LoopbackHttpServer;
using httptest::LoopbackRequest;

// 60 letters and 4 digits make the 64 characters of an id.
const std::string kId = std::string(60, 'c') + "0123";

// Shortens the connect and read limits to one second so that a server that falls silent cannot
// hold up the test for long; the other limits keep their defaults.
ZGHttpLimits Quick() {
  ZGHttpLimits limits;
  limits.connectTimeoutMs = 1000;
  limits.readTimeoutMs = 1000;
  return limits;
}

// Pumps with a second of game time a frame (the server's waits pass at once) until done.
void PumpUntilDone(WorldScoreSubmission& submission) {
  // The count is a bound against hanging: 20000 rounds of at least 0.5 ms are at least 10 s. The
  // sleep gives the socket exchange real time, which the game time passed to Pump does not.
  for (int i = 0; i < 20000 && !submission.IsDone(); ++i) {
    submission.Pump(1000.0f);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

WorldScoreServer At(const LoopbackHttpServer& server) {
  WorldScoreServer at;
  // ASSERT cannot be used in a function that returns a value, so a bad address is noted as a
  // failure and the function goes on.
  EXPECT_TRUE(ParseWorldScoreServer(server.Address(), 80, at));
  return at;
}

// One conversation with the server. The list of answers must not be empty, since the handler takes
// its size less one as the last index.
struct Exchange {
  const char* name;
  // The answers to the requests, one after the other (the last one again for any more).
  std::vector<std::string> answers;
  std::string told;
  // The exact number of requests, with repeated sends and questions included.
  size_t requests;
};

class WorldScoreLoopback : public testing::TestWithParam<Exchange> {};

TEST_P(WorldScoreLoopback, TheGameIsSentAndItsResultFollowed) {
  const Exchange& c = GetParam();
  // Declared before the server, so it is destroyed after the server whose handler refers to it.
  size_t next = 0;
  LoopbackHttpServer server([&](const LoopbackRequest&) {
    // Stops at the last answer: with two answers, the third request gets index 1 again. The
    // endless cases depend on this.
    const std::string& answer = c.answers[std::min(next, c.answers.size() - 1)];
    ++next;
    return answer;
  });
  // The length is given because the data has a zero byte inside; the 24th byte is the literal's
  // own closing zero. The empty line in it must arrive as part of the body too.
  const std::string replay("CVRP\0\x02 replay bytes\r\n\r\n", 24);
  WorldScoreSubmission submission(At(server), replay, Quick());
  EXPECT_EQ(submission.Text(), "Sending this game to the score server ...");
  PumpUntilDone(submission);
  // The pump loop may also have ended at its bound, which would make the text below meaningless.
  ASSERT_TRUE(submission.IsDone());
  EXPECT_EQ(submission.Text(), c.told);
  const std::vector<LoopbackRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), c.requests);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/scores");
  EXPECT_EQ(requests[0].body, replay);
  EXPECT_NE(requests[0].head.find("Content-Type: application/octet-stream"), std::string::npos);
  for (size_t i = 1; i < requests.size(); ++i) {
    // Later requests may also be the game sent again after a busy answer; the id belongs to the
    // questions alone.
    if (requests[i].method == "GET") {
      EXPECT_EQ(requests[i].target, "/scores/result?id=" + kId);
    }
  }
}

// Built from kId, so it has to stay below it: such objects in one file are initialised in the
// order they are written.
const std::string kQueued = Answer(202, "queued " + kId + "\nwait 2\n");
const std::string kPending = Answer(200, "pending\nwait 1\n");
const std::string kAccepted = Answer(200, "accepted\nrank 3\nof 120\n");

// In "BusyThenQueued" the game is sent three times (429, 503, queued) and asked about once, making
// 4 requests. "BusyForGood" is the first send plus the permitted retries, "NeverDecided" one send
// plus the permitted questions. "CutAnswer" promises 90 bytes and delivers 17, which counts as a
// server not reached, whereas a complete but oversized answer counts as unreadable.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldScoreLoopback,
    testing::Values(
        Exchange{"QueuedPendingAccepted",
                 {kQueued, kPending, kPending, kAccepted},
                 "World rank 3 of 120",
                 4},
        Exchange{"KnownAlready", {kAccepted}, "World rank 3 of 120", 1},
        Exchange{"VerifiedAndRefused",
                 {kQueued, Answer(200, "refused\nreason the score is not the replay's\n")},
                 "Refused by the score server: the score is not the replay's",
                 2},
        Exchange{"NoReadableReplay",
                 {Answer(400, "refused not a replay\n")},
                 "Refused by the score server: not a replay",
                 1},
        Exchange{"TooLarge",
                 {Answer(413, "refused too large\n")},
                 "Refused by the score server: too large",
                 1},
        Exchange{"BusyThenQueued",
                 {Answer(429, "busy 5\n"), Answer(503, "busy 1\n"), kQueued, kAccepted},
                 "World rank 3 of 120",
                 4},
        Exchange{"BusyForGood",
                 {Answer(503, "busy 5\n")},
                 "The score server is busy: this game was not sent",
                 WorldScoreSubmission::kMaxBusyRetries + 1},
        Exchange{"LostTheId", {kQueued, Answer(404, "")}, "The score server has lost this game", 2},
        Exchange{
            "WrongStatus", {Answer(500, "oops\n")}, "The score server's answer cannot be read", 1},
        Exchange{"CutAnswer",
                 {"HTTP/1.0 202 X\r\nContent-Length: 90\r\n\r\nqueued " + kId.substr(0, 10)},
                 "The score server cannot be reached",
                 1},
        Exchange{"Garbage",
                 {"\x16\x03\x01 not http at all\r\n\r\n"},
                 "The score server cannot be reached",
                 1},
        Exchange{"OversizedAnswer",
                 {Answer(202, std::string(2 * kMaxWorldAnswerBytes, 'q') + "\n")},
                 "The score server's answer cannot be read",
                 1},
        Exchange{"ResultGarbage",
                 {kQueued, Answer(200, "<html>busy</html>\n")},
                 "The score server's answer cannot be read",
                 2},
        Exchange{"NeverDecided",
                 {kQueued, kPending},
                 "The score server has not verified this game yet",
                 1 + WorldScoreSubmission::kMaxResultAsks}),
    [](const testing::TestParamInfo<Exchange>& info) { return std::string(info.param.name); });

// The game time waited before each request after the first, with the server answering
// `pending` (its wait) every time.
std::vector<float> WaitsBeforeEachAsk(const std::string& pending, size_t asks) {
  LoopbackHttpServer server([&](const LoopbackRequest& r) {
    return r.method == "POST" ? Answer(202, "queued " + kId + "\nwait 2\n") : pending;
  });
  WorldScoreSubmission submission(At(server), "replay", Quick());
  std::vector<float> waits;
  float waited = 0;
  for (int i = 0; i < 200000 && waits.size() < asks && !submission.IsDone(); ++i) {
    // Read before Pump, because Pump may change the stage and the step from waiting to asking has
    // to be noticed.
    const bool waiting = submission.GetStage() == WorldScoreSubmission::Stage::kWaiting;
    // Game time passes only while the submission waits, in steps of 500 ms. During an exchange it
    // stands still, so the recorded waits do not depend on the speed of the machine.
    submission.Pump(waiting ? 500.0f : 0.0f);
    if (waiting) waited += 500.0f;
    // This pump ended the wait: its sum is noted and the next starts from 0.
    if (waiting && submission.GetStage() == WorldScoreSubmission::Stage::kAsking) {
      waits.push_back(waited);
      waited = 0;
    }
    if (!waiting) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return waits;
}

TEST(WorldScoreLoopbackWaits, APendingResultIsAskedForLessAndLessOften) {
  // The first 2000 comes from the queued answer's "wait 2". After that the server's 1 s doubles
  // with each pending answer up to 32 s; the next would be 64 s and is held at 60. The second
  // check shows that this ceiling does not shorten a wait of 90 s named by the server.
  EXPECT_EQ(WaitsBeforeEachAsk(Answer(200, "pending\nwait 1\n"), 10),
            (std::vector<float>{2000, 1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
  // A longer wait the server names is kept.
  EXPECT_EQ(WaitsBeforeEachAsk(Answer(200, "pending\nwait 90\n"), 3),
            (std::vector<float>{2000, 90000, 90000}));
}

TEST(WorldScoreServerUnreachable, IsTold) {
  // A port nobody listens on: the connection is refused at once.
  uint16_t port = 0;
  {
    LoopbackHttpServer closed([](const LoopbackRequest&) { return std::string(); });
    // Read while the server lives. The end of the block then closes it, leaving a port number that
    // was free a moment ago.
    port = closed.Port();
  }
  WorldScoreServer at;
  ASSERT_TRUE(ParseWorldScoreServer("127.0.0.1", port, at));
  WorldScoreSubmission submission(at, "replay", Quick());
  PumpUntilDone(submission);
  EXPECT_EQ(submission.Text(), "The score server cannot be reached");
}

// port is the one handed in beside the text, used when the text names none. host and expectedPort
// are compared for accepted addresses alone.
struct AddressCase {
  const char* text;
  int32_t port;
  bool ok;
  const char* host;
  uint16_t expectedPort;
};

TEST(WorldScoreServerSetting, GivesHostAndPort) {
  // A port in the text wins over the one passed in: "localhost:8080" with 80 gives 8080. Ports run
  // from 1 to 65535, so 0 and 65536 are refused. So are paths, user names, blanks and line ends; a
  // line end in the host could otherwise add a line to the request's head.
  const AddressCase cases[] = {
      {"localhost:8080", 80, true, "localhost", 8080},
      {"scores.example.org", 80, true, "scores.example.org", 80},
      {"scores.example.org", 9000, true, "scores.example.org", 9000},
      {"127.0.0.1:1", 80, true, "127.0.0.1", 1},
      {"", 80, false, "", 0},
      {"host:", 80, false, "", 0},
      {"host:0", 80, false, "", 0},
      {"host:65536", 80, false, "", 0},
      {"host:80:81", 80, false, "", 0},
      {"host/path", 80, false, "", 0},
      {"user@host", 80, false, "", 0},
      {"host name", 80, false, "", 0},
      {"host\r\nX: y", 80, false, "", 0},
      {"http://host", 80, false, "", 0},
  };
  for (const AddressCase& c : cases) {
    // A new object for each case, so an accepted address cannot pass on values left from the one
    // before.
    WorldScoreServer server;
    EXPECT_EQ(ParseWorldScoreServer(c.text, c.port, server), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(server.host, c.host);
      EXPECT_EQ(server.port, c.expectedPort);
    }
  }
}

}  // namespace
