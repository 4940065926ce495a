// A FIFO standing where the game expects one of its files: every reader and writer refuses
// it at once instead of blocking the game for ever (the test would hang without the fix).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "files/TempFolder.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileManager.h"
#include "gameroom/ZGLoginStore.h"
#include "os/RegularFile.h"
#include "support/CaseName.h"
#include "util/Guid.h"
#include "util/ReadFile.h"

namespace {

struct FifoCase {
  // Also what a failure message shows for the case, through PrintTo.
  const char* name;
  // Uses the FIFO at `path` as the game does; true when it was refused (or, for a reader
  // that has nothing to tell, when it came back with nothing).
  std::function<bool(const std::string& path)> use;
};

// GoogleTest finds this by the type's namespace; without it a failing case would be printed as raw
// bytes.
void PrintTo(const FifoCase& c, std::ostream* os) {
  *os << c.name;
}

// The folder part keeps its slash: "/tmp/x/file.zga" splits into "/tmp/x/" and "file.zga". A null
// result counts as refusal.
bool DiskManagerRefuses(const std::string& path, int mode) {
  ZGDiskFileManager manager;
  const size_t slash = path.rfind('/');
  manager.SetPath(path.substr(0, slash + 1));
  return manager.Open(path.substr(slash + 1), mode) == nullptr;
}

const FifoCase kCases[] = {
    {"LogFile",
     [](const std::string& path) {
       // The log target is shared by the whole process, so it is put back before any check is
       // made.
       const std::string previous = LogFile();
       SetLogFile(path);
       ::testing::internal::CaptureStderr();
       LogF("a line");
       LogF("another line");
       SetLogFile(previous);
       const std::string told = ::testing::internal::GetCapturedStderr();
       EXPECT_NE(told.find("the log " + path + " cannot be written"), std::string::npos) << told;
       // Two lines were logged, but the first newline found must be the last character: the
       // complaint is one line, given once.
       EXPECT_EQ(told.find('\n'), told.size() - 1) << "told once: " << told;
       return true;
     }},
    {"ArchiveInTheDataFolder",
     [](const std::string& path) { return DiskManagerRefuses(path, kZGOpenRead | kZGOpenBinary); }},
    {"FileWrittenThroughTheFileSystem",
     [](const std::string& path) {
       // Write, append and read-write are separate ways in, and each has to refuse the FIFO.
       return DiskManagerRefuses(path, kZGOpenWrite | kZGOpenBinary) &&
              DiskManagerRefuses(path, kZGOpenAppend) &&
              DiskManagerRefuses(path, kZGOpenRead | kZGOpenWrite);
     }},
    {"RememberedLogins",
     [](const std::string& path) {
       // There is no error to look at here, so an empty list stands for the refusal.
       ZGLoginStore logins(nullptr, path);
       return logins.List(ZGGuid{}).empty();
     }},
    {"WholeFileReader",
     [](const std::string& path) {
       std::vector<uint8_t> bytes;
       std::string problem;
       return ReadRegularFile(path, bytes, 1024, &problem) == ZGReadStatus::kNotRegular &&
              problem == "it is a FIFO, not a file";
     }},
    {"AppendedLogOfARoom",
     [](const std::string& path) { return OpenRegularFile(path, "ab") == nullptr; }},
};

class FifoInPlaceOfAFile : public ::testing::TestWithParam<FifoCase> {};

// Each case gets its own folder and FIFO, so nothing done by an earlier case can affect it.
TEST_P(FifoInPlaceOfAFile, IsRefusedWithoutBlocking) {
  TempFolder folder;
  const std::string path = folder / "file.zga";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_TRUE(GetParam().use(path));
  struct stat info;
  // The refusal must not remove or replace the FIFO; lstat looks at the entry itself and would not
  // follow a link put in its place.
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it is";
}

INSTANTIATE_TEST_SUITE_P(Cases, FifoInPlaceOfAFile, ::testing::ValuesIn(kCases), CaseName());

// Refusing special files must not change ordinary use: "ab" keeps the old text and adds to it,
// "wb" empties the file first, and "rb" gives null for a missing file.
TEST(RegularFiles, OpenAsStandardIoDoes) {
  TempFolder folder;
  folder.Write("a.txt", "old text");
  std::FILE* f = OpenRegularFile(folder / "a.txt", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs(" more", f);
  std::fclose(f);
  EXPECT_EQ(folder.Read("a.txt"), "old text more");
  f = OpenRegularFile(folder / "a.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  EXPECT_EQ(folder.Read("a.txt"), "new");
  EXPECT_EQ(OpenRegularFile(folder / "missing.txt", "rb"), nullptr);
  EXPECT_EQ(OpenRegularFile(folder.Path(), "rb"), nullptr) << "a folder";
}

}  // namespace
