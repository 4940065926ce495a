/*
 * Tests ReadWholeFile with text and byte buffers against real files. The fixture gives each test
 * an empty temporary folder and removes it afterwards. Buffers mostly start with old content, so
 * the tests also show that a read replaces it and that a failed read clears it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "util/ReadFile.h"

namespace fs = std::filesystem;

namespace {

class ReadWholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time apart; the removal clears
    // what an earlier run with the same number left.
    dir_ = fs::temp_directory_path() / ("corvent-readfile-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReadWholeFileTest, ReadsEveryByteAsText) {
  // Larger than one read chunk, with zeros, carriage returns and bytes above 127.
  std::string bytes;
  // 7 and 256 share no factor, so each run of 256 bytes contains every byte value once.
  for (int i = 0; i < 200000; ++i) bytes.push_back(char(i * 7 % 256));
  // The temporary stream closes at the end of the statement, so the data is on file before it is
  // read.
  std::ofstream(dir_ / "data.bin", std::ios::binary) << bytes;
  std::string text = "old";
  ASSERT_TRUE(ReadWholeFile(dir_ / "data.bin", text));
  EXPECT_EQ(text, bytes);
  std::vector<uint8_t> raw{1, 2, 3};
  ASSERT_TRUE(ReadWholeFile(dir_ / "data.bin", raw));
  EXPECT_EQ(raw, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(ReadWholeFileTest, EmptyFileIsReadAsNothing) {
  std::ofstream(dir_ / "empty.txt");
  std::string text = "old";
  EXPECT_TRUE(ReadWholeFile(dir_ / "empty.txt", text));
  EXPECT_TRUE(text.empty());
}

TEST_F(ReadWholeFileTest, MissingFilesAndFoldersAreRefusedWithAnEmptyBuffer) {
  std::string text = "old";
  EXPECT_FALSE(ReadWholeFile(dir_ / "missing.txt", text));
  EXPECT_TRUE(text.empty());
  std::vector<uint8_t> raw{1};
  EXPECT_FALSE(ReadWholeFile(dir_, raw));
  EXPECT_TRUE(raw.empty());
}

TEST_F(ReadWholeFileTest, FifosAndDevicesAreRefusedWithoutWaiting) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string text;
  EXPECT_FALSE(ReadWholeFile(fifo, text));         // would block for a writer if it were opened
  EXPECT_FALSE(ReadWholeFile("/dev/zero", text));  // would never end
  EXPECT_TRUE(text.empty());
}

}  // namespace
