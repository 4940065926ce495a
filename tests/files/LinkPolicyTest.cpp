// Symbolic links met by the game's writers and readers. In a folder other users can write
// (a score folder shared between users) a link is never followed: another user may have
// planted it to have the player's own files overwritten with score bytes. In the player's
// own folders a link is followed only to a file the player owns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "files/TempFolder.h"
#include "gameplay/CVStdHighScore.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

const std::string kVictim = "the victim's own notes\n";

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

struct LinkCase {
  const char* name;
  // Makes the folder the link stands in ("scores/") shared or the player's own; the link
  // "scores/Sandbox.cvs" names "victim/notes.txt".
  std::function<void(const TempFolder&)> setUp;
  bool victimIsAnotherUser;
  bool written;        // the save succeeds
  bool linkReplaced;   // the link itself became the table file
  const char* logged;  // the log line that says why
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

const LinkCase kCases[] = {
    {"WorldWritableFolder", [](const TempFolder& f) { chmod((f / "scores").c_str(), 01777); },
     false, true, true, "in a folder other users can write; it is replaced by the file itself"},
    {"GroupWritableFolder", [](const TempFolder& f) { chmod((f / "scores").c_str(), 02770); },
     false, true, true, "in a folder other users can write"},
    {"CommonDataHome",
     [](const TempFolder& f) { setenv("CORVENT_COMMON_DATA_HOME", (f / "scores").c_str(), 1); },
     false, true, true, "in a folder other users can write"},
    {"OwnFolderOwnFile", [](const TempFolder&) {}, false, true, false, nullptr},
    {"OwnFolderAnotherUsersFile", [](const TempFolder&) {}, true, false, false,
     "a file of another user; it is not written"},
};

class LinkPolicy : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkPolicy, AScoreTableSavedOverALink) {
  const LinkCase& c = GetParam();
  if (c.victimIsAnotherUser && geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  TempFolder folder;
  ScopedEnv common("CORVENT_COMMON_DATA_HOME", "");
  unsetenv("CORVENT_COMMON_DATA_HOME");
  folder.Write("victim/notes.txt", kVictim);
  fs::create_directories(folder / "scores");
  chmod((folder / "scores").c_str(), 0700);
  const std::string victim = folder / "victim/notes.txt";
  if (c.victimIsAnotherUser) ASSERT_EQ(chown(victim.c_str(), 65534, 65534), 0);
  const std::string link = folder / "scores/Sandbox.cvs";
  fs::create_symlink(victim, link);
  c.setUp(folder);

  LogCapture log;
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  ::testing::internal::CaptureStderr();
  table.Load(link, prototype);
  ::testing::internal::GetCapturedStderr();
  CVStdHighScore entry;
  entry.name = "Mallory";
  entry.score = 1;
  table.Insert(entry, false);
  EXPECT_EQ(table.Save(link), c.written);

  if (c.linkReplaced || !c.written) {
    EXPECT_EQ(folder.Read("victim/notes.txt"), kVictim) << "the file the link names is untouched";
  } else {
    EXPECT_NE(folder.Read("victim/notes.txt"), kVictim) << "written through";
  }
  EXPECT_EQ(fs::is_symlink(link), !c.linkReplaced);
  if (c.linkReplaced) {
    table.Load(link, prototype);
    EXPECT_EQ(table.Size(), 1u);
  }
  if (c.logged) EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
  // Nothing is left beside either file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "victim"), fs::directory_iterator()), 1);
  chmod((folder / "scores").c_str(), 0700);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkPolicy, ::testing::ValuesIn(kCases), CaseName());

// A link planted in a shared folder is not read either: its target's bytes would show as a
// damaged table and be copied into the shared folder.
TEST(LinkPolicies, ALinkInASharedFolderIsNotRead) {
  TempFolder folder;
  folder.Write("victim/notes.txt", kVictim);
  fs::create_directories(folder / "scores");
  chmod((folder / "scores").c_str(), 01777);
  fs::create_symlink(folder / "victim/notes.txt", folder / "scores/Sandbox.cvs");
  std::string text, problem;
  EXPECT_EQ(ReadRegularFile(folder / "scores/Sandbox.cvs", text, 4096, &problem),
            ZGReadStatus::kSharedLink);
  EXPECT_EQ(text, "");
  EXPECT_EQ(problem, "it is a symbolic link in a folder other users can write");
  ::testing::internal::CaptureStderr();
  ZGHighScoreTable table;
  CVStdHighScore prototype;
  table.Load(folder / "scores/Sandbox.cvs", prototype);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(table.TakeDamageReport().find("symbolic link"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "scores"), fs::directory_iterator()), 1)
      << "no copy of the victim's file is kept";
  chmod((folder / "scores").c_str(), 0700);
}

// The log follows a link only to the player's own file.
TEST(LinkPolicies, TheLogIsNotWrittenThroughALinkToAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempFolder folder;
  folder.Write("victim/notes.txt", kVictim);
  ASSERT_EQ(chown((folder / "victim/notes.txt").c_str(), 65534, 65534), 0);
  fs::create_symlink(folder / "victim/notes.txt", folder / "log.txt");
  const std::string previous = LogFile();
  SetLogFile(folder / "log.txt");
  ::testing::internal::CaptureStderr();
  LogF("a line");
  SetLogFile(previous);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("it is a file of another user"),
            std::string::npos);
  EXPECT_EQ(folder.Read("victim/notes.txt"), kVictim);
}

}  // namespace
