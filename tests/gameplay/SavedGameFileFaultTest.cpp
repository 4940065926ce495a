// A saved game that is not a file or is far too big: refused at once, never read whole,
// and told on standard error and in the log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "files/TempFolder.h"
#include "gameplay/CVSavedGame.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"

namespace {

struct SavedGameFault {
  const char* name;
  std::function<void(const std::string& path)> put;
  const char* told;
};

void PrintTo(const SavedGameFault& c, std::ostream* os) {
  *os << c.name;
}

const SavedGameFault kFaults[] = {
    {"OneGigabyte",
     [](const std::string& p) {
       const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
       ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);  // sparse: nothing on the disk
       close(fd);
     },
     "it is larger than 256 KB"},
    {"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "it is a FIFO"},
    {"Folder", [](const std::string& p) { std::filesystem::create_directories(p); },
     "it is a folder"},
};

class SavedGameFileFault : public ::testing::TestWithParam<SavedGameFault> {};

TEST_P(SavedGameFileFault, IsRefusedAtOnceAndTold) {
  const SavedGameFault& c = GetParam();
  TempFolder folder;
  const std::string path = folder / "Corvent.sav";
  c.put(path);
  if (::testing::Test::HasFatalFailure()) return;
  LogCapture log;
  ::testing::internal::CaptureStderr();
  CVGameSession session;
  const CVBoardSetList sets;
  EXPECT_FALSE(LoadSavedGame(session, sets, path));
  std::string text;
  EXPECT_FALSE(DescribeSavedGame(text, sets, path));
  EXPECT_EQ(text, "Saved Game: ");
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("The saved game " + path + " cannot be read: " + c.told), std::string::npos)
      << told;
  EXPECT_NE(log.Text().find(c.told), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedGameFileFault, ::testing::ValuesIn(kFaults), CaseName());

// A saved game that does not parse: kept aside before the next game removes it, and told
// once; one of a set that is not installed is whole and left alone.
TEST(SavedGameFileFaults, ADamagedSavedGameIsKeptAsideAndToldOnce) {
  TempFolder folder;
  const std::string path = folder / "Corvent.sav";
  const std::string garbage = "VSVC\1\0\1 then nothing a saved game holds";
  folder.Write("Corvent.sav", garbage);
  LogCapture log;
  const CVBoardSetList sets;
  CVGameSession session;
  std::string text;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(DescribeSavedGame(text, sets, path));
  EXPECT_FALSE(LoadSavedGame(session, sets, path));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("The saved game " + path +
                      " is damaged and cannot be resumed; it is kept as " + path + ".damaged-"),
            std::string::npos)
      << told;
  EXPECT_EQ(told.find('\n'), told.size() - 1) << "told once: " << told;
  DeleteSavedGame(path);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(folder.Read(names[0]), garbage);
}

TEST(SavedGameFileFaults, ASavedGameOfASetNotInstalledIsLeftAlone) {
  TempFolder folder;
  const std::string path = folder / "Corvent.sav";
  std::string bytes = "VSVC";
  bytes += std::string("\1\0\1", 3) + std::string(16, '\0');
  bytes += std::string("\13\0\0\0", 4) + "Not Here Set";
  folder.Write("Corvent.sav", bytes);
  const CVBoardSetList sets;
  std::string text;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(DescribeSavedGame(text, sets, path));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A folder or a FIFO where the saved game belongs is not removed when a game starts.
TEST(SavedGameFileFaults, OnlyASavedGameIsRemovedWhenAGameStarts) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "Corvent.sav");
  DeleteSavedGame(folder / "Corvent.sav");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Corvent.sav"));
  ASSERT_EQ(mkfifo((folder / "other.sav").c_str(), 0600), 0);
  DeleteSavedGame(folder / "other.sav");
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "other.sav"));
  // Too big to be read or copied: moved aside, not removed.
  const std::string huge = folder / "huge.sav";
  const int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
  close(fd);
  DeleteSavedGame(huge);
  EXPECT_FALSE(std::filesystem::exists(huge));
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().filename().string().rfind("huge.sav.damaged-", 0) == 0)
      aside += entry.file_size() == (uint64_t{1} << 30);
  EXPECT_EQ(aside, 1);
}

}  // namespace
