// The remembered passwords ("GameRooms/logins") when the file is not what the game wrote:
// one that cannot be read is never written over, and one with lines that cannot be read
// is kept aside before the next remembered login rewrites it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "files/TempFolder.h"
#include "gameroom/ZGLoginStore.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "util/Guid.h"

namespace fs = std::filesystem;

namespace {

const std::string kKept = "5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5 3 61626364\n";

struct LoginsFault {
  const char* name;
  std::function<void(const std::string& path)> put;
  bool rewritten;    // the save goes ahead (after keeping the old file aside)
  const char* told;  // in the log
};

void PrintTo(const LoginsFault& c, std::ostream* os) {
  *os << c.name;
}

const LoginsFault kFaults[] = {
    {"GarbageLines",
     [](const std::string& p) {
       std::FILE* f = std::fopen(p.c_str(), "wb");
       std::fputs((kKept + "\x01\x02 not a login at all\nROOM x zz\n").c_str(), f);
       std::fclose(f);
     },
     true, "hold lines that cannot be read; the file is kept as"},
    {"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false,
     "it is a FIFO"},
    {"OneGigabyte",
     [](const std::string& p) {
       const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
       ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
       close(fd);
     },
     false, "larger than 1 MB"},
};

class LoginsFileFault : public ::testing::TestWithParam<LoginsFault> {};

TEST_P(LoginsFileFault, NothingRememberedIsLost) {
  const LoginsFault& c = GetParam();
  TempFolder folder;
  const std::string path = folder / "logins";
  c.put(path);
  if (::testing::Test::HasFatalFailure()) return;
  std::string before;
  if (fs::is_regular_file(path) && fs::file_size(path) < 4096) before = folder.Read("logins");
  LogCapture log;
  ZGLoginStore store(nullptr, path);
  ZGGuid room{};
  StringToGuid("0F0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5", room);
  EXPECT_EQ(store.Save({room, "Room", 7, "Ada", "pw"}), c.rewritten);
  EXPECT_NE(log.Text().find(c.told), std::string::npos) << log.Text();
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("logins.damaged-", 0) != 0) continue;
    ++copies;
    EXPECT_EQ(folder.Read(name), before) << "kept byte for byte";
  }
  if (c.rewritten) {
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(folder.Read("logins").rfind(kKept, 0), 0u) << "the readable line stays";
  } else {
    EXPECT_EQ(copies, 0);
    EXPECT_FALSE(fs::is_regular_file(path) && fs::file_size(path) < 4096) << "left as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginsFileFault, ::testing::ValuesIn(kFaults), CaseName());

}  // namespace
