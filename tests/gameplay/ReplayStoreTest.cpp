// The replays folder: the limit (oldest out first), replays of high-score entries kept as
// long as the entry, the index that links them, and the replay beside the saved game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gameplay/CVStdHighScore.h"
#include "gameplay/ReplayStore.h"
#include "gameplay/ZGHighScore.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with a fresh folder of its own. The replays go into its Replays subfolder and
// the score tables one level above, which are the two paths the store is built with.
class ReplayStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // and the removal below clears what an earlier run with the same id left.
    dir_ = fs::temp_directory_path() / ("corvent-replaystore-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Replays");
  }
  void TearDown() override { fs::remove_all(dir_); }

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
  static CVStdHighScore Entry(uint32_t score) {
    CVStdHighScore e;
    e.boardSetTitle = "Salt Flats";
    e.name = "Ann";
    e.score = score;
    e.boardsReached = 3;
    e.difficulty = 2;
    return e;
  }
  // The table is built from nothing each time, so a second call replaces the saved scores instead
  // of adding to them.
  void SaveTable(std::initializer_list<uint32_t> scores) const {
    ZGHighScoreTable table;
    for (uint32_t s : scores) table.Insert(Entry(s), false);
    ASSERT_TRUE(table.Save(Scores() + ScoreFileBaseName("Salt Flats")));
  }
  // The names sort in the order of i: Name(3) is 20260101-000003-00.cvr.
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
  // Name(0) stops counting against the limit of 2 once its entry is in the saved table, so four
  // more saves leave it and the newest two.
  ASSERT_TRUE(store.Link(Name(0), Entry(900)));
  SaveTable({900, 500});
  for (int i = 1; i < 5; ++i) ASSERT_TRUE(store.Save(Replay(Name(i))));
  EXPECT_EQ(store.Files(), (std::vector<std::string>{Name(0), Name(3), Name(4)}));
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(Scores() + ScoreFileBaseName("Salt Flats"), prototype);
  EXPECT_EQ(store.ReplayFor("Salt Flats", table.At(0)), Folder() + Name(0));
  // The entry with 500 points is in the table but was never linked.
  EXPECT_EQ(store.ReplayFor("Salt Flats", table.At(1)), "");
  EXPECT_EQ(store.ReplayFor("Endgame", table.At(0)), "") << "another set's table";

  // Pushed out of its table, the entry's replay is an ordinary one again.
  SaveTable({2000, 1900, 1800, 1700, 1600, 1500, 1400, 1300, 1200, 1100});
  // The lowest of the ten new scores is 1100, so 900 has no place left. Names 0, 3, 4 and 5 now
  // all count against the limit of 2, and this save drops the two oldest.
  ASSERT_TRUE(store.Save(Replay(Name(5))));
  EXPECT_EQ(store.Files(), (std::vector<std::string>{Name(4), Name(5)}));
}

TEST_F(ReplayStoreTest, EqualEntriesGetOneReplayEach) {
  CVReplayStore store(Folder(), Scores(), 10);
  ASSERT_TRUE(store.Save(Replay(Name(0))));
  ASSERT_TRUE(store.Save(Replay(Name(1))));
  ASSERT_TRUE(store.Link(Name(0), Entry(700)));
  ASSERT_TRUE(store.Link(Name(1), Entry(700)));
  // Collects the files already handed out, so the second equal entry gets the other replay and the
  // third finds none free.
  std::vector<std::string> taken;
  const std::string first = store.ReplayFor("Salt Flats", Entry(700), &taken);
  const std::string second = store.ReplayFor("Salt Flats", Entry(700), &taken);
  EXPECT_NE(first, second);
  EXPECT_FALSE(second.empty());
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(700), &taken), "");
}

TEST_F(ReplayStoreTest, ADamagedIndexLosesOnlyItsBadLines) {
  CVReplayStore store(Folder(), Scores(), 10);
  ASSERT_TRUE(store.Save(Replay(Name(0))));
  // The stream is a temporary, so the index is flushed and closed before the lookups below. Only
  // the last line has both a plain file name and a numeric score.
  std::ofstream(Folder() + CVReplayStore::kIndexName)
      << "garbage\n../../etc/passwd.cvr\t1\t1\t1\t0\t0\t0\tSalt Flats\n"
      << Name(0) << "\tx\t3\t2\t0\t0\t0\tSalt Flats\n"
      << Name(0) << "\t700\t3\t2\t0\t0\t0\tSalt Flats\n";
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(700)), Folder() + Name(0));
  EXPECT_EQ(store.ReplayFor("Salt Flats", Entry(1)), "");
}

TEST_F(ReplayStoreTest, NewNamesSortByTimeAndNeverReuseAFile) {
  CVReplayStore store(Folder(), Scores());
  // The name is the time in UTC followed by a counter, which moves to 01 once a file with 00
  // exists.
  const std::string a = store.NewFileName(1700000000);
  EXPECT_EQ(a, "20231114-221320-00.cvr");
  std::ofstream(Folder() + a) << "x";
  EXPECT_EQ(store.NewFileName(1700000000), "20231114-221320-01.cvr");
  EXPECT_LT(a, store.NewFileName(1700000001));
  EXPECT_EQ(CVReplayStore::PartialPath("/home/u/.local/share/Orvane/Corvent/Corvent.sav"),
            "/home/u/.local/share/Orvane/Corvent/Corvent.cvr");
}

}  // namespace
