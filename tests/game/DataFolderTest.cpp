/*
 * Checks the choice of the data folder from the --data argument and the program's own path, and
 * the step of making it the working directory. The fixture lays out a build tree and an installed
 * prefix without data; each test then adds data folders with MakeData, and the ranking shows in
 * which one is found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/DataFolder.h"

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("corvent-datafolder-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "build");
    fs::create_directories(root_ / "prefix" / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }
  // A config.cfg is all it takes for FindDataFolder to accept a folder in these tests.
  void MakeData(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "config.cfg") << "ShowFPS 0\n";
  }
  fs::path root_;
};

TEST_F(DataFolderTest, PrefersTheCommandLineThenBesideTheProgramThenTheInstallation) {
  std::string buildExe = (root_ / "build" / "corvent").string();
  std::string installedExe = (root_ / "prefix" / "bin" / "corvent").string();
  // The program's folder exists but has no data beside it, so the answer is empty.
  EXPECT_EQ(FindDataFolder("", buildExe), "");

  MakeData(root_ / "prefix" / "share" / "corvent");
  // From prefix/bin/corvent the search goes up one level and into share/corvent.
  EXPECT_EQ(FindDataFolder("", installedExe), (root_ / "prefix" / "share" / "corvent").string());

  MakeData(root_ / "build" / "data");
  EXPECT_EQ(FindDataFolder("", buildExe), (root_ / "build" / "data").string());

  MakeData(root_ / "mine");
  // build/data is still there from the step before, so this shows the argument winning over it.
  EXPECT_EQ(FindDataFolder((root_ / "mine").string(), buildExe), (root_ / "mine").string());
  // A folder named on the command line that holds no data is not replaced by another.
  EXPECT_EQ(FindDataFolder((root_ / "nothing").string(), buildExe), "");
}

TEST_F(DataFolderTest, ReadsTheDataArgument) {
  const char* args[] = {"corvent", "/net", "--data", "/x/y"};
  EXPECT_EQ(DataFolderArgument(4, const_cast<char**>(args)), "/x/y");
  // With a count of 3 the list ends at --data itself, so there is no value to read and the result
  // is empty.
  EXPECT_EQ(DataFolderArgument(3, const_cast<char**>(args)), "");
}

TEST_F(DataFolderTest, EntersTheFolder) {
  MakeData(root_ / "mine");
  fs::path before = fs::current_path();
  std::string arg = (root_ / "mine").string();
  const char* args[] = {"corvent", "--data", arg.c_str()};
  std::string chosen;
  ASSERT_TRUE(EnterDataFolder(3, const_cast<char**>(args), &chosen));
  // canonical resolves symbolic links, which the temp directory may contain and current_path does
  // not show.
  EXPECT_EQ(fs::current_path(), fs::canonical(root_ / "mine"));
  // The working directory belongs to the whole process, and TearDown is about to delete the folder
  // it now points to.
  fs::current_path(before);
}

}  // namespace
