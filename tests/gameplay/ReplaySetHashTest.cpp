// The set hash a replay carries and the result it states: the hash's known values, the
// format's new fields through the file's bytes, and older files read as before.
#include <gtest/gtest.h>

#include "BoardFixtures.h"
#include "gameplay/BoardSetHash.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/ReplayFormat.h"
#include "gameplay/ReplayFrames.h"
#include "gameplay/ReplayPlayer.h"
#include "gameplay/ReplayRecorder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(BoardSetHash, IsTheLowercaseHexSha256OfTheBytes) {
  EXPECT_EQ(BoardSetHash({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(BoardSetHash(Bytes("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(BoardSetHash(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  const struct {
    const char* text;
    bool is;
  } cases[] = {
      {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", true},
      {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", false},
      {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015a", false},
      {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015add", false},
      {"ga7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBoardSetHash(c.text), c.is) << c.text;
}

class ReplayClaims : public ::testing::Test {
 protected:
  void SetUp() override {
    CVBoard board = fixtures::EmptyBoard(7, "Board 1");
    for (int c = 4; c < 30; c += 2) board.At(c, 12) = 1 + (c % 4);
    sets_.push_back(fixtures::MakeSet({board}));
    sets_[0]->fileHash = BoardSetHash(Bytes("the set's file"));
  }

  // A one-player game that loses every ball (the paddle stays in a corner) to game over.
  CVReplay PlayToGameOver() {
    session_ = CVGameSession{};
    session_.players.resize(1);
    session_.players[0].name = "Ann";
    random_.Seed(11);
    CVGameplay game(session_, sets_, random_);
    game.SetPointerConfined(true);
    CVReplayRecorder recorder;
    recorder.BeginNewGame(session_, *sets_[0], 11, true, 5);
    EXPECT_TRUE(game.NewGame(false));
    int r = 0;
    for (int frame = 0; frame < 200000 && r != -1; ++frame) {
      game.SetMouse(0, 240);
      if (frame % 50 == 0) game.Click();
      recorder.RecordFrame(game, 10.0f);
      r = game.Step(10.0f);
    }
    EXPECT_EQ(r, -1);
    recorder.Finish(game);
    EXPECT_EQ(recorder.Replay().result, game.BestResult());
    return recorder.Replay();
  }

  CVBoardSetList sets_;
  CVGameSession session_;
  ZGRandom random_;
};

TEST_F(ReplayClaims, TheSetHashAndTheResultGoThroughTheFile) {
  const CVReplay replay = PlayToGameOver();
  ASSERT_TRUE(replay.result.has_value());
  EXPECT_EQ(replay.result->name, "Ann");
  EXPECT_EQ(replay.result->boardsReached, 1);
  EXPECT_EQ(replay.segments[0].setHash, sets_[0]->fileHash);
  CVReplay read;
  const CVReplayCheck check = DecodeReplay(EncodeReplay(replay), read);
  ASSERT_TRUE(check.ok()) << check.message;
  EXPECT_EQ(read.segments[0].setHash, sets_[0]->fileHash);
  EXPECT_EQ(read.result, replay.result);
  // A set hash that is not one is refused as damage.
  CVReplay odd = replay;
  odd.segments[0].setHash = "not a hash";
  EXPECT_EQ(DecodeReplay(EncodeReplay(odd), read).problem, CVReplayProblem::kDamaged);
}

// The bytes an earlier version of the game wrote for `replay` (one segment, no set hash,
// checkpoints or result): the same layout without those fields.
std::vector<uint8_t> FormatOneBytes(const CVReplay& replay) {
  CVReplay plain = replay;
  plain.result.reset();
  plain.segments[0].setHash.clear();
  plain.segments[0].checkpoints.clear();
  std::vector<uint8_t> bytes = EncodeReplay(plain);
  bytes.resize(bytes.size() - 4);         // the checksum
  bytes.pop_back();                       // the result's flag
  EXPECT_EQ(bytes[bytes.size() - 9], 0);  // no checkpoints, before the final hash
  bytes.erase(bytes.end() - 9);
  std::vector<uint8_t> varint;
  PutVarint(varint, replay.recordedAt);
  std::vector<uint8_t> titleLength;
  PutVarint(titleLength, replay.segments[0].setTitle.size());
  const size_t header =
      4 + 2 + 1 + replay.gameVersion.size() + varint.size() + 1 + replay.fileName.size() + 8 + 1;
  const size_t setHashAt =
      header + 1 + 4 + 1 + titleLength.size() + replay.segments[0].setTitle.size() + 8;
  EXPECT_EQ(bytes[setHashAt], 0);  // the empty hash's length
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(setHashAt));
  bytes[4] = 1;
  uint32_t h = 0x811c9dc5u;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x01000193u;
  }
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(h >> (8 * i)));
  return bytes;
}

TEST_F(ReplayClaims, AFileOfTheFirstFormatStillPlays) {
  const CVReplay replay = PlayToGameOver();
  CVReplay read;
  const CVReplayCheck check = DecodeReplay(FormatOneBytes(replay), read);
  ASSERT_TRUE(check.ok()) << check.message;
  EXPECT_FALSE(read.result.has_value());
  EXPECT_EQ(read.segments[0].setHash, "");
  EXPECT_EQ(read.FrameCount(), replay.FrameCount());
  CVReplayPlayer player(read, sets_);
  CVReplayCheck started;
  ASSERT_TRUE(player.Start(started)) << started.message;
  EXPECT_EQ(player.PlayToEnd(), replay.finalHash);
}

}  // namespace
