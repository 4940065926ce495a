// The score server's answers as the game reads them: every good form, and bad answers
// (cut, oversized, wrong status, garbage) that must be told apart from them.
#include <gtest/gtest.h>

#include <string>

#include "net/WorldScoreAnswers.h"

namespace {

// An id in the accepted form has 64 characters; the cases below show that 40 characters or
// upper-case letters are refused.
const std::string kId(64, 'a');
const std::string kOtherId = std::string(63, '0') + "f";

// One answer to a sent game and what must be read from it. The last field serves two kinds: it is
// the id for a queued answer and the reason for a refused one. For the other kinds it is left
// empty and not compared.
struct SubmitCase {
  const char* name;
  int status;
  std::string body;
  WorldSubmitAnswer::Kind kind;
  // Compared for every case, so an answer without a usable wait must leave it at 0, garbage
  // included.
  int32_t wait;
  std::string idOrReason;
};

class SubmitAnswers : public testing::TestWithParam<SubmitCase> {};

TEST_P(SubmitAnswers, AreReadStrictly) {
  const SubmitCase& c = GetParam();
  const WorldSubmitAnswer answer = ReadSubmitAnswer(c.status, c.body);
  EXPECT_EQ(answer.kind, c.kind);
  EXPECT_EQ(answer.waitSeconds, c.wait);
  // The id is compared for queued answers alone, because the same field of the case holds a reason
  // when the answer is a refusal.
  if (c.kind == WorldSubmitAnswer::kQueued) {
    EXPECT_EQ(answer.id, c.idOrReason);
  }
  if (c.kind == WorldSubmitAnswer::kRefused) {
    EXPECT_EQ(answer.reason, c.idOrReason);
  }
}

// Status and body must agree: "busy 5" is good with 503 but garbage with 202. "Cut" differs from
// "Queued" only by the missing last line end, so an answer broken off in transit is not taken for
// a whole one. A wait of 999999 is capped, while one of twenty digits is garbage. "Oversized" is 9
// bytes over the limit: 8 for "refused ", 1 for the line end. "Binary" gives its length because
// the text starts with a zero byte, which would otherwise end it at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitAnswers,
    testing::Values(
        SubmitCase{"Queued", 202, "queued " + kId + "\nwait 4\n", WorldSubmitAnswer::kQueued, 4,
                   kId},
        SubmitCase{"QueuedWithCrLf", 202, "queued " + kId + "\r\nwait 0\r\n",
                   WorldSubmitAnswer::kQueued, 0, kId},
        SubmitCase{"QueuedLongWaitIsCapped", 202, "queued " + kId + "\nwait 999999\n",
                   WorldSubmitAnswer::kQueued, kMaxWorldWaitSeconds, kId},
        SubmitCase{"Refused", 400, "refused not a replay\n", WorldSubmitAnswer::kRefused, 0,
                   "not a replay"},
        SubmitCase{"TooLarge", 413, "refused too large\n", WorldSubmitAnswer::kRefused, 0,
                   "too large"},
        SubmitCase{"ReasonControlsBecomeBlanks", 400, "refused a\tb\x01\n",
                   WorldSubmitAnswer::kRefused, 0, "a b "},
        SubmitCase{"RateLimited", 429, "busy 30\n", WorldSubmitAnswer::kBusy, 30, ""},
        SubmitCase{"QueueFull", 503, "busy 5\n", WorldSubmitAnswer::kBusy, 5, ""},
        SubmitCase{"Known", 200, "accepted\nrank 3\nof 120\n", WorldSubmitAnswer::kKnown, 0, ""},
        // Garbage of every kind.
        SubmitCase{"Cut", 202, "queued " + kId + "\nwait 4", WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"CutId", 202, "queued " + kId.substr(0, 40) + "\nwait 4\n",
                   WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"UpperCaseId", 202, "queued " + std::string(64, 'A') + "\nwait 4\n",
                   WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"NegativeWait", 202, "queued " + kId + "\nwait -1\n",
                   WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"HugeWaitNumber", 202, "queued " + kId + "\nwait 99999999999999999999\n",
                   WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"ExtraLine", 202, "queued " + kId + "\nwait 4\nmore\n",
                   WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"WrongStatus", 500, "oops\n", WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"NotFound", 404, "not found\n", WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"StatusBodyMismatch", 202, "busy 5\n", WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"Empty", 202, "", WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"Oversized", 400, "refused " + std::string(kMaxWorldAnswerBytes, 'x') + "\n",
                   WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"Html", 200, "<html><body>It works!</body></html>\n",
                   WorldSubmitAnswer::kGarbage, 0, ""},
        SubmitCase{"Binary", 200, std::string("\0\xff\x7f\n", 4), WorldSubmitAnswer::kGarbage, 0,
                   ""}),
    [](const testing::TestParamInfo<SubmitCase>& info) { return std::string(info.param.name); });

// One answer to the question about a queued game: the kind it is read as and the sentence the
// player then sees.
struct ResultCase {
  const char* name;
  int status;
  std::string body;
  WorldScoreResult::Kind kind;
  std::string told;
};

class ResultAnswers : public testing::TestWithParam<ResultCase> {};

// Reading and telling are tested as a chain: the result of the first call goes unchanged into the
// second, so a detail lost in reading, such as the rank, shows up in the sentence.
TEST_P(ResultAnswers, AreReadAndToldToThePlayer) {
  const ResultCase& c = GetParam();
  const WorldScoreResult result = ReadResultAnswer(c.status, c.body);
  EXPECT_EQ(result.kind, c.kind);
  EXPECT_EQ(DescribeWorldResult(result), c.told);
}

// A rank has to lie between 1 and the size of the table: of 120, rank 3 is good, while 0 and 121
// are garbage. Digits alone count, so "+3" is garbage too. A 404 is a kind of its own even with an
// empty body, whereas a 500 is garbage even with a perfect body. The garbage cases share one
// sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultAnswers,
    testing::Values(
        ResultCase{"Accepted", 200, "accepted\nrank 3\nof 120\n", WorldScoreResult::kAccepted,
                   "World rank 3 of 120"},
        ResultCase{"Pending", 200, "pending\nwait 2\n", WorldScoreResult::kPending,
                   "Waiting for the score server ..."},
        ResultCase{"Refused", 200, "refused\nreason the score differs from the replay\n",
                   WorldScoreResult::kRefused,
                   "Refused by the score server: the score differs from the replay"},
        ResultCase{"UnknownId", 404, "", WorldScoreResult::kUnknown,
                   "The score server has lost this game"},
        ResultCase{"RankBeyondTable", 200, "accepted\nrank 121\nof 120\n",
                   WorldScoreResult::kGarbage, "The score server's answer cannot be read"},
        ResultCase{"RankZero", 200, "accepted\nrank 0\nof 120\n", WorldScoreResult::kGarbage,
                   "The score server's answer cannot be read"},
        ResultCase{"CutAfterRank", 200, "accepted\nrank 3\n", WorldScoreResult::kGarbage,
                   "The score server's answer cannot be read"},
        ResultCase{"RankWithSign", 200, "accepted\nrank +3\nof 120\n", WorldScoreResult::kGarbage,
                   "The score server's answer cannot be read"},
        ResultCase{"RefusedWithoutReason", 200, "refused\n", WorldScoreResult::kGarbage,
                   "The score server's answer cannot be read"},
        ResultCase{"WrongStatus", 500, "accepted\nrank 3\nof 120\n", WorldScoreResult::kGarbage,
                   "The score server's answer cannot be read"},
        ResultCase{"Garbage", 200, "\x89PNG\r\n", WorldScoreResult::kGarbage,
                   "The score server's answer cannot be read"}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST(WorldTableAnswer, ReadsTheRowsBestFirst) {
  // The first line names the set. Each row after it has five fields parted by tabs: rank, score,
  // boards, name and id.
  const std::string body =
      "world Powder Keg\n1\t51230\t12\tAnna\t" + kId + "\n2\t40010\t9\tBo\t" + kOtherId + "\n";
  const WorldTable table = ReadWorldTable(200, body, "Powder Keg");
  // Stops here if the table was refused, printing the reason, since the rows read below would not
  // exist.
  ASSERT_TRUE(table.ok) << table.problem;
  EXPECT_EQ(table.title, "Powder Keg");
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0].rank, 1);
  EXPECT_EQ(table.rows[0].score, 51230u);
  EXPECT_EQ(table.rows[0].boards, 12);
  EXPECT_EQ(table.rows[0].name, "Anna");
  EXPECT_EQ(table.rows[0].id, kId);
  EXPECT_EQ(table.rows[1].name, "Bo");
}

TEST(WorldTableAnswer, ATitleInUtf8IsTheGamesTitle) {
  // The set's title uses one byte, EB, for the letter that UTF-8 writes as C3 AB. An answer may
  // use either form; a plain "e" is a different title and is refused.
  EXPECT_TRUE(ReadWorldTable(200, "world Zo\xc3\xab's Set\n", "Zo\xeb's Set").ok);
  EXPECT_TRUE(ReadWorldTable(200, "world Zo\xeb's Set\n", "Zo\xeb's Set").ok);
  EXPECT_FALSE(ReadWorldTable(200, "world Zoe's Set\n", "Zo\xeb's Set").ok);
}

TEST(WorldTableAnswer, AnEmptyTableIsTheFirstLineAlone) {
  // No rows is still a good answer, so callers must look at ok, not at the number of rows, to tell
  // an empty table from a failed one.
  const WorldTable table = ReadWorldTable(200, "world Sandbox\n", "Sandbox");
  EXPECT_TRUE(table.ok);
  EXPECT_TRUE(table.rows.empty());
}

TEST(WorldTableAnswer, NamesAreShownInTheGamesTextWithoutControls) {
  // "Zoë" in UTF-8 becomes the game's one byte; bytes that are no UTF-8 stay as they are.
  const std::string body =
      "world S\n1\t5\t1\tZo\xc3\xab\x07\t" + kId + "\n2\t4\t1\tZo\xeb\t" + kOtherId + "\n";
  const WorldTable table = ReadWorldTable(200, body, "S");
  ASSERT_TRUE(table.ok) << table.problem;
  // The control byte 7 at the end of the name turns into a blank and is not trimmed away.
  EXPECT_EQ(table.rows[0].name, "Zo\xeb ");
  EXPECT_EQ(table.rows[1].name, "Zo\xeb");
  // A name that is too long is cut to the limit and its row kept; it does not spoil the table.
  const std::string longName(500, 'n');
  const WorldTable cut =
      ReadWorldTable(200, "world S\n1\t5\t1\t" + longName + "\t" + kId + "\n", "S");
  ASSERT_TRUE(cut.ok);
  EXPECT_EQ(cut.rows[0].name, std::string(kMaxWorldName, 'n'));
}

// An answer that must be refused. The wording of the reason is not fixed here, only that there is
// one.
struct BadTableCase {
  const char* name;
  int status;
  std::string body;
};

class BadWorldTables : public testing::TestWithParam<BadTableCase> {};

TEST_P(BadWorldTables, AreRefusedWithAReason) {
  const WorldTable table = ReadWorldTable(GetParam().status, GetParam().body, "S");
  EXPECT_FALSE(table.ok);
  EXPECT_FALSE(table.problem.empty());
  // A fault in a later row must not leave the earlier ones behind: in "RanksGoingUp" the first row
  // is well formed by itself.
  EXPECT_TRUE(table.rows.empty());
}

// Builds rows ranked from 1 up to count. Score, name and id are the same in each, which the reader
// accepts, as TenRowsAreATable shows.
std::string Rows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) rows += std::to_string(i) + "\t100\t1\tN\t" + kId + "\n";
  return rows;
}

// The test asks for set "S", so a table for "T" is refused however good it is. "Cut" lacks just
// the last line end. Eleven rows are one too many, and 4294967296 is 2 to the power 32, the first
// score that no longer fits in 32 bits. "TabInId" has a sixth field, and "RanksGoingUp" lists rank
// 2 before rank 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadWorldTables,
    testing::Values(
        BadTableCase{"WrongStatus", 404, "world S\n"}, BadTableCase{"OtherSet", 200, "world T\n"},
        BadTableCase{"Cut", 200, "world S\n1\t100\t1\tN\t" + kId},
        BadTableCase{"CutMidRow", 200, "world S\n1\t100\n"},
        BadTableCase{"ElevenRows", 200, "world S\n" + Rows(11)},
        BadTableCase{"RanksGoingUp", 200,
                     "world S\n2\t100\t1\tN\t" + kId + "\n1\t90\t1\tM\t" + kId + "\n"},
        BadTableCase{"ScoreOver32Bits", 200, "world S\n1\t4294967296\t1\tN\t" + kId + "\n"},
        BadTableCase{"BadId", 200, "world S\n1\t100\t1\tN\t../../etc/passwd\n"},
        BadTableCase{"TabInId", 200, "world S\n1\t100\t1\tN\t" + kId + "\tx\n"},
        BadTableCase{"Oversized", 200, "world S\n" + std::string(kMaxWorldAnswerBytes, '1') + "\n"},
        BadTableCase{"Empty", 200, ""}),
    [](const testing::TestParamInfo<BadTableCase>& info) { return std::string(info.param.name); });

// The other side of the "ElevenRows" case: ten is the largest table accepted. A change to the
// limit has to move both.
TEST(WorldTableAnswer, TenRowsAreATable) {
  const WorldTable table = ReadWorldTable(200, "world S\n" + Rows(10), "S");
  EXPECT_TRUE(table.ok) << table.problem;
  EXPECT_EQ(table.rows.size(), 10u);
}

}  // namespace
