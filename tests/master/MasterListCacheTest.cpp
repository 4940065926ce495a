// The master's room list kept in memory: one line changes with a report, the text is shared
// until something changes, expired rooms leave it, and it always reads as the store's list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "MasterListCache.h"
#include "net/ZGRoomList.h"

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
    limits.roomsPerAddress = 1000;
    std::string error;
    ASSERT_TRUE(store_.Open((folder_ / "rooms.db").string(), limits, error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static MasterReport Room(const std::string& guid, const std::string& name) {
    MasterReport report;
    StringToGuid(guid, report.guid);
    report.name = name;
    report.port = 25121;
    return report;
  }
  // Reports as the server does: to the store, then to the cache.
  void Report(MasterListCache& cache, const MasterReport& report, int64_t now,
              const std::string& address = "127.0.0.1") {
    const MasterStore::Outcome outcome = store_.Report(report, address, now);
    ASSERT_TRUE(outcome == MasterStore::Outcome::kStored ||
                outcome == MasterStore::Outcome::kRemoved);
    cache.Reported(report, address, now);
  }
  std::string StoreText(int64_t now) {
    std::vector<ZGListedRoom> rooms;
    for (MasterRoom& entry : store_.List(now)) rooms.push_back(entry.room);
    return FormatRoomList(rooms);
  }

  std::filesystem::path folder_;
  MasterStore store_;
};

constexpr const char* kGuidA = "11111111-2222-3333-4444-555555555555";
constexpr const char* kGuidB = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

TEST_F(MasterListCacheTest, SameTextUntilAReportChangesIt) {
  MasterListCache cache(store_);
  Report(cache, Room(kGuidA, "First"), 100);
  const auto first = cache.ListText(100);
  EXPECT_NE(first->find("First"), std::string::npos);
  EXPECT_EQ(cache.ListText(101).get(), first.get());

  Report(cache, Room(kGuidB, "Second"), 102);
  const auto second = cache.ListText(102);
  EXPECT_NE(second.get(), first.get());
  EXPECT_NE(second->find("Second"), std::string::npos);
  EXPECT_NE(first->find("success,1,"), std::string::npos);  // kept as it was sent
  EXPECT_EQ(*second, StoreText(102));
}

TEST_F(MasterListCacheTest, ExpiredRoomLeavesTheListWithoutAReport) {
  MasterListCache cache(store_);
  Report(cache, Room(kGuidA, "Old"), 100);
  Report(cache, Room(kGuidB, "Newer"), 105);
  EXPECT_EQ(cache.Rooms(110).size(), 2u);
  const auto later = cache.Rooms(111);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].room.name, "Newer");
  EXPECT_EQ(*cache.ListText(111), StoreText(111));
  EXPECT_NE(cache.ListText(116)->find("success,0,"), std::string::npos);
}

TEST_F(MasterListCacheTest, ReadsTheRoomsTheStoreAlreadyHeld) {
  ASSERT_EQ(store_.Report(Room(kGuidA, "From before"), "10.0.0.1", 100),
            MasterStore::Outcome::kStored);
  MasterListCache cache(store_);
  EXPECT_EQ(*cache.ListText(100), StoreText(100));
  EXPECT_NE(cache.ListText(100)->find("From before"), std::string::npos);
  // Set back, the clock shows what the store shows.
  EXPECT_EQ(*cache.ListText(95), StoreText(95));
}

// Reports, updates and removals from several addresses, in several seconds: the kept text is
// the store's list at every step.
TEST_F(MasterListCacheTest, ReadsAsTheStoreAfterManyReports) {
  MasterListCache cache(store_);
  std::mt19937 random(7);
  int64_t now = 1000;
  for (int step = 0; step < 400; ++step) {
    now += random() % 3;
    char guid[40];
    std::snprintf(guid, sizeof guid, "00000000-0000-0000-0000-%012X",
                  static_cast<unsigned>(random() % 12));
    MasterReport report = Room(guid, "Room " + std::to_string(random() % 5));
    report.onlinePlayers = random() % 9;
    report.active = random() % 6 != 0;
    const std::string address = "10.0.0." + std::to_string(random() % 3);
    Report(cache, report, now, address);
    ASSERT_EQ(*cache.ListText(now), StoreText(now)) << "step " << step;
  }
}

}  // namespace
