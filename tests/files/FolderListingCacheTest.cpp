// Disk look-ups with a folder-listing cache find what look-ups without one find, and see
// a folder's changes at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/DiskPaths.h"
#include "files/TempFolder.h"

namespace {

// The slash on folders makes a comparison notice an entry of the wrong kind, not just a wrong
// name.
std::vector<std::string> Names(const std::vector<ZGDiskEntry>& entries) {
  std::vector<std::string> names;
  for (const ZGDiskEntry& e : entries) names.push_back(e.name + (e.isFolder ? "/" : ""));
  return names;
}

class FolderListingCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GUI and gui differ only in case, so where the disk tells them apart, each of the two folders
    // holds a file the other lacks.
    folder_.Write("Common/GUI/Button.bmp", "b");
    folder_.Write("Common/gui/other.bmp", "o");
    folder_.Write("music/Song.MOD", "m");
    folder_.Write("music/deep/tune.xm", "x");
    folder_.Write("config.cfg", "c");
  }
  TempFolder folder_;
};

TEST_F(FolderListingCacheTest, FindsWhatALookUpWithoutItFinds) {
  ZGFolderListingCache cache;
  const std::string root = folder_.Path();
  // Found and absent names both count: whatever the call without a cache returns for them, the
  // call with one has to return too.
  const char* const paths[] = {
      "common/gui/button.BMP",
      "COMMON/GUI/OTHER.bmp",
      "Music\\song.mod",
      "music/Deep/TUNE.XM",
      "Config.CFG",
      "missing/file.txt",
      "music/new.mod",
      "common/",
  };
  // Twice: the second round reads the listings the first one kept.
  for (int round = 0; round < 2; ++round) {
    for (const char* path : paths)
      EXPECT_EQ(ResolveDiskPath(root + path, &cache), ResolveDiskPath(root + path)) << path;
  }
  const char* const patterns[] = {"*.*", "music/*.mod", "MUSIC/*.*", "common/gui/*.bmp",
                                  "nowhere/*.*"};
  for (const char* pattern : patterns) {
    EXPECT_EQ(Names(ListMatchingEntries(root + pattern, &cache)),
              Names(ListMatchingEntries(root + pattern)))
        << pattern;
  }
  // Comparing the two ways would miss a mistake they share, so one listing is also checked against
  // fixed names.
  EXPECT_EQ(Names(ListMatchingEntries(root + "music/*.*", &cache)),
            (std::vector<std::string>{"deep/", "Song.MOD"}));
}

TEST_F(FolderListingCacheTest, SeesEntriesAddedAndRemovedRightAfterAListing) {
  // One cache serves the whole test, so it has already listed the folder when the folder changes.
  // Repeating that first listing would miss Added.s3m and still give two entries.
  ZGFolderListingCache cache;
  const std::string music = folder_.Path() + "music/*.*";
  EXPECT_EQ(Names(ListMatchingEntries(music, &cache)).size(), 2u);
  folder_.Write("music/Added.s3m", "s");
  EXPECT_EQ(Names(ListMatchingEntries(music, &cache)),
            (std::vector<std::string>{"Added.s3m", "deep/", "Song.MOD"}));
  // The result has the spelling found on disk, not the one asked for.
  EXPECT_EQ(ResolveDiskPath(folder_.Path() + "MUSIC/ADDED.S3M", &cache),
            folder_.Path() + "music/Added.s3m");
  std::filesystem::remove(folder_.Path() + "music/Song.MOD");
  EXPECT_EQ(Names(ListMatchingEntries(music, &cache)),
            (std::vector<std::string>{"Added.s3m", "deep/"}));
  // A folder that goes away lists as empty.
  std::filesystem::remove_all(folder_.Path() + "music");
  EXPECT_TRUE(ListMatchingEntries(music, &cache).empty());
}

}  // namespace
