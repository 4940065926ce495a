// The score service in process, over the game's own data folder and a real SQLite file: a
// game recorded through the engine is verified and listed; the same game under another
// file name counts once; names reach the text and the page safely; the limits of the
// service (rate per address, queue, game time, processor time, body size) each answer as
// the game expects.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CVAutoplayData.h"
#include "MasterPage.h"
#include "ScorePage.h"
#include "ScoreService.h"
#include "ScoreStore.h"
#include "gameplay/BoardFixtures.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/ReplayRecorder.h"

namespace {

constexpr const char* kData = CORVENT_BINARY_DIR "/data";

// A game on "Sandbox" whose paddle waits in a corner: every ball is lost, and the game is
// over within a minute of play.
CVReplay RecordLostGame() {
  CVAutoplayData data;
  std::string error;
  EXPECT_TRUE(data.Mount(kData, error)) << error;
  const int32_t index = data.PrepareSet("Sandbox", error);
  EXPECT_GE(index, 0) << error;
  // A function that returns a value cannot use ASSERT, so it leaves by hand before the negative
  // index is used below.
  if (index < 0) return {};
  CVGameSession session;
  session.options.selectedBoardSet = index;
  session.players.resize(1);
  session.players[0].name = "Ann";
  ZGRandom random;
  // The same 3 goes to BeginNewGame, and RecordFrame gets the same 10.0f as Step. Keep these pairs
  // equal: the service plays the game again from what was recorded.
  random.Seed(3);
  CVGameplay game(session, data.Sets(), random, data.Devices());
  game.SetPointerConfined(true);
  CVReplayRecorder recorder;
  recorder.BeginNewGame(session, *data.Sets()[static_cast<size_t>(index)], 3, true, 0);
  EXPECT_TRUE(game.NewGame(false));
  int r = 0;
  // Step gives -1 when the game is over; the frame limit keeps a game that does not end from
  // hanging the test. Input is set and recorded before the Step that uses it.
  for (int frame = 0; frame < 100000 && r != -1; ++frame) {
    game.SetMouse(0, 240);
    if (frame % 100 == 0) game.Click();
    recorder.RecordFrame(game, 10.0f);
    r = game.Step(10.0f);
  }
  EXPECT_EQ(r, -1);
  recorder.Finish(game);
  return recorder.Replay();
}

std::string Body(const CVReplay& replay) {
  const std::vector<uint8_t> bytes = EncodeReplay(replay);
  return {bytes.begin(), bytes.end()};
}

class ScoreServiceTest : public ::testing::Test {
 protected:
  // Playing a game through takes time, so one recording serves a whole suite; ScoreServiceLimit
  // inherits this and makes its own. Tests that need a different replay change a copy.
  static void SetUpTestSuite() { lost_ = new CVReplay(RecordLostGame()); }
  static void TearDownTestSuite() { delete lost_; }

  // With start false no worker runs, so submissions stay in the queue and the direct answers can
  // be tested alone. The service reads its milliseconds from nowMs_, which a test moves forward by
  // hand, while the other clock is fixed.
  void Open(ScoreServiceLimits limits, bool start = true) {
    std::string error;
    ASSERT_TRUE(store_.Open((folder_.Path() / "master.db").string(), error)) << error;
    service_ = std::make_unique<ScoreService>(
        store_, limits, [this](const std::string& line) { log_ += line + "\n"; },
        [this] { return nowMs_; }, [] { return int64_t{1700000000}; });
    if (start) {
      ASSERT_TRUE(service_->Start({kData}, error)) << error;
    }
  }
  // The result once it is known (every wait bounded).
  std::string ResultOf(const std::string& id) {
    // Up to 6000 tries 5 ms apart, about 30 s of real time and not of nowMs_. Giving up returns a
    // text that fails the caller's comparison.
    for (int waited = 0; waited < 30000; waited += 5) {
      const ScoreReply r = service_->Result(id);
      if (r.text.rfind("pending", 0) != 0) return r.text;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "still pending";
  }
  // The id is the 64 characters after the first 7 of a 202 reply; substr throws on a text shorter
  // than 7.
  static std::string Id(const ScoreReply& queued) { return queued.text.substr(7, 64); }
  std::string Table() { return *service_->Table("Sandbox", lost_->segments[0].setHash); }

  static CVReplay* lost_;
  fixtures::TempFolder folder_;
  ScoreStore store_;
  std::unique_ptr<ScoreService> service_;
  std::string log_;
  int64_t nowMs_ = 1000;
};

CVReplay* ScoreServiceTest::lost_ = nullptr;

TEST_F(ScoreServiceTest, TheSameGameUnderAnotherFileNameCountsOnce) {
  Open({});
  ASSERT_TRUE(lost_->result.has_value());
  const ScoreReply first = service_->Submit(Body(*lost_), "127.0.0.1");
  ASSERT_EQ(first.status, 202) << first.text;
  EXPECT_EQ(ResultOf(Id(first)), "accepted\nrank 1\nof 1\n") << log_;
  // Only fields outside the play itself change, which is enough for a new body and a new id. The
  // second result is again rank 1 of 1, not of 2.
  CVReplay renamed = *lost_;
  renamed.fileName = "20270101-120000-00.cvr";
  renamed.recordedAt = 12345;
  const ScoreReply second = service_->Submit(Body(renamed), "127.0.0.2");
  ASSERT_EQ(second.status, 202) << second.text;
  ASSERT_NE(Id(second), Id(first));
  EXPECT_EQ(ResultOf(Id(second)), "accepted\nrank 1\nof 1\n") << log_;
  EXPECT_NE(log_.find("counted once"), std::string::npos) << log_;
  const std::string table = Table();
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << table;
}

TEST_F(ScoreServiceTest, TheNameGoesToTheTextAsOneLineAndToThePageAsText) {
  Open({});
  CVReplay named = *lost_;
  named.result->name = "<b>Ann</b>\tthe\nfirst \x80";
  const ScoreReply queued = service_->Submit(Body(named), "127.0.0.1");
  ASSERT_EQ(queued.status, 202);
  ASSERT_EQ(ResultOf(Id(queued)), "accepted\nrank 1\nof 1\n") << log_;
  // Tabs separate columns and line ends separate rows, so both become blanks in the name. The byte
  // 80 is read as Windows-1252, the euro sign: E2 82 AC in this UTF-8 text, character number 8364
  // on the page.
  const std::string line = "1\t" + std::to_string(named.result->score) + "\t1\t<b>Ann</b> the " +
                           "first \xE2\x82\xAC\t" + Id(queued) + "\n";
  EXPECT_EQ(Table(), "world Sandbox\n" + line);
  const std::string page = *service_->PageSection();
  EXPECT_NE(page.find("&lt;b&gt;Ann&lt;/b&gt; the first &#8364;"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("href=\"/scores/replay?id=" + Id(queued) + "\""), std::string::npos);
  EXPECT_EQ(*service_->Replay(Id(queued)), Body(named));
}

TEST_F(ScoreServiceTest, AnAddressSendsAtMostItsShareAMinute) {
  ScoreServiceLimits limits;
  limits.submissionsPerMinute = 2;
  Open(limits, false);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(service_->Submit("x", "127.0.0.1").status, 400);
  // "x" is no replay, but its 400 still uses up a place. At 2 a minute one place returns after 30
  // s: once the clock has moved 30000 ms, one request gets through and the next gets 429.
  EXPECT_EQ(service_->Submit("x", "127.0.0.1").text, "busy 30\n");
  EXPECT_EQ(service_->Submit("x", "127.0.0.2").status, 400) << "another address";
  nowMs_ += 30000;
  EXPECT_EQ(service_->Submit("x", "127.0.0.1").status, 400);
  EXPECT_EQ(service_->Submit("x", "127.0.0.1").status, 429);
}

TEST_F(ScoreServiceTest, AFullQueueAnswersBusyAndKeepsWhatItHas) {
  ScoreServiceLimits limits;
  limits.queue = 1;
  Open(limits, false);  // no worker takes anything
  const ScoreReply first = service_->Submit(Body(*lost_), "127.0.0.1");
  EXPECT_EQ(first.status, 202);
  CVReplay other = *lost_;
  other.fileName = "other.cvr";
  const ScoreReply full = service_->Submit(Body(other), "127.0.0.1");
  EXPECT_EQ(full.status, 503);
  EXPECT_EQ(full.text.rfind("busy ", 0), 0u) << full.text;
  EXPECT_EQ(service_->Result(Id(first)).text.rfind("pending\nwait ", 0), 0u);
  // A body already in the queue is answered with its state although the queue is full, and takes
  // no second place.
  EXPECT_EQ(service_->Submit(Body(*lost_), "127.0.0.1").text.rfind("pending", 0), 0u);
  EXPECT_EQ(service_->Pending(), 1u);
}

struct LimitCase {
  const char* name;
  ScoreServiceLimits limits;
  int status;
  const char* says;
};

// ScoreServiceTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScoreServiceLimit : public ScoreServiceTest,
                          public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ScoreServiceLimit, RefusesWithItsReason) {
  Open(GetParam().limits);
  const ScoreReply reply = service_->Submit(Body(*lost_), "127.0.0.1");
  ASSERT_EQ(reply.status, GetParam().status) << reply.text;
  const std::string text = reply.status == 202 ? ResultOf(Id(reply)) : reply.text;
  EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
  EXPECT_EQ(Table(), "world Sandbox\n");
}

ScoreServiceLimits With(void (*change)(ScoreServiceLimits&)) {
  ScoreServiceLimits limits;
  change(limits);
  return limits;
}

// The recorded game exceeds a limit of 0, so both play limits refuse without a long replay. They
// show only once the worker plays it, after a 202; the size is known at Submit, which answers 413.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreServiceLimit,
    ::testing::Values(
        LimitCase{"GameTime", With([](ScoreServiceLimits& l) { l.play.gameMinutes = 0; }), 202,
                  "refused\nreason The game lasts longer than the 0 minutes"},
        LimitCase{"ProcessorTime", With([](ScoreServiceLimits& l) { l.play.cpuSeconds = 0; }), 202,
                  "refused\nreason Playing the replay took longer than the 0 s"},
        LimitCase{"BodySize", With([](ScoreServiceLimits& l) { l.maxBodyBytes = 100; }), 413,
                  "refused too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// 80 and 9F map to code points above 255; E9 keeps its own value, 233.
TEST(ScorePage, HighBytesAreTheirWindows1252Characters) {
  EXPECT_EQ(HtmlEscape("\x80\x9F\xE9<"), "&#8364;&#376;&#233;&lt;");
}

}  // namespace
