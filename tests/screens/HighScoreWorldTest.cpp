// The high-score screen's world side against a score server on the loopback address: the
// "World" toggle shows the set's world table, "Watch" on a world row fetches its replay and
// plays it, a finished game goes to the server under the name typed in the name entry and
// its world rank is shown; bad answers and a server that is not there are told.
#include <chrono>
#include <thread>

#include "ScoreScreensFixture.h"
#include "gameplay/ReplayFormat.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "screens/WorldScores.h"
#include "settings/CVSettings.h"
#include "support/LoopbackHttpServer.h"
#include "util/ReadFile.h"

namespace scorescreens {
namespace {

using httptest::Answer;
using httptest::LoopbackHttpServer;
using httptest::LoopbackRequest;

const std::string kHash(64, 'e');
// Both ids are 64 characters long and differ in nearly each place, so a request for the wrong
// row's replay shows in its target.
const std::string kIdA = std::string(63, 'a') + "1";
const std::string kIdB = std::string(63, 'b') + "2";

std::string FixtureReplay() {
  std::vector<uint8_t> bytes;
  ReadWholeFile(std::string(CORVENT_SOURCE_DIR) + "/tests/fixtures/replays/powderkeg-game-over.cvr",
                bytes);
  return std::string(bytes.begin(), bytes.end());
}

// What the server is asked for, and its answers.
struct ServerScript {
  // A title line naming the set, then one tab-separated row per entry: rank, score, boards played,
  // name and id. The first row must thus show Anna with 51230 and 12; the id is what its Watch
  // button asks for.
  std::string table = Answer(200, std::string("world ") + kPlayedTitle + "\n1\t51230\t12\tAnna\t" +
                                      kIdA + "\n2\t40010\t9\tBo\t" + kIdB + "\n");
  std::string replay = Answer(200, FixtureReplay(), "application/octet-stream");
  std::string submit = Answer(202, "queued " + kIdA + "\nwait 1\n");
  std::string result = Answer(200, "accepted\nrank 3\nof 120\n");
};

// Runs the score screens with a real CVWorldScores talking HTTP to server_. A test sets script_ or
// settings_, acts on the screen, then lets FramesUntil pump the exchange until the screen shows
// the outcome.
class HighScoreWorld : public ScoreScreensTest {
 protected:
  HighScoreWorld()
      : server_([this](const LoopbackRequest& r) { return Serve(r); }),
        world_(&settings_, Limits()) {
    // world_ was given a pointer to settings_, so the address can be filled in after it is built,
    // and tests can change it or the submit switch later.
    settings_.scoreServer = server_.Address();
    settings_.submitScores = 1;
  }
  void SetUp() override {
    ScoreScreensTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so it must be checked here before
    // the state is touched.
    if (IsSkipped()) return;
    store_.userFolder = store_.folder;
    // The first board set is the played one. Its hash goes into the world table request; a set
    // with an empty hash counts as not installed.
    state_.boardSets[0]->fileHash = kHash;
  }
  CVWorldScores* World() override { return &world_; }
  // Static because the constructor calls it while members are still being built. A connect or a
  // read gives up after 1000 ms, which leaves FramesUntil, with its 2.5 s or more, time to see the
  // failure told.
  static ZGHttpLimits Limits() {
    ZGHttpLimits limits;
    limits.connectTimeoutMs = 1000;
    limits.readTimeoutMs = 1000;
    return limits;
  }
  // Picks the answer by method and target; rfind(prefix, 0) == 0 means the target starts with the
  // prefix. The strings are raw replies, so a test can also script a cut or non-HTTP one, and
  // script_ is read anew at each request.
  std::string Serve(const LoopbackRequest& r) {
    if (r.method == "POST" && r.target == "/scores") return script_.submit;
    if (r.target.rfind("/scores/result?id=", 0) == 0) return script_.result;
    if (r.target.rfind("/scores/replay?id=", 0) == 0) return script_.replay;
    if (r.target.rfind("/scores?", 0) == 0) return script_.table;
    return Answer(404, "");
  }
  // Frames of a second of game time each (the server's waits pass at once) until `done`.
  template <class Done>
  bool FramesUntil(Done done) {
    // Up to 5000 rounds with a 500 microsecond sleep give 5000 s of game time but also at least
    // 2.5 s of real time, which the loopback exchange needs. Pumping comes before the frame, so
    // done() sees a screen that could already show what just arrived.
    for (int i = 0; i < 5000; ++i) {
      world_.Pump(1000.0f);
      Frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  // The line under the table (its two lines joined by a blank when it takes two).
  std::string Status() {
    const std::string second = TextOf(Type().worldStatus2);
    return TextOf(Type().worldStatus) + (second.empty() ? "" : " " + second);
  }
  // An entry that is null or has no instance counts as hidden.
  bool Visible(ZGSceneEntry* entry) {
    return entry && entry->instance && entry->instance->IsVisible();
  }
  // A finished game of the played set by `player`, as the game scene hands it over.
  void FinishGame(const std::string& player, uint32_t score) {
    EndGame(player, score);
    // A real recorded game stands in for it, named as this one.
    const std::string recorded = FixtureReplay();
    CVReplay replay;
    ASSERT_TRUE(DecodeReplay(std::vector<uint8_t>(recorded.begin(), recorded.end()), replay).ok());
    replay.segments.back().setTitle = kPlayedTitle;
    replay.segments.back().players = {player};
    // The name sent to the server is the one in the result, which the name entry may replace; the
    // segment's players stay as played.
    replay.result = CVGameResult{player, score, 1};
    world_.GameFinished(replay);
  }
  // The server was sent one replay, readable as the game reads replays.
  void TheOnePostedReplay(CVReplay& sent) {
    // Exactly one post: a game sent twice or not at all fails here. The replay comes back through
    // a parameter because ASSERT macros need a function that returns void; callers use
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    const std::vector<LoopbackRequest> posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    const std::vector<uint8_t> body(posts[0].body.begin(), posts[0].body.end());
    const CVReplayCheck check = DecodeReplay(body, sent);
    ASSERT_TRUE(check.ok()) << check.message;
  }
  std::vector<LoopbackRequest> Posts() {
    std::vector<LoopbackRequest> posts;
    for (const LoopbackRequest& r : server_.Requests())
      if (r.method == "POST") posts.push_back(r);
    return posts;
  }

  // The order matters: members are built from the top and destroyed from the bottom. The server's
  // handler reads script_ and world_ points to settings_, so both must be declared before their
  // users and outlive them.
  ServerScript script_;
  LoopbackHttpServer server_;
  CVSettings settings_;
  CVWorldScores world_;
};

TEST_F(HighScoreWorld, TheWorldToggleShowsTheWorldTableAndWatchPlaysAWorldEntry) {
  WriteTable(kPlayedTitle, {Entry("Local Lou", 700)});
  OpenHighScores();
  EXPECT_EQ(Row(0), "Local Lou");
  ASSERT_TRUE(Visible(Type().world));
  for (ZGSceneEntry* heading : Type().localHeadings) EXPECT_TRUE(Visible(heading));

  ClickOn(Type().world);
  ASSERT_TRUE(FramesUntil([&] { return Row(0) == "Anna"; })) << Status();
  EXPECT_TRUE(HighScores().ShowsWorld());
  int32_t pressed = 0;
  Type().world->instance->GetInt(kPropButtonPressed, pressed);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(TextOf(Type().scores[0]), "51230");
  EXPECT_EQ(TextOf(Type().boardsPlayed[0]), "12");
  // World rows carry no difficulty, so that column must be blank.
  EXPECT_EQ(TextOf(Type().difficulty[0]), "");
  EXPECT_EQ(Row(1), "Bo");
  EXPECT_EQ(Row(2), "");
  EXPECT_TRUE(Visible(Type().watch[0]));
  EXPECT_TRUE(Visible(Type().watch[1]));
  EXPECT_FALSE(Visible(Type().watch[2]));
  for (ZGSceneEntry* heading : Type().localHeadings) EXPECT_FALSE(Visible(heading));
  EXPECT_EQ(Status(), "Every game here was verified by replaying it on the score server");
  const auto asked = server_.Requests();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().target, "/scores?set=Ashfall&hash=" + kHash);
  KeepShot("high_scores_world.png");

  // Watch on the second row: its replay comes, is kept in the user data folder and plays.
  ClickOn(Type().watch[1]);
  ASSERT_TRUE(FramesUntil([&] { return !game_.queued.empty(); })) << Status();
  EXPECT_EQ(game_.queued.back(), "CVReplay,replay");
  EXPECT_EQ(state_.replayToWatch, HighScores().WorldReplayPath());
  EXPECT_EQ(server_.Requests().back().target, "/scores/replay?id=" + kIdB);
  std::vector<uint8_t> kept;
  ASSERT_TRUE(ReadWholeFile(state_.replayToWatch, kept));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), FixtureReplay());

  // Back from the replay the screen opens on the world table again; the toggle leaves it.
  OpenHighScores();
  ASSERT_TRUE(FramesUntil([&] { return Row(0) == "Anna"; }));
  ClickOn(Type().world);
  Frame();
  EXPECT_FALSE(HighScores().ShowsWorld());
  EXPECT_EQ(Row(0), "Local Lou");
  EXPECT_FALSE(Visible(Type().watch[1]));
  for (ZGSceneEntry* heading : Type().localHeadings) EXPECT_TRUE(Visible(heading));
}

TEST_F(HighScoreWorld, LeavingTheScreenFromTheWorldTableOpensItOnTheLocalOneNextTime) {
  OpenHighScores();
  ClickOn(Type().world);
  ASSERT_TRUE(FramesUntil([&] { return Row(0) == "Anna"; }));
  // Leaving by Done forgets the world view, unlike leaving by Watch, after which the screen
  // reopens on it.
  ClickOn(Type().done);
  EXPECT_EQ(game_.queued.back(), "CVStdGameMenu,stdgamemenu");
  OpenHighScores();
  EXPECT_FALSE(HighScores().ShowsWorld());
  EXPECT_EQ(Row(0), "");
  for (ZGSceneEntry* heading : Type().localHeadings) EXPECT_TRUE(Visible(heading));
}

struct BadAnswer {
  const char* name;
  std::string table;
  std::string told;
};

class HighScoreWorldBadAnswers : public HighScoreWorld,
                                 public testing::WithParamInterface<BadAnswer> {};

TEST_P(HighScoreWorldBadAnswers, AreToldAndShowNoRows) {
  script_.table = GetParam().table;
  OpenHighScores();
  ClickOn(Type().world);
  // The rows are checked once the message is up; before that they would be empty just because
  // nothing had arrived.
  ASSERT_TRUE(FramesUntil([&] { return Status() == GetParam().told; })) << Status();
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(Row(row), "");
    EXPECT_FALSE(Visible(Type().watch[static_cast<size_t>(row)]));
  }
}

const char* const kUnreadable = "The score server's answer cannot be read";
// The text told shows where the answer failed. A complete HTTP reply with a wrong status or body
// cannot be read: the body must begin with a title line naming the asked set. A broken exchange
// counts as unreachable: Cut promises 80 bytes and sends 9, Oversized has a body of 200015 bytes,
// NotHttp has no HTTP status line.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreWorldBadAnswers,
    testing::Values(
        BadAnswer{"WrongStatus", Answer(500, "world Ashfall\n"), kUnreadable},
        BadAnswer{"OtherSet", Answer(200, "world First Light\n"), kUnreadable},
        BadAnswer{"Garbage", Answer(200, "<html>oops</html>\n"), kUnreadable},
        BadAnswer{"Cut", "HTTP/1.0 200 X\r\nContent-Length: 80\r\n\r\nworld Ash",
                  kWorldUnreachableText},
        BadAnswer{"Oversized", Answer(200, "world Ashfall\n" + std::string(200000, 'x') + "\n"),
                  kWorldUnreachableText},
        BadAnswer{"NotHttp", "SSH-2.0-OpenSSH\r\n\r\n", kWorldUnreachableText},
        BadAnswer{"NoTitleLine", Answer(200, "1\t100\t1\tN\t" + kIdA + "\n"), kUnreadable}),
    [](const testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

TEST_F(HighScoreWorld, AWorldReplayThatCannotBePlayedIsToldAndNothingPlays) {
  // The told texts are compared as prefixes, since the second is followed by the reason. The third
  // answer promises 5000 bytes and sends 4.
  const struct {
    std::string answer;
    std::string told;
  } cases[] = {
      {Answer(404, ""), "The score server has no replay of that entry"},
      {Answer(200, "CVRP garbage", "application/octet-stream"),
       "The replay from the score server cannot be played: "},
      {"HTTP/1.0 200 X\r\nContent-Length: 5000\r\n\r\nCVRP", kWorldUnreachableText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    script_.replay = c.answer;
    // The world table may still be on from the round before; starting from false, the click on
    // World turns it on and not off.
    world_.worldShown = false;
    OpenHighScores();
    ClickOn(Type().world);
    ASSERT_TRUE(FramesUntil([&] { return Visible(Type().watch[0]); })) << Status();
    ClickOn(Type().watch[0]);
    ASSERT_TRUE(FramesUntil([&] { return Status().rfind(c.told, 0) == 0; })) << Status();
    EXPECT_TRUE(game_.queued.empty());
    EXPECT_FALSE(fs::exists(HighScores().WorldReplayPath()));
    // Told until the player turns to another table.
    ClickOn(Type().packButtons[0]);
    Frame();
    EXPECT_EQ(Status().rfind(c.told, 0), std::string::npos) << Status();
  }
}

TEST_F(HighScoreWorld, AnEmptyWorldTableSaysSo) {
  // A title line without rows is a valid answer and must not be told as an unreadable one.
  script_.table = Answer(200, "world Ashfall\n");
  OpenHighScores();
  ClickOn(Type().world);
  ASSERT_TRUE(FramesUntil([&] {
    return Status() == "No game of this board set is in the world table yet";
  })) << Status();
}

TEST_F(HighScoreWorld, ASetThatIsNotInstalledHasNoWorldTableToAskFor) {
  // Without a hash no request can be made: the message is up after a single frame and the server
  // hears nothing.
  state_.boardSets[0]->fileHash.clear();
  OpenHighScores();
  ClickOn(Type().world);
  Frame();
  EXPECT_EQ(Status(), "This board set is not installed: its world table cannot be asked for");
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(HighScoreWorld, TheFinishedGameGoesUnderTheTypedNameAndItsWorldRankIsShown) {
  FinishGame("Player One", 5000);
  OpenHighScores();
  ASSERT_NE(NameDialog(), nullptr);
  // Nothing goes before the name is known.
  for (int i = 0; i < 20; ++i) {
    world_.Pump(1000.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(Posts().empty());
  Type("Grace");
  Key(kGuiKeyEnter);
  // The whole exchange: the post is answered with kIdA and a wait, the result is asked for by that
  // id, and rank 3 of 120 comes back.
  ASSERT_TRUE(FramesUntil([&] { return Status() == "World rank 3 of 120"; })) << Status();
  CVReplay sent;
  ASSERT_NO_FATAL_FAILURE(TheOnePostedReplay(sent));
  ASSERT_TRUE(sent.result.has_value());
  EXPECT_EQ(sent.result->name, "Grace");
  EXPECT_EQ(sent.result->score, 5000u);
  EXPECT_EQ(sent.segments.at(0).players, std::vector<std::string>{"Player One"})
      << "what the engine played stays as it was";
  EXPECT_EQ(server_.Requests().back().target, "/scores/result?id=" + kIdA);
  // The rank is told beside that set's table only.
  ClickOn(Type().packButtons[0]);
  Frame();
  EXPECT_EQ(Status(), "");
}

TEST_F(HighScoreWorld, AGameOutsideTheLocalTableGoesAtOnceUnderItsPlayersName) {
  std::vector<CVStdHighScore> full;
  // Ten entries fill the table, the lowest at 100000, so 5000 earns no place and no name is asked
  // for.
  for (int i = 1; i <= 10; ++i) full.push_back(Entry("Old", 100000u * static_cast<uint32_t>(i)));
  WriteTable(kPlayedTitle, full);
  FinishGame("Player One", 5000);
  OpenHighScores();
  EXPECT_EQ(NameDialog(), nullptr);
  script_.result = Answer(200, "refused\nreason the score is not what the replay plays to\n");
  ASSERT_TRUE(FramesUntil([&] {
    return Status() == "Refused by the score server: the score is not what the replay plays to";
  })) << Status();
  KeepShot("high_scores_world_refused.png");
  CVReplay sent;
  ASSERT_NO_FATAL_FAILURE(TheOnePostedReplay(sent));
  EXPECT_EQ(sent.result->name, "Player One");
}

TEST_F(HighScoreWorld, ALongReasonTakesTwoLinesAndIsCutAfterThem) {
  // A 400 to the post refuses the game straight away, with no result to ask for. The 300 letters
  // have no blank, so the text must be broken inside a word.
  script_.submit = Answer(400, "refused " + std::string(300, 'w') + "\n");
  FinishGame("Player One", 5000);
  OpenHighScores();
  Key(kGuiKeyEnter);
  ASSERT_TRUE(FramesUntil([&] { return Status().rfind("Refused by the score server: w", 0) == 0; }))
      << Status();
  const std::string first = TextOf(Type().worldStatus), second = TextOf(Type().worldStatus2);
  EXPECT_EQ(second.substr(second.size() - 3), "...");
  ZGEntity2DGUIFont* font = Type().worldStatus->instance->GetFont();
  ASSERT_GT(Type().worldStatusWidth, 0);
  EXPECT_LE(font->TextWidth(first), Type().worldStatusWidth);
  EXPECT_LE(font->TextWidth(second), Type().worldStatusWidth);
  // The first line moved up to make room for the second.
  EXPECT_LT(Type().worldStatus->instance->GetPosition().y, Type().worldStatus->y);
}

TEST_F(HighScoreWorld, WithSubmitScoresOffNothingIsSent) {
  // The constructor turned this on. The name is still typed and entered below, but that must not
  // send the game.
  settings_.submitScores = 0;
  FinishGame("Player One", 5000);
  OpenHighScores();
  Type("Grace");
  Key(kGuiKeyEnter);
  for (int i = 0; i < 50; ++i) {
    world_.Pump(1000.0f);
    Frame();
  }
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ(Status(), "");
}

TEST_F(HighScoreWorld, AnUnreachableServerIsTold) {
  uint16_t port = 0;
  {
    // Opened just to get a port; its destruction at the end of the block leaves it no longer
    // listening there, so the game cannot be delivered.
    LoopbackHttpServer gone([](const LoopbackRequest&) { return std::string(); });
    port = gone.Port();
  }
  settings_.scoreServer = "127.0.0.1:" + std::to_string(port);
  FinishGame("Player One", 5000);
  OpenHighScores();
  Key(kGuiKeyEnter);
  ASSERT_TRUE(FramesUntil([&] { return Status() == kWorldUnreachableText; })) << Status();
  // An address that cannot be used is told without any exchange, so one frame is enough for the
  // message, which quotes it.
  settings_.scoreServer = "not a host";
  ClickOn(Type().world);
  Frame();
  EXPECT_EQ(Status(), "The score server address \"not a host\" cannot be used");
}

}  // namespace
}  // namespace scorescreens
