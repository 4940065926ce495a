// The one writer of every file the game keeps: whole files only, unique temporary names,
// links written through, and the leftovers of killed writers cleared at start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "files/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A directory is listed in no particular order, so the names are sorted to allow comparison with a
// fixed list.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the access and the modification time back by the given seconds, so a test can have an old
// file without waiting.
void SetAge(const std::string& path, int seconds) {
  const time_t when = time(nullptr) - seconds;
  const timeval times[2] = {{when, 0}, {when, 0}};
  utimes(path.c_str(), times);
}

// A process id that is certainly not running: a child that has been waited for.
pid_t GonePid() {
  const pid_t child = fork();
  // The child leaves through _exit so that it runs none of the exit handlers it inherited from the
  // test program.
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileWithTheModeAskedForAndLeavesNothingBeside) {
  TempFolder folder;
  folder.Write("score.dat", "old");
  ASSERT_TRUE(WriteFileAtomically(folder / "score.dat", std::string("new bytes"), 0600));
  EXPECT_EQ(folder.Read("score.dat"), "new bytes");
  struct stat info;
  ASSERT_EQ(stat((folder / "score.dat").c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Names(folder / ""), std::vector<std::string>{"score.dat"});
}

// Each child fills the file with its own letter 100 times over. A mixture of letters, or any
// length other than 100000, would mean that the two writers had got into each other's data.
TEST(AtomicFile, TwoWritersOfOneFileAtOnceBothSucceedAndLeaveAWholeFile) {
  TempFolder folder;
  const std::string path = folder / "saved.sav";
  std::vector<pid_t> children;
  for (char fill : {'a', 'b'}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string bytes(100000, fill);
      int failures = 0;
      for (int i = 0; i < 100; ++i) failures += !WriteFileAtomically(path, bytes, 0600);
      // The child must not return into the test runner, and its test failures would not reach the
      // parent, so the exit code carries the result.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    // Both children have to be finished before the file and the folder are looked at, or a
    // temporary file in use could still be listed.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  const std::string bytes = folder.Read("saved.sav");
  ASSERT_EQ(bytes.size(), 100000u);
  EXPECT_TRUE(bytes == std::string(100000, 'a') || bytes == std::string(100000, 'b'));
  EXPECT_EQ(Names(folder / ""), std::vector<std::string>{"saved.sav"});
}

TEST(AtomicFile, LinksAreWrittenThroughToTheFileTheyName) {
  TempFolder folder;
  folder.Write("real/target.reg", "old");
  // A relative target counts from the folder the link is in, not from the working directory, so
  // the writer has to resolve it that way.
  fs::create_symlink("real/target.reg", folder / "first");
  fs::create_symlink(folder / "first", folder / "second");  // a chain, absolute then relative
  ASSERT_TRUE(WriteFileAtomically(folder / "second", std::string("new"), 0600));
  EXPECT_TRUE(fs::is_symlink(folder / "first"));
  EXPECT_TRUE(fs::is_symlink(folder / "second"));
  EXPECT_EQ(folder.Read("real/target.reg"), "new");
  // Nothing is left beside the real file either, which is where the chain of links ends.
  EXPECT_EQ(Names(folder / "real"), std::vector<std::string>{"target.reg"});

  // A link to a file not there yet creates the file.
  fs::create_symlink("real/later.reg", folder / "dangling");
  ASSERT_TRUE(WriteFileAtomically(folder / "dangling", std::string("made"), 0600));
  EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
  EXPECT_EQ(folder.Read("real/later.reg"), "made");

  // A loop is refused.
  fs::create_symlink("loop-b", folder / "loop-a");
  fs::create_symlink("loop-a", folder / "loop-b");
  // The links name each other, so following them reaches no file. The write has to give up, and it
  // leaves the link in place.
  EXPECT_FALSE(WriteFileAtomically(folder / "loop-a", std::string("x"), 0600));
  EXPECT_TRUE(fs::is_symlink(folder / "loop-a"));
}

TEST(AtomicFile, SomethingThatIsNotARegularFileIsNeverReplaced) {
  TempFolder folder;
  fs::create_directories(folder / "dir.sav");
  // A pipe is a useful case because opening one for writing can block until a reader comes; the
  // call has to refuse it and return.
  ASSERT_EQ(mkfifo((folder / "fifo.sav").c_str(), 0600), 0);
  EXPECT_FALSE(WriteFileAtomically(folder / "dir.sav", std::string("x"), 0600));
  EXPECT_FALSE(WriteFileAtomically(folder / "fifo.sav", std::string("x"), 0600));
  EXPECT_TRUE(fs::is_directory(folder / "dir.sav"));
  EXPECT_TRUE(fs::is_fifo(folder / "fifo.sav"));
  EXPECT_EQ(Names(folder / ""), (std::vector<std::string>{"dir.sav", "fifo.sav"}));
  // The folder for the file has to exist already, otherwise the write reports failure.
  EXPECT_FALSE(WriteFileAtomically(folder / "missing-folder/x.sav", std::string("x"), 0600));
}

// One leftover file: its name, how long ago it was changed, and whether the cleanup should take
// it. The first field only labels a failure.
struct TemporaryCase {
  const char* what;
  std::string name;
  int ageSeconds;
  bool removed;
};

TEST(AtomicFile, StaleTemporaryFilesOfOurPatternAreRemovedAtStart) {
  TempFolder folder;
  const std::string self = std::to_string(getpid());
  const std::string gone = std::to_string(GonePid());
  // A name may carry the writer's process id. If that process is gone, the file goes even at 1
  // second old; if it runs, or no id is given, age decides. Files of 120 and 300 seconds are
  // removed and those of 1 and 5 seconds kept, so the limit lies between 5 and 120. Names that
  // miss the pattern stay however old they are.
  const TemporaryCase cases[] = {
      {"an earlier version's, old", "settings.reg.tmp-a1B2c3", 120, true},
      {"an earlier version's, fresh", "settings.reg.tmp-x9Y8z7", 5, false},
      {"a killed writer's, fresh", "savedgame.sav.tmp-" + gone + "-Qw3rTy", 1, true},
      {"a running writer's, fresh", "savedgame.sav.tmp-" + self + "-Zx8cVb", 1, false},
      {"a running writer's, old", "scores.dat.tmp-" + self + "-Lk7jHg", 300, true},
      {"not ours: plain .tmp", "settings.reg.tmp", 300, false},
      {"not ours: other suffix", "notes.tmp-abc", 300, false},
      {"not ours: only the mark", ".tmp-abcdef", 300, false},
  };
  for (const TemporaryCase& c : cases) {
    folder.Write(c.name, "partial");
    // The age is set after the write, because writing would make the file new again.
    SetAge(folder / c.name, c.ageSeconds);
  }
  // The name fits the pattern and its process is gone, so only its being a folder keeps it.
  fs::create_directories(folder / ("folder.tmp-" + gone + "-AbCdEf"));
  const int expected = static_cast<int>(std::count_if(
      std::begin(cases), std::end(cases), [](const TemporaryCase& c) { return c.removed; }));
  // The result is the number of files removed, three for this table; a folder that does not exist
  // gives 0.
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder / ""), expected);
  for (const TemporaryCase& c : cases)
    EXPECT_EQ(!fs::exists(folder / c.name), c.removed) << c.what << ": " << c.name;
  EXPECT_TRUE(fs::is_directory(folder / ("folder.tmp-" + gone + "-AbCdEf"))) << "folders stay";
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder / "no-such-folder"), 0);
}
