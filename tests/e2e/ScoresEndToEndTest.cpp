// World scores end to end: the real program plays a whole standard game with a fixed seed,
// its replay is posted to a real corvent-master on loopback, which plays it over its own
// copy of the board sets and lists it in the set's world table (text and page); the same
// replay with its claimed score raised, one frame's input changed, cut short or made by
// another version of the game is refused with its reason, and nothing of it is listed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FullGameRun.h"
#include "gameplay/ReplayFormat.h"
#include "support/MasterProcess.h"
#include "support/RawHttpConnection.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;
using mastertest::MasterProcess;
using mastertest::RawHttpConnection;

struct Answer {
  int status = 0;
  std::string body;
};

// One request on its own connection, as the game sends it (from a loopback address).
Answer Request(int port, const std::string& method, const std::string& target,
               const std::string& body = {}, const std::string& from = "127.0.0.1") {
  RawHttpConnection connection(port, from);
  std::string request = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
  if (method == "POST") request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;
  if (!connection.Send(request)) return {};
  const std::string text = connection.ReadUntilClosed(10000);
  Answer answer;
  if (text.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::stoi(text.substr(9, 3));
  const size_t end = text.find("\r\n\r\n");
  if (end != std::string::npos) answer.body = text.substr(end + 4);
  return answer;
}

std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The lowercase hex form the master names submissions by, read from its queued answer.
std::string QueuedId(const Answer& answer) {
  if (answer.body.rfind("queued ", 0) != 0) return {};
  return answer.body.substr(7, 64);
}

class ScoresEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() /
                        ("corvent-e2e-scores-" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_);
    const std::vector<uint8_t> longest = PlayedReplay();
    played_ = new CVReplay;
    if (!DecodeReplay(longest, *played_).ok()) {
      delete played_;
      played_ = nullptr;
    }
  }
  // The game every test of this suite submits: one seed, one build. ctest runs each test in
  // a process of its own, so the first to get here plays it (the slowest part of the suite)
  // and leaves its replay in the temporary folder for the others, under a lock; a rebuilt
  // game or data set plays it again.
  static std::vector<uint8_t> PlayedReplay() {
    std::error_code ec;
    const auto stamp = [&](const fs::path& p) {
      return std::to_string(fs::last_write_time(p, ec).time_since_epoch().count()) + "-" +
             std::to_string(fs::file_size(p, ec));
    };
    const std::string build = CORVENT_BINARY_DIR;
    const fs::path cache =
        fs::temp_directory_path() /
        ("corvent-e2e-scores-replay-" + std::to_string(std::hash<std::string>{}(
                                            build + stamp(build + "/corvent") +
                                            stamp(build + "/data/boards.zga"))) +
         ".cvr");
    const int lock = ::open((cache.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    std::vector<uint8_t> longest;
    if (!ReadWholeFile(cache, longest) || longest.empty()) {
      longest.clear();
      FullGameRun run;
      if (run.Write(*dir_) && run.Play(*dir_) == 0) {
        // The quick quit at the start left a short replay too; the whole game is the longest.
        for (const auto& e : fs::directory_iterator(*dir_ / "Orvane" / "Corvent" / "Replays", ec)) {
          std::vector<uint8_t> bytes;
          if (e.path().extension() == ".cvr" && ReadWholeFile(e.path(), bytes) &&
              bytes.size() > longest.size())
            longest = bytes;
        }
      }
      CVReplay check;
      if (!longest.empty() && DecodeReplay(longest, check).ok()) {
        const fs::path part = cache.string() + ".part-" + std::to_string(::getpid());
        std::ofstream(part, std::ios::binary)
            .write(reinterpret_cast<const char*>(longest.data()),
                   static_cast<std::streamsize>(longest.size()));
        fs::rename(part, cache, ec);
      }
    }
    if (lock >= 0) ::close(lock);  // lets the lock go
    return longest;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
    delete played_;
  }
  void SetUp() override {
    ASSERT_NE(played_, nullptr) << "the real game did not leave a replay";
    work_ = *dir_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(work_);
    master_ = std::make_unique<MasterProcess>(
        work_.string(), (work_ / "master.db").string(),
        std::vector<std::string>{"--score-data", CORVENT_BINARY_DIR "/data", "--score-workers", "2",
                                 "--score-body-bytes", "200000"});
    ASSERT_GT(master_->Port(), 0) << master_->Log();
  }

  // Waits (bounded) until the submission's result is known; the result's text.
  std::string ResultOf(const std::string& id) {
    for (int waited = 0; waited < 30000; waited += 20) {
      const Answer a = Request(master_->Port(), "GET", "/scores/result?id=" + id);
      if (a.body.rfind("pending", 0) != 0) return a.body;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "still pending";
  }
  std::string Table(const CVReplay& replay) {
    return Request(master_->Port(), "GET",
                   "/scores?set=" + UrlPart(replay.segments[0].setTitle) +
                       "&hash=" + replay.segments[0].setHash)
        .body;
  }
  static std::string UrlPart(const std::string& text) {
    std::string out;
    for (char c : text) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
  }

  static fs::path* dir_;
  static CVReplay* played_;
  fs::path work_;
  std::unique_ptr<MasterProcess> master_;
};

fs::path* ScoresEndToEnd::dir_ = nullptr;
CVReplay* ScoresEndToEnd::played_ = nullptr;

TEST_F(ScoresEndToEnd, AGamePlayedInTheGameIsVerifiedAndListed) {
  const CVReplay& replay = *played_;
  ASSERT_TRUE(replay.result.has_value());
  EXPECT_EQ(replay.segments[0].setTitle, "Sandbox");
  const std::string body = Text(EncodeReplay(replay));
  const Answer queued = Request(master_->Port(), "POST", "/scores", body);
  ASSERT_EQ(queued.status, 202) << queued.body;
  const std::string id = QueuedId(queued);
  EXPECT_NE(queued.body.find("\nwait "), std::string::npos) << queued.body;
  EXPECT_EQ(ResultOf(id), "accepted\nrank 1\nof 1\n") << master_->Log();
  // Sent again: the same result at once, and still one entry.
  const Answer again = Request(master_->Port(), "POST", "/scores", body);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, "accepted\nrank 1\nof 1\n");

  const std::string line = "1\t" + std::to_string(replay.result->score) + "\t" +
                           std::to_string(replay.result->boardsReached) + "\t" +
                           replay.result->name + "\t" + id + "\n";
  EXPECT_EQ(Table(replay), "world Sandbox\n" + line);
  // The page lists it with a link to its replay, which is the replay sent.
  const Answer page = Request(master_->Port(), "GET", "/");
  EXPECT_NE(page.body.find("World high scores"), std::string::npos);
  EXPECT_NE(page.body.find("<a href=\"/scores/replay?id=" + id + "\">"), std::string::npos);
  EXPECT_EQ(Request(master_->Port(), "GET", "/scores/replay?id=" + id).body, body);
}

struct RefusalCase {
  const char* name;
  int status;        // of the POST
  const char* says;  // in the reason
};

class ScoresRefusal : public ScoresEndToEnd, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  std::string Changed(const std::string& which) {
    CVReplay r = *played_;
    if (which == "ClaimedScoreRaisedByOne") {
      ++r.result->score;
    } else if (which == "OneFramesInputChanged") {
      // One frame in the middle of the game a millisecond longer (the engine steps whole
      // milliseconds: a tenth more would be the same game).
      CVReplaySegment& s = r.segments.back();
      uint64_t frame = 0;
      const uint64_t middle = s.FrameCount() / 2;
      std::vector<CVReplayRun> runs;
      for (const CVReplayRun& run : s.runs) {
        for (uint64_t i = 0; i < run.count; ++i, ++frame) {
          CVReplayInput in = run.input;
          if (frame == middle) in.milliseconds += 1.0f;
          if (!runs.empty() && runs.back().input == in)
            ++runs.back().count;
          else
            runs.push_back({in, 1});
        }
      }
      s.runs = runs;
    } else if (which == "CutShort") {
      // The last second of play left out.
      CVReplaySegment& s = r.segments.back();
      uint64_t drop = 100;
      while (drop > 0 && !s.runs.empty()) {
        const uint64_t n = std::min(drop, s.runs.back().count);
        s.runs.back().count -= n;
        drop -= n;
        if (s.runs.back().count == 0) s.runs.pop_back();
      }
    } else if (which == "AnotherVersionOfTheGame") {
      r.gameVersion = "0.0.1";
    } else if (which == "AnotherVersionOfTheSet") {
      r.segments[0].setHash = std::string(64, 'a');
    }
    return Text(EncodeReplay(r));
  }
};

TEST_P(ScoresRefusal, IsRefusedWithItsReasonAndNotListed) {
  const Answer posted = Request(master_->Port(), "POST", "/scores", Changed(GetParam().name));
  ASSERT_EQ(posted.status, GetParam().status) << posted.body;
  std::string reason = posted.body;
  if (posted.status == 202) reason = ResultOf(QueuedId(posted));
  EXPECT_EQ(reason.rfind(posted.status == 202 ? "refused\nreason " : "refused ", 0), 0u) << reason;
  EXPECT_NE(reason.find(GetParam().says), std::string::npos) << reason;
  EXPECT_EQ(Table(*played_), "world Sandbox\n");
  // Nothing but a log line.
  EXPECT_NE(master_->Log().find("refused submission"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoresRefusal,
    ::testing::Values(
        RefusalCase{"ClaimedScoreRaisedByOne", 202, "The replay claims a score of"},
        RefusalCase{"OneFramesInputChanged", 202, "departs from the recorded one after"},
        RefusalCase{"CutShort", 202, "ends before its game is over"},
        RefusalCase{"AnotherVersionOfTheGame", 400, "recorded with Corvent 0.0.1; this is Corvent"},
        RefusalCase{"AnotherVersionOfTheSet", 202, "not one this server knows"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoresEndToEnd, WhatIsNoReplayOrTooLargeIsRefusedAtOnce) {
  const Answer junk = Request(master_->Port(), "POST", "/scores", "not a replay");
  EXPECT_EQ(junk.status, 400);
  EXPECT_EQ(junk.body, "refused This is not a Corvent replay.\n");
  const Answer large = Request(master_->Port(), "POST", "/scores", std::string(200001, 'x'));
  EXPECT_EQ(large.status, 413);
  EXPECT_EQ(large.body, "refused too large\n");
  EXPECT_EQ(Request(master_->Port(), "GET", "/scores/result?id=" + std::string(64, 'b')).status,
            404);
  EXPECT_EQ(Request(master_->Port(), "GET", "/scores/replay?id=x").status, 404);
}

TEST_F(ScoresEndToEnd, EachAddressHasItsOwnShareOfSubmissions) {
  MasterProcess master(
      work_.string(), (work_ / "limited.db").string(),
      {"--score-data", CORVENT_BINARY_DIR "/data", "--score-submissions-per-minute", "2"});
  ASSERT_GT(master.Port(), 0) << master.Log();
  // The address is the connection's: a forwarding header changes nothing.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Request(master.Port(), "POST", "/scores", "x", "127.0.0.2").status, 400);
  const Answer busy = Request(master.Port(), "POST", "/scores", "x", "127.0.0.2");
  EXPECT_EQ(busy.status, 429);
  EXPECT_EQ(busy.body.rfind("busy ", 0), 0u) << busy.body;  // and the seconds to wait
  EXPECT_EQ(Request(master.Port(), "POST", "/scores", "x", "127.0.0.3").status, 400);
  RawHttpConnection forwarded(master.Port(), "127.0.0.2");
  ASSERT_TRUE(
      forwarded.Send("POST /scores HTTP/1.0\r\nX-Forwarded-For: 10.1.2.3\r\n"
                     "Content-Length: 1\r\n\r\nx"));
  EXPECT_EQ(forwarded.ReadUntilClosed(10000).rfind("HTTP/1.1 429 ", 0), 0u);
}

}  // namespace
