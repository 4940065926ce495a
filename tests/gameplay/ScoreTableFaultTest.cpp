// A score table that is damaged, huge, or not a file: what the table holds afterwards, what
// is kept aside beside it, and what the player is told. Nothing in it is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "files/TempFolder.h"
#include "gameplay/CVStdHighScore.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "support/WithoutFileOverride.h"

namespace fs = std::filesystem;

namespace {

// The names stand in rank order. FullTable gives each a lower score than the one before, so entry
// i of a loaded table must be kNames[i].
const char* const kNames[] = {"Marta", "Tobias", "Ingrid", "Kai", "Nadia",
                              "Ruben", "Lena",   "Otto",   "Sam", "Vera"};

// Builds the bytes of an undamaged table of ten. Scores fall by 9000 a place, from 100000 for
// Marta to 19000 for Vera, so there are no ties and the order is fixed. The input is constant, so
// tests may call this again to get the bytes to compare with.
std::vector<uint8_t> FullTable() {
  ZGHighScoreTable table;
  for (int i = 0; i < 10; ++i) {
    CVStdHighScore e;
    e.name = kNames[i];
    e.score = 100000u - 9000u * static_cast<uint32_t>(i);
    e.boardsReached = 10 - i;
    table.Insert(e, false);
  }
  return table.SaveBytes();
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, and the tests below pick files by position.
  std::sort(names.begin(), names.end());
  return names;
}

std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// One way to spoil the table's path, with what a load must then leave in memory, on disk and in
// the report.
struct TableFault {
  // Also picks the OneGigabyte branch in the test body, so a rename there has to be made in both
  // places.
  const char* name;
  // Returns nothing, so ASSERT macros can be used inside; they leave only this function, and the
  // test has to check for the failure itself.
  std::function<void(const std::string& path)> put;
  size_t kept;       // entries the table holds after the load
  const char* told;  // in the report, on standard error and in the log
  // Files beside the table afterwards: the table and a damaged copy of the old bytes
  // (compared with what `put` wrote), or the oversized file moved aside.
  bool copyKept;
};

// GoogleTest finds this by overload when it prints a parameter; otherwise it would dump the
// struct's raw bytes.
void PrintTo(const TableFault& c, std::ostream* os) {
  *os << c.name;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // An empty vector may have a null data pointer, so the write is skipped; opening with "wb" has
  // already left a file of zero bytes.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

const TableFault kFaults[] = {
    {"OneChangedScoreByte",
     [](const std::string& p) {
       std::vector<uint8_t> b = FullTable();
       // Only a value changes: the name lengths stay good, so all ten entries can still be told
       // apart although the table counts as damaged.
       b[4 + 5] ^= 1;  // Marta's score
       WriteBytes(p, b);
     },
     10, "10 entries could still be read and start the new table", true},
    {"CutInHalf",
     [](const std::string& p) {
       std::vector<uint8_t> b = FullTable();
       // The ten entries take 10 * 28 + 45 = 325 bytes. The fourth ends at 132 and the fifth at
       // 165, so the cut falls inside the fifth and four are left whole.
       b.resize(b.size() / 2);
       WriteBytes(p, b);
     },
     4, "4 entries could still be read", true},
    {"NameLengthBroken",
     [](const std::string& p) {
       std::vector<uint8_t> b = FullTable();
       // The third entry's name length: after two entries of 4 + name + 24 bytes.
       b[2 * 28 + 5 + 6 + 3] = 0x7f;
       WriteBytes(p, b);
     },
     2, "2 entries could still be read", true},
    {"Empty", [](const std::string& p) { WriteBytes(p, {}); }, 0, "0 entries could still be read",
     true},
    {"OneGigabyte",
     [](const std::string& p) {
       // Sparse: a gigabyte on paper, nothing on the disk.
       const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
       ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
       close(fd);
     },
     0, "larger than 4 KB", false},
    {"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, 0, "it is a FIFO",
     false},
    {"Folder", [](const std::string& p) { fs::create_directories(p); }, 0, "it is a folder", false},
};

class ScoreTableFault : public ::testing::TestWithParam<TableFault> {};

TEST_P(ScoreTableFault, KeepsWhatCanBeReadAndTellsThePlayer) {
  const TableFault& c = GetParam();
  TempFolder folder;
  const std::string path = folder / "Ashfall.cvs";
  c.put(path);
  // A fatal failure inside `put` returns from the lambda alone; without this check the load would
  // run on a fault that was never set up.
  if (::testing::Test::HasFatalFailure()) return;
  std::string before;
  // The type is tested first: opening a FIFO to read would block, and a folder has no bytes to
  // compare. The size limit keeps the gigabyte file out of memory.
  const bool regular = fs::is_regular_file(path) && fs::file_size(path) < 4096;
  if (regular) ReadWholeFile(path, before);

  LogCapture log;
  ::testing::internal::CaptureStderr();
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(path, prototype);
  const std::string told = ::testing::internal::GetCapturedStderr();
  const std::string report = table.TakeDamageReport();

  // Fatal on a mismatch, because the loop below indexes up to `kept`.
  ASSERT_EQ(table.Size(), c.kept);
  for (size_t i = 0; i < c.kept; ++i) EXPECT_EQ(table.At(i).name, kNames[i]);
  EXPECT_NE(report.find(c.told), std::string::npos) << report;
  // The same report has to appear whole on standard error and in the log. The check above has
  // shown that it isn't empty, so these searches cannot pass on an empty string.
  EXPECT_NE(told.find(report), std::string::npos) << told;
  EXPECT_NE(log.Text().find(report), std::string::npos);
  EXPECT_EQ(table.TakeDamageReport(), "") << "taken once";

  const std::vector<std::string> names = Names(folder / "");
  if (c.copyKept) {
    ASSERT_EQ(names.size(), 2u);
    // The table's own name sorts ahead of longer names that begin with it, which puts the copy
    // second.
    EXPECT_EQ(folder.Read(names[1]), before) << "the damaged bytes are kept";
    // The table on disk is whole again and holds what could be read.
    std::vector<uint8_t> now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    ZGHighScoreTable reread;
    // A fresh table reads the rewritten file, so the result cannot come from entries still held by
    // the first one.
    ASSERT_TRUE(reread.LoadBytes(now, prototype));
    EXPECT_EQ(reread.Size(), c.kept);
  } else if (std::string(c.name) == "OneGigabyte") {
    // The big file is the only one left: no new table is written in its place.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("Ashfall.cvs.damaged-"), std::string::npos) << "moved aside";
    EXPECT_EQ(fs::file_size(folder / names[0]), uint64_t{1} << 30);
  } else {
    EXPECT_EQ(names, std::vector<std::string>{"Ashfall.cvs"}) << "left as it is";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScoreTableFault, ::testing::ValuesIn(kFaults), CaseName());

TEST(ScoreTableFaults, ATableThatCannotBeReadIsNeverReplaced) {
  TempFolder folder;
  const std::string path = folder / "Ashfall.cvs";
  WriteBytes(path, FullTable());
  chmod(path.c_str(), 0);
  WithoutFileOverride unprivileged;
  // Some users, such as root, can open a file of mode 0. The test would prove nothing for them, so
  // it is skipped.
  const int probe = open(path.c_str(), O_RDONLY);
  if (probe >= 0) {
    close(probe);
    GTEST_SKIP() << "this user reads files of any mode";
  }
  ::testing::internal::CaptureStderr();
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(path, prototype);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_NE(table.TakeDamageReport().find("cannot be read (Permission denied)"), std::string::npos);
  CVStdHighScore entry;
  entry.name = "New";
  entry.score = 5;
  table.Insert(entry, true);
  // The load failed on a file that exists, so saving the one new entry would wipe out entries the
  // table never saw.
  EXPECT_FALSE(table.Save(path)) << "its ten entries are still in it";
  // The mode is put back so that the test itself can read the file and compare every byte.
  chmod(path.c_str(), 0600);
  std::vector<uint8_t> now;
  ASSERT_TRUE(ReadWholeFile(path, now));
  EXPECT_EQ(now, FullTable());
}

TEST(ScoreTableFaults, AWholeTableIsReadWithoutAWord) {
  TempFolder folder;
  const std::string path = folder / "Ashfall.cvs";
  WriteBytes(path, FullTable());
  ::testing::internal::CaptureStderr();
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(path, prototype);
  // A missing file is no damage either: it adds nothing to standard error or the report, and the
  // listing below shows that none is created.
  table.Load(folder / "Missing.cvs", prototype);
  table.Load(path, prototype);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(table.Size(), 10u);
  EXPECT_EQ(table.TakeDamageReport(), "");
  EXPECT_EQ(Names(folder / ""), std::vector<std::string>{"Ashfall.cvs"});
}

}  // namespace
