// The replays folder: the limit (oldest out first), replays of high-score entries kept as
// long as the entry, the index that links them, and the replay beside the saved game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gameplay/CVStdHighScore.h"
#include "gameplay/ReplayStore.h"
#include "gameplay/ZGHighScore.h"
#include "support/LogCapture.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

// Runs a replay store against real files in a temporary folder and checks which replays survive,
// which links are found and which names are given. A test saves small replays, links some to score
// entries and writes a score table to disk; the store reads that table when it decides what the
// limit may remove. Saving is what trims the folder, so several tests end with one more save
// before they count files. Replays and their index lie in a subfolder, score tables one level
// above it.
class ReplayStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Removing the folder first clears what a crashed run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("corvent-replaystore-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Replays");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The trailing slash matters: file names are appended directly, and the tests compare the
  // returned paths as whole strings.
  std::string Folder() const { return (dir_ / "Replays").string() + "/"; }
  std::string Scores() const { return dir_.string() + "/"; }

  CVReplay Replay(const std::string& name) const {
    CVReplay r;
    r.gameVersion = CurrentGameVersion();
    r.fileName = name;
    CVReplaySegment s;
    s.setTitle = "Salt Flats";
    s.players = {"Ann"};
    s.AddFrame({});
    r.segments.push_back(s);
    return r;
  }
  // Only the score varies, so two entries with the same score are equal in everything set here.
  // The index lines written by hand below repeat these values: 3 boards, difficulty 2.
  static CVStdHighScore Entry(uint32_t score) {
    CVStdHighScore e;
    e.boardSetTitle = "Salt Flats";
    e.name = "Ann";
    e.score = score;
    e.boardsReached = 3;
    e.difficulty = 2;
    return e;
  }
  // Builds a new table each time, so a second call replaces the earlier table on disk instead of
  // adding to it. A failed assertion here leaves only this helper; the calling test runs on.
  void SaveTable(std::initializer_list<uint32_t> scores) const {
    ZGHighScoreTable table;
    for (uint32_t s : scores) table.Insert(Entry(s), false);
    ASSERT_TRUE(table.Save(Scores() + ScoreFileBaseName("Salt Flats")));
  }
  // Two padded digits make name order the same as age order for 0 to 99: 5 gives
  // 20260101-000005-00.cvr, which sorts before the name for 10.
  static std::string Name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "20260101-0000%02d-00.cvr", i);
    return name;
  }

  fs::path dir_;
};

TEST_F(ReplayStoreTest, KeepsTheNewestUpToTheLimit) {
  CVReplayStore store(Folder(), Scores(), 3);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(store.Save(Replay(Name(i))));
  EXPECT_EQ(store.Files(), (std::vector<std::string>{Name(3), Name(4), Name(5)}));
}

TEST_F(ReplayStoreTest, AReplayOfATableEntryStaysAsLongAsTheEntry) {
  CVReplayStore store(Folder(), Scores(), 2);
  ASSERT_TRUE(store.Save(Replay(Name(0))));
  ASSERT_TRUE(store.Link(Name(0), Entry(900)));
  SaveTable({900, 500});
  for (int i = 1; i < 5; ++i) ASSERT_TRUE(store.Save(Replay(Name(i))));
  // The linked replay does not count against the limit of 2: replay 0 stays for its entry, 3 and 4
  // as the newest, while 1 and 2 go.
  EXPECT_EQ(store.Files(), (std::vector<std::string>{Name(0), Name(3), Name(4)}));
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(Scores() + ScoreFileBaseName("Salt Flats"), prototype);
  EXPECT_EQ(store.ReplayFor("Salt Flats", table.At(0)), Folder() + Name(0));
  EXPECT_EQ(store.ReplayFor("Salt Flats", table.At(1)), "");
  EXPECT_EQ(store.ReplayFor("Endgame", table.At(0)), "") << "another set's table";

  // Pushed out of its table, the entry's replay is an ordinary one again.
  SaveTable({2000, 1900, 1800, 1700, 1600, 1500, 1400, 1300, 1200, 1100});
  ASSERT_TRUE(store.Save(Replay(Name(5))));
  // All ten new scores beat 900, so replay 0 has lost its entry. With 5 saved, the limit of 2
  // covers every file again and removes 0 and 3.
  EXPECT_EQ(store.Files(), (std::vector<std::string>{Name(4), Name(5)}));
}

TEST_F(ReplayStoreTest, EqualEntriesGetOneReplayEach) {
  CVReplayStore store(Folder(), Scores(), 10);
  ASSERT_TRUE(store.Save(Replay(Name(0))));
  ASSERT_TRUE(store.Save(Replay(Name(1))));
  ASSERT_TRUE(store.Link(Name(0), Entry(700)));
  ASSERT_TRUE(store.Link(Name(1), Entry(700)));
  // Carried from call to call, this list keeps a replay from being given out twice. With two links
  // for two equal entries, the third request comes back empty.
  std::vector<std::string> taken;
  const std::string first = store.ReplayFor("Salt Flats", Entry(700), &taken);
  const std::string second = store.ReplayFor("Salt Flats", Entry(700), &taken);
  EXPECT_NE(first, second);
  EXPECT_FALSE(second.empty());
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(700), &taken), "");
}

// While the score table or the index cannot be read, later games change no link and remove
// no linked replay: when the file is back, every entry still has its replay.
TEST_F(ReplayStoreTest, AnUnreadableTableOrIndexNeverChangesTheLinks) {
  const std::string table = Scores() + ScoreFileBaseName("Salt Flats");
  const std::string index = Folder() + CVReplayStore::kIndexName;
  struct Fault {
    const char* name;
    std::string path;
    bool damage;  // one byte changed (else a folder in its place)
  };
  for (const Fault& fault :
       {Fault{"a damaged table", table, true}, Fault{"a folder for the table", table, false},
        Fault{"a folder for the index", index, false}}) {
    SCOPED_TRACE(fault.name);
    // Each fault starts with an empty replays folder and no index, so links from the round before
    // cannot help.
    fs::remove_all(dir_ / "Replays");
    fs::create_directories(dir_ / "Replays");
    CVReplayStore store(Folder(), Scores(), 1);
    SaveTable({900, 800, 700});
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(store.Save(Replay(Name(i))));
      ASSERT_TRUE(store.Link(Name(i), Entry(900 - 100 * static_cast<uint32_t>(i))));
    }
    const fs::path aside = dir_ / "aside";
    // The rename throws if the file does not exist, so the links must already be on disk as an
    // index here. The intact original waits aside while the fault stands in its place.
    fs::rename(fault.path, aside);
    if (fault.damage) {  // the first score
      fs::copy_file(aside, fault.path);
      std::fstream f(fault.path, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(8);
      f.put('\x7f');
    } else {
      fs::create_directory(fault.path);
    }
    for (int i = 3; i < 6; ++i) {
      ASSERT_TRUE(store.Save(Replay(Name(i))));
      store.Link(Name(i), Entry(10));  // not in the table
    }
    fs::remove_all(fault.path);
    fs::rename(aside, fault.path);
    // This is the first save with both files readable again. With a limit of 1 it may keep only
    // replay 6 besides the linked 0, 1 and 2.
    ASSERT_TRUE(store.Save(Replay(Name(6))));
    ZGHighScoreTable scores;
    CVStdHighScore prototype;
    scores.Load(table, prototype);
    ASSERT_EQ(scores.Size(), 3u);
    std::vector<std::string> taken;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(store.ReplayFor("Salt Flats", scores.At(i), &taken), Folder() + Name(int(i)));
    const std::vector<std::string> files = store.Files();
    EXPECT_EQ(files.back(), Name(6));
    EXPECT_EQ(files.size(), 4u) << "the three linked and the newest";
  }
}

// Of many games with the same score, only as many keep their replays as the table has
// entries of that score; the others count against the limit like any replay.
TEST_F(ReplayStoreTest, EqualScoresLinkOneReplayToOneEntry) {
  CVReplayStore store(Folder(), Scores(), 5);
  SaveTable({700, 700, 700, 700, 700, 700, 700, 700, 700, 700});
  for (int i = 0; i < 27; ++i) {
    ASSERT_TRUE(store.Save(Replay(Name(i))));
    ASSERT_TRUE(store.Link(Name(i), Entry(700)));
  }
  ASSERT_TRUE(store.Save(Replay(Name(27))));
  // Of 28 replays, 13 must be gone. The shared list in the loop below then proves that the ten
  // entries have ten different replays.
  EXPECT_EQ(store.Files().size(), 15u) << "ten linked and the five newest";
  ZGHighScoreTable scores;
  CVStdHighScore prototype;
  scores.Load(Scores() + ScoreFileBaseName("Salt Flats"), prototype);
  std::vector<std::string> taken;
  for (size_t i = 0; i < scores.Size(); ++i)
    EXPECT_FALSE(store.ReplayFor("Salt Flats", scores.At(i), &taken).empty()) << i;
}

TEST_F(ReplayStoreTest, ADamagedIndexLosesOnlyItsBadLines) {
  CVReplayStore store(Folder(), Scores(), 10);
  ASSERT_TRUE(store.Save(Replay(Name(0))));
  // The stream is a temporary, closed at the end of this statement, so the lines are on disk
  // before the store reads them. Three are bad: one without fields, one whose name is a path out
  // of the folder, one with a score that is no number.
  std::ofstream(Folder() + CVReplayStore::kIndexName)
      << "garbage\n../../etc/passwd.cvr\t1\t1\t1\t0\t0\t0\tSalt Flats\n"
      << Name(0) << "\tx\t3\t2\t0\t0\t0\tSalt Flats\n"
      << Name(0) << "\t700\t3\t2\t0\t0\t0\tSalt Flats\n";
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(700)), Folder() + Name(0));
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(1)), "");
}

// What cannot be read of an index is kept beside it, byte for byte, and told once, before the
// next write leaves only the links that could be read; an index far too large to be one is
// moved aside unread and told.
TEST_F(ReplayStoreTest, ADamagedOrOversizedIndexIsKeptAsideAndTold) {
  LogCapture log;
  CVReplayStore store(Folder(), Scores(), 10);
  SaveTable({700});
  ASSERT_TRUE(store.Save(Replay(Name(0))));
  const std::string index = Folder() + CVReplayStore::kIndexName;
  const std::string damaged = "garbage\x01\x02\n" + Name(0) + "\t700\t3\t2\t0\t0\t0\tSalt Flats\n";
  std::ofstream(index, std::ios::binary) << damaged;
  // Finds the copies by the start of their name, since the rest is not fixed here.
  auto copies = [&] {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(Folder()))
      if (e.path().filename().string().rfind("index.txt.damaged-", 0) == 0)
        found.push_back(e.path());
    return found;
  };
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(700)), Folder() + Name(0));
  ASSERT_TRUE(store.Save(Replay(Name(1))));  // rewrites the index
  const std::vector<fs::path> kept = copies();
  ASSERT_EQ(kept.size(), 1u);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(kept[0].string(), bytes));
  EXPECT_EQ(bytes, damaged);
  EXPECT_NE(log.Text().find("The replay index " + index + " was damaged. It is kept beside it as"),
            std::string::npos)
      << log.Text();
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(700)), Folder() + Name(0)) << "the link stays";

  // With the first copy gone, the count of one further down can only mean the oversized index.
  fs::remove(kept[0]);
  {
    // Seeking to 1 GiB and writing one byte gives a huge file without writing its content, at
    // little disk cost where the file system supports holes. The inner block closes the stream
    // before the store looks.
    std::ofstream huge(index, std::ios::binary | std::ios::trunc);
    huge.seekp(std::streamoff(1) << 30);
    huge.put('\n');
  }
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(700)), "");
  EXPECT_EQ(copies().size(), 1u) << "moved aside";
  // Either no index at all or a new one of at most 1 MiB is accepted.
  EXPECT_FALSE(fs::exists(index) && fs::file_size(index) > (1u << 20));
  EXPECT_NE(log.Text().find("was not read: it is larger than"), std::string::npos) << log.Text();
}

TEST_F(ReplayStoreTest, NewNamesSortByTimeAndNeverReuseAFile) {
  CVReplayStore store(Folder(), Scores());
  const std::string a = store.NewFileName(1700000000);
  // The name is the time in UTC, so the result does not depend on the machine's time zone. The
  // last two digits count up when the name is taken, as the file written next shows.
  EXPECT_EQ(a, "20231114-221320-00.cvr");
  std::ofstream(Folder() + a) << "x";
  EXPECT_EQ(store.NewFileName(1700000000), "20231114-221320-01.cvr");
  EXPECT_LT(a, store.NewFileName(1700000001));
  EXPECT_EQ(CVReplayStore::PartialPath("/home/u/.local/share/Orvane/Corvent/Corvent.sav"),
            "/home/u/.local/share/Orvane/Corvent/Corvent.cvr");
}

}  // namespace
