// The master's room list is built once and built again only after a change or an expiry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "MasterListCache.h"

namespace {

class MasterListCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("corvent-list-cache-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    MasterLimits limits;
    limits.expireSeconds = 10;
    std::string error;
    ASSERT_TRUE(store_.Open((folder_ / "rooms.db").string(), limits, error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Report(const std::string& guid, const std::string& name, int64_t now) {
    MasterReport report;
    StringToGuid(guid, report.guid);
    report.name = name;
    report.port = 25121;
    ASSERT_EQ(store_.Report(report, "127.0.0.1", now), MasterStore::Outcome::kStored);
  }

  std::filesystem::path folder_;
  MasterStore store_;
};

constexpr const char* kGuidA = "11111111-2222-3333-4444-555555555555";
constexpr const char* kGuidB = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

TEST_F(MasterListCacheTest, SameTextUntilAReportChangesIt) {
  MasterListCache cache(store_);
  Report(kGuidA, "First", 100);
  const auto first = cache.Get(100);
  ASSERT_EQ(first->rooms.size(), 1u);
  EXPECT_NE(first->listText->find("First"), std::string::npos);
  EXPECT_EQ(cache.Get(101).get(), first.get());
  EXPECT_EQ(cache.Get(101)->listText.get(), first->listText.get());

  Report(kGuidB, "Second", 102);
  EXPECT_EQ(cache.Get(102).get(), first.get());  // not told yet
  cache.Invalidate();
  const auto second = cache.Get(102);
  EXPECT_NE(second->listText->find("Second"), std::string::npos);
  EXPECT_NE(first->listText->find("success,1,"), std::string::npos);  // kept as it was sent
}

TEST_F(MasterListCacheTest, ExpiredRoomLeavesTheListWithoutAReport) {
  MasterListCache cache(store_);
  Report(kGuidA, "Old", 100);
  Report(kGuidB, "Newer", 105);
  EXPECT_EQ(cache.Get(110)->rooms.size(), 2u);
  EXPECT_EQ(cache.Get(110)->rooms.size(), 2u);
  const auto later = cache.Get(111);
  ASSERT_EQ(later->rooms.size(), 1u);
  EXPECT_EQ(later->rooms[0].room.name, "Newer");
  EXPECT_EQ(cache.Get(116)->rooms.size(), 0u);
  EXPECT_NE(cache.Get(116)->listText->find("success,0,"), std::string::npos);
}

TEST_F(MasterListCacheTest, ClockSetBackBuildsAgain) {
  MasterListCache cache(store_);
  Report(kGuidA, "Room", 100);
  const auto now = cache.Get(100);
  EXPECT_NE(cache.Get(50).get(), now.get());
}

}  // namespace
