// Replays: the frame packing, the file's checks and refusals, recording a game through the
// engine's own input and playing it back to the same state, across a save and a resume.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "BoardFixtures.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/CVSavedGame.h"
#include "gameplay/ReplayFormat.h"
#include "gameplay/ReplayFrames.h"
#include "gameplay/ReplayPlayer.h"
#include "gameplay/ReplayRecorder.h"
#include "support/CaseName.h"

namespace {

using fixtures::EmptyBoard;
using fixtures::MakeSet;

// The defaults let a case spell out only what it varies; y stays at 240 and no button is down.
CVReplayInput In(float ms, int32_t x, int32_t y = 240, uint8_t buttons = 0) {
  CVReplayInput in;
  in.milliseconds = ms;
  in.mouseX = x;
  in.mouseY = y;
  in.buttons = buttons;
  return in;
}

struct FramesCase {
  const char* name;
  std::vector<CVReplayRun> runs;
};

class ReplayFrames : public ::testing::TestWithParam<FramesCase> {};

TEST_P(ReplayFrames, DecodeGivesBackEveryFrameBitForBit) {
  const std::vector<CVReplayRun>& runs = GetParam().runs;
  // The decoder has to be told the number of frames, which is the sum of the run counts and not
  // the number of runs: the long run is one run but 50000 frames.
  uint64_t frames = 0;
  for (const CVReplayRun& r : runs) frames += r.count;
  const std::vector<uint8_t> bytes = EncodeReplayFrames(runs);
  std::vector<CVReplayRun> back;
  ASSERT_TRUE(DecodeReplayFrames(bytes, frames, back));
  // Compare frame by frame (runs may be joined differently).
  auto expand = [](const std::vector<CVReplayRun>& rs) {
    std::vector<CVReplayInput> out;
    for (const CVReplayRun& r : rs)
      for (uint64_t i = 0; i < r.count; ++i) out.push_back(r.input);
    return out;
  };
  EXPECT_EQ(expand(back), expand(runs));
  // One frame fewer or more than stored is refused.
  EXPECT_FALSE(DecodeReplayFrames(bytes, frames + 1, back));
  // The count is unsigned, so with no frames the subtraction would wrap round to a huge number.
  if (frames > 0) EXPECT_FALSE(DecodeReplayFrames(bytes, frames - 1, back));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayFrames,
    ::testing::Values(
        FramesCase{"FirstFrameAtTimeZero", {{In(0.0f, 320), 1}}},
        FramesCase{"FrameLoopTimesAndSmallMoves",
                   {{In(10.0f, 322), 1}, {In(10.3f, 318), 1}, {In(9.9f, 311), 1}}},
        FramesCase{"LongRunOfTheSameFrame", {{In(10.0f, 100), 50000}}},
        FramesCase{"TimesThatAreNotTenths",
                   {{In(16.6667f, 320), 3}, {In(-0.0f, 320), 1}, {In(0.05f, 20), 2}}},
        FramesCase{"BigJumpsAndTheOtherAxis",
                   {{In(50.0f, -5000), 1}, {In(200.0f, 700000, -3), 1}, {In(10.0f, 0, 240), 1}}},
        FramesCase{"ButtonsComeAndGo",
                   {{In(10.0f, 320, 240, kReplayClick), 1},
                    {In(10.0f, 320, 240, kReplayPaused), 4},
                    {In(10.0f, 320, 240, kReplayClick | kReplayPaused), 1},
                    {In(10.0f, 320, 240, 0), 1}}}),
    CaseName());

TEST(ReplayFramesBytes, TenMinutesOfJitteryFramesAndMovingMouseStayUnder100KB) {
  // 100 frames a second, frame times 10.0 to 10.6 ms, the mouse always moving a few pixels.
  CVReplaySegment s;
  // A fixed start value and the wrapping 32-bit arithmetic below give the same sequence on every
  // run, so the size checked at the end does not vary.
  uint32_t r = 12345;
  int32_t x = 320;
  for (int i = 0; i < 60000; ++i) {
    r = r * 1103515245u + 12345u;
    const float ms = static_cast<float>(static_cast<double>(100 + (r >> 16) % 7) * 0.1);
    // The remainder is 0 to 10, so the mouse moves by -5 to +5 pixels a frame.
    x += static_cast<int32_t>((r >> 8) % 11) - 5;
    s.AddFrame(In(ms, x, 240, i % 500 == 0 ? kReplayClick : 0));
  }
  // The limit is 102400 bytes for 60000 frames, about 1.7 bytes a frame, so a typical frame has to
  // fit in one or two bytes.
  EXPECT_LT(EncodeReplayFrames(s.runs).size(), 100u * 1024u);
}

TEST(ReplayFramesBytes, DamagedBytesAreRefused) {
  std::vector<CVReplayRun> runs;
  // A run before any frame.
  EXPECT_FALSE(DecodeReplayFrames({0xF0, 0x05}, 5, runs));
  // A cut varint, a field mask with its field missing, unknown button bits.
  EXPECT_FALSE(DecodeReplayFrames({0xF4, 0x80}, 1, runs));
  EXPECT_FALSE(DecodeReplayFrames({0xF8}, 1, runs));
  EXPECT_FALSE(DecodeReplayFrames({0xF1, 0x80}, 1, runs));
  // A time far beyond any frame and a raw time that is not a number.
  EXPECT_FALSE(DecodeReplayFrames({0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 1, runs));
  EXPECT_FALSE(DecodeReplayFrames({0xF4, 0x00, 0x00, 0x00, 0xC0, 0x7F}, 1, runs));
  // Pointer moves far beyond any screen, in either direction.
  EXPECT_FALSE(DecodeReplayFrames(
      {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 1, runs));
  EXPECT_FALSE(DecodeReplayFrames(
      {0xF2, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 1, runs));
  // A run longer than the frames said.
  EXPECT_FALSE(DecodeReplayFrames({0x78, 0xF0, 0x7F}, 10, runs));
}

// A game of two players recorded as the game scene records it: the input is set, the
// recorder reads it from the engine, then the engine steps.
class ReplayGame : public ::testing::Test {
 protected:
  // The column c is even, so c % 4 is 0 or 2 and the bricks alternate between 1 and 3. Each board
  // has its row one lower than the board before, which makes the three boards differ when their
  // order is shuffled.
  void SetUp() override {
    std::vector<CVBoard> boards;
    for (int b = 0; b < 3; ++b) {
      CVBoard board = EmptyBoard(7, "Board " + std::to_string(b + 1));
      for (int c = 4; c < 30; c += 2) board.At(c, 12 + b) = 1 + (c % 4);
      board.At(10, 6) = 5;  // an explosive brick
      boards.push_back(board);
    }
    sets_.push_back(MakeSet(boards));
  }

  // The same seed goes to the generator and to the recorder, because playback starts its own
  // generator from the recorded one. The recorder has to be started before the first frame, which
  // is recorded with a time of zero.
  void StartNew(uint32_t seed) {
    session_ = CVGameSession{};
    session_.options.difficulty = 1;
    session_.options.randomBoards = true;
    session_.players.resize(2);
    session_.players[0].name = "Ann";
    session_.players[1].name = "Bob";
    random_.Seed(seed);
    game_ = std::make_unique<CVGameplay>(session_, sets_, random_);
    game_->SetPointerConfined(true);
    recorder_.BeginNewGame(session_, *sets_[0], seed, true, 1000);
    ASSERT_TRUE(game_->NewGame(false));
    Frame(0.0f);
  }

  // Steers like a player: follows the first ball, clicks now and then, pauses once, and
  // moves the mouse out of the paddle's range so the confinement matters.
  int Play(int frames) {
    int r = 0;
    // The frame counter is a member and runs on over several calls, so the pattern of moves and
    // clicks continues after a resume. A result of -1 from the step ends the loop before the
    // requested number of frames.
    for (int i = 0; i < frames && r != -1; ++i, ++frame_) {
      float x = 320;
      for (const CVPlayObject& o : game_->Objects())
        if (o.kind == kObjBall) {
          x = o.x;
          break;
        }
      // The offset from the ball runs from -18 to +18 as the remainder goes from 0 to 36. On each
      // 90th frame y is 440 instead of 240.
      game_->SetMouse(static_cast<int32_t>(x) + (frame_ % 37) - 18,
                      240 + (frame_ % 90 == 0 ? 200 : 0));
      if (frame_ % 25 == 0) game_->Click();
      // The pause lasts from frame 700 to frame 900 of every 1500, so a run of 300 or 500 frames
      // from the start never gets to it.
      if (frame_ % 1500 == 700) game_->SetPaused(true);
      if (frame_ % 1500 == 900) game_->SetPaused(false);
      // Most frames take 10.0 to 10.4 ms; each 97th takes a time that is not a whole number of
      // tenths, so both kinds of time occur in one recording.
      const float ms = frame_ % 97 == 0 ? 16.6667f : static_cast<float>((100 + frame_ % 5) * 0.1);
      r = Frame(ms);
    }
    return r;
  }

  int Frame(float ms) {
    recorder_.RecordFrame(*game_, ms);
    return game_->Step(ms);
  }

  uint64_t PlayBack(const CVReplay& replay) {
    CVReplayPlayer player(replay, sets_);
    CVReplayCheck check;
    EXPECT_TRUE(player.Start(check)) << check.message;
    const uint64_t hash = player.PlayToEnd();
    EXPECT_EQ(player.FramesPlayed(), replay.FrameCount());
    EXPECT_TRUE(player.SegmentsMatched());
    EXPECT_TRUE(player.ResumesMatched());
    EXPECT_LT(player.DepartedAtMilliseconds(), 0);
    return hash;
  }

  // A game quit with a save and resumed, as the game scene does it, read from its bytes.
  CVReplay RecordSavedAndResumed();

  CVBoardSetList sets_;
  CVGameSession session_;
  ZGRandom random_;
  std::unique_ptr<CVGameplay> game_;
  CVReplayRecorder recorder_;
  int64_t frame_ = 0;
};

TEST_F(ReplayGame, ARecordedGamePlaysBackToTheSameFinalState) {
  StartNew(4242);
  Play(12000);
  recorder_.Finish(*game_);
  const CVReplay& replay = recorder_.Replay();
  EXPECT_EQ(replay.finalHash, game_->StateHash());
  // Through the file's bytes too.
  CVReplay read;
  const CVReplayCheck check = DecodeReplay(EncodeReplay(replay), read);
  ASSERT_TRUE(check.ok()) << check.message;
  EXPECT_EQ(PlayBack(read), game_->StateHash());
}

TEST_F(ReplayGame, AnotherSeedPlaysAnotherGame) {
  StartNew(4242);
  Play(3000);
  recorder_.Finish(*game_);
  CVReplay replay = recorder_.Replay();
  // The inputs stay as recorded and only the seed changes, so a different final state must come
  // from the random numbers. The replay is still accepted at the start; the mismatch shows only
  // after it has played.
  replay.segments[0].seed = 4243;
  CVReplayPlayer player(replay, sets_);
  CVReplayCheck check;
  ASSERT_TRUE(player.Start(check));
  EXPECT_NE(player.PlayToEnd(), replay.finalHash);
  EXPECT_FALSE(player.SegmentsMatched());
}

TEST_F(ReplayGame, AChangedFrameShowsWhereThePlayDeparted) {
  StartNew(4242);
  Play(6000);
  recorder_.Finish(*game_);
  CVReplay replay = recorder_.Replay();
  ASSERT_GE(replay.segments[0].checkpoints.size(), 5u);
  // Frame 2500 a millisecond longer: the checkpoint after frame 3000 differs.
  CVReplaySegment changed;
  uint64_t frame = 0;
  double changedAt = 0;
  for (const CVReplayRun& run : replay.segments[0].runs) {
    for (uint64_t i = 0; i < run.count; ++i, ++frame) {
      CVReplayInput in = run.input;
      if (frame < 3000) changedAt += in.milliseconds;
      if (frame == 2500) in.milliseconds += 1.0f;
      changed.AddFrame(in);
    }
  }
  replay.segments[0].runs = changed.runs;
  CVReplayPlayer player(replay, sets_);
  CVReplayCheck check;
  ASSERT_TRUE(player.Start(check));
  player.PlayToEnd();
  EXPECT_NEAR(player.DepartedAtMilliseconds(), changedAt + 1.0, 0.01);
}

TEST_F(ReplayGame, ASavedAndResumedGamePlaysThroughTheResume) {
  const CVReplay read = RecordSavedAndResumed();
  EXPECT_EQ(read.segments[0].kind, CVReplaySegment::kNewGame);
  EXPECT_EQ(read.segments[1].kind, CVReplaySegment::kResumed);
  EXPECT_EQ(PlayBack(read), game_->StateHash());
}

TEST_F(ReplayGame, AResumeFromASavedGameThatWasNotLeftThereIsCaught) {
  CVReplay replay = RecordSavedAndResumed();
  // The resumed segment starts from a saved game with a higher score than the first
  // segment ended with; the recorded hashes are those of that game.
  CVSavedGame saved;
  ASSERT_TRUE(ParseSavedGame(replay.segments[1].savedGame, sets_, saved));
  CVGameSession forged;
  forged.options = saved.options;
  forged.rememberedBoardOrder = saved.boardOrder;
  forged.currentPlayer = saved.currentPlayer;
  forged.players = saved.players;
  forged.players[0].score += 1000;
  replay.segments[1].savedGame = SavedGameBytes(forged, *sets_[0]);
  {
    CVReplayPlayer probe(replay, sets_);
    CVReplayCheck check;
    ASSERT_TRUE(probe.Start(check)) << check.message;
    const uint64_t end = probe.PlayToEnd();
    replay.segments[1].endHash = end;
    replay.finalHash = end;
  }
  CVReplayPlayer player(replay, sets_);
  CVReplayCheck check;
  ASSERT_TRUE(player.Start(check)) << check.message;
  player.PlayToEnd();
  EXPECT_TRUE(player.SegmentsMatched());
  EXPECT_FALSE(player.ResumesMatched());
}

CVReplay ReplayGame::RecordSavedAndResumed() {
  StartNew(77);
  Play(4000);
  // Quit with a save, as the game scene does.
  recorder_.Finish(*game_);
  if (game_->IsBoardFinished()) game_->LeaveBonusPhase();
  game_->SaveCurrentPlayer();
  session_.currentPlayer = game_->CurrentPlayerIndex();
  session_.rememberedBoardOrder = game_->BoardOrder();
  const std::vector<uint8_t> saved = SavedGameBytes(session_, *sets_[0]);
  CVReplay partial = recorder_.Replay();
  partial.savedGameHash = ReplayHash64(saved.data(), saved.size());
  CVReplay kept;
  EXPECT_TRUE(DecodeReplay(EncodeReplay(partial), kept).ok());
  game_->EndGame();
  game_.reset();

  // Later: the saved game is loaded into a fresh session and resumed with a new seed.
  CVSavedGame loaded;
  EXPECT_TRUE(ParseSavedGame(saved, sets_, loaded));
  session_ = CVGameSession{};
  session_.options = loaded.options;
  session_.rememberedBoardOrder = loaded.boardOrder;
  session_.currentPlayer = loaded.currentPlayer;
  session_.players = loaded.players;
  random_.Seed(99);
  recorder_ = CVReplayRecorder{};
  recorder_.BeginResumed(SavedGameBytes(session_, *sets_[0]), *sets_[0], 99, true, 2000, &kept);
  EXPECT_EQ(recorder_.Replay().segments.size(), 2u);
  game_ = std::make_unique<CVGameplay>(session_, sets_, random_);
  game_->SetPointerConfined(true);
  EXPECT_TRUE(game_->ResumeGame());
  Frame(0.0f);
  Play(4000);
  recorder_.Finish(*game_);

  CVReplay read;
  EXPECT_TRUE(DecodeReplay(EncodeReplay(recorder_.Replay()), read).ok());
  return read;
}

TEST_F(ReplayGame, AReplayKeptForAnotherSavedGameIsNotContinued) {
  StartNew(5);
  Play(500);
  recorder_.Finish(*game_);
  CVReplay kept = recorder_.Replay();
  kept.savedGameHash = 1;  // not this saved game's
  game_->SaveCurrentPlayer();
  const std::vector<uint8_t> saved = SavedGameBytes(session_, *sets_[0]);
  CVReplayRecorder next;
  next.BeginResumed(saved, *sets_[0], 6, true, 0, &kept);
  // The kept segment is left out, so the recording holds just the resumed part.
  EXPECT_EQ(next.Replay().segments.size(), 1u);
}

// Every refusal says which.
struct RefusalCase {
  // Serves twice: as the name of the test and as the key by which Refuse picks the damage.
  const char* name;
  CVReplayProblem problem;
  const char* says;
};

class ReplayRefusal : public ReplayGame, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  CVReplayCheck Refuse(const char* name) {
    StartNew(3);
    Play(300);
    recorder_.Finish(*game_);
    CVReplay replay = recorder_.Replay();
    std::vector<uint8_t> bytes = EncodeReplay(replay);
    const std::string which = name;
    CVReplay out;
    if (which == "BadChecksum") {
      bytes[bytes.size() / 2] ^= 0x40;
    } else if (which == "WrongFormatVersion") {
      bytes[4] = kReplayFormatVersion + 1;
    } else if (which == "OtherGameVersion") {
      replay.gameVersion = "9.9.9";
      bytes = EncodeReplay(replay);
    } else if (which == "NotAReplay") {
      bytes.assign({'V', 'S', 'V', 'C', 1, 0, 1});
    } else if (which == "CutShort") {
      bytes.resize(bytes.size() - 9);
    } else if (which == "TooLarge") {
      bytes.resize(kMaxReplayBytes + 1);
    }
    CVReplayCheck check = DecodeReplay(bytes, out);
    if (!check.ok()) return check;
    CVBoardSetList others;
    if (which == "SetMissing") {
      others.push_back(MakeSet({EmptyBoard(7, "Other")}, "Other Yard"));
    } else if (which == "SetDiffers") {
      CVBoard board = sets_[0]->boards[0];
      board.At(1, 1) = 2;
      others.push_back(MakeSet({board, sets_[0]->boards[1], sets_[0]->boards[2]}));
    }
    CVReplayPlayer player(out, others);
    player.Start(check);
    return check;
  }
};

TEST_P(ReplayRefusal, IsRefusedWithAMessageThatSaysWhich) {
  const CVReplayCheck check = Refuse(GetParam().name);
  // The kind and the text are checked separately, since two cases share the checksum kind: a file
  // cut short is not reported as a problem of its own.
  EXPECT_EQ(check.problem, GetParam().problem);
  EXPECT_NE(check.message.find(GetParam().says), std::string::npos) << check.message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayRefusal,
    ::testing::Values(
        RefusalCase{"BadChecksum", CVReplayProblem::kBadChecksum, "checksum"},
        RefusalCase{"WrongFormatVersion", CVReplayProblem::kWrongFormatVersion, "format version 3"},
        RefusalCase{"OtherGameVersion", CVReplayProblem::kOtherGameVersion, "Corvent 9.9.9"},
        RefusalCase{"SetMissing", CVReplayProblem::kSetMissing,
                    "\"Practice Yard\" of the replay is not installed"},
        RefusalCase{"SetDiffers", CVReplayProblem::kSetDiffers, "\"Practice Yard\" differs"},
        RefusalCase{"NotAReplay", CVReplayProblem::kNotAReplay, "not a Corvent replay"},
        RefusalCase{"CutShort", CVReplayProblem::kBadChecksum, "checksum"},
        RefusalCase{"TooLarge", CVReplayProblem::kTooLarge, "too large"}),
    CaseName());

}  // namespace
