/*
 * Checks the disk streams and the memory buffer against fixed byte layouts, and pins down where
 * the two differ at their limits. Cases on a little-endian file go through a helper that writes
 * the starting bytes to a temporary file, opens it and closes it at the end of the scope. The
 * position after a call matters as much as its result, because the next read starts there. A
 * written file's bytes are compared only after the close, when buffered output has reached the
 * disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "files/ZGBuffer.h"
#include "files/ZGFileLE.h"

namespace {

// A disk stream over a temporary file holding `bytes`, closed at the end.
class DiskStream {
 public:
  DiskStream(const TempFolder& folder, const std::string& bytes, const char* mode = "rb") {
    folder.Write("stream.bin", bytes);
    handle_ = std::fopen((folder / "stream.bin").c_str(), mode);
    file_.SetHandle(handle_);
  }
  // The handle is closed here, so leaving the scope flushes what was written, and a loop that
  // reuses stream.bin gets a fresh handle each round.
  ~DiskStream() {
    if (handle_) std::fclose(handle_);
  }
  ZGFileLE& operator*() { return file_; }
  ZGFileLE* operator->() { return &file_; }

 private:
  std::FILE* handle_ = nullptr;
  ZGFileLE file_;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace

TEST(FileStream, ReadLineTreatsOnePairOfDifferentLineEndsAsOne) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Two different line ends in a row count as one, two equal ones as two. In "xy\r\n\r\nzw\n" the
  // second pair ends an empty line, and the last \n ends "zw" without adding another line.
  const Case cases[] = {
      {"xy\r\nzw", {"xy", "zw"}},           {"xy\n\nzw", {"xy", "", "zw"}},
      {"xy\r\rzw", {"xy", "", "zw"}},       {"xy\n\rzw", {"xy", "zw"}},
      {"xy\r\n\r\nzw\n", {"xy", "", "zw"}}, {"last line without end", {"last line without end"}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    DiskStream file(folder, c.bytes);
    // The loop below needs IsEOF to turn true as soon as the last byte is consumed, without a
    // failed read first; otherwise an extra "" would be collected.
    std::vector<std::string> lines;
    while (!file->IsEOF()) lines.push_back(file->ReadLine());
    EXPECT_EQ(lines, c.lines) << "bytes: " << c.bytes;
    EXPECT_EQ(file->ReadLine(), "") << "at the end of the file";
  }
}

TEST(FileStream, StoredStringEndsAtEmbeddedNul) {
  // Length 5, then "ab", a zero, "cd", and a 7 as marker. ReadString returns the text before the
  // zero but moves 4 + 5 = 9 bytes, so the next byte read is the 7.
  const std::string stored = Bytes({5, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 7});
  TempFolder folder;
  DiskStream disk(folder, stored);
  EXPECT_EQ(disk->ReadString(), "ab");
  EXPECT_EQ(disk->ReadU8(), 7) << "the whole stored length is consumed";

  ZGBuffer memory;
  memory.Allocate(stored.size(), 0);
  std::copy(stored.begin(), stored.end(), memory.GetData());
  EXPECT_EQ(memory.ReadString(), "ab");
  EXPECT_EQ(memory.ReadU8(), 7);
}

TEST(FileStream, DiskStringWithImpossibleLengthIsEmpty) {
  TempFolder folder;
  for (const std::string& stored :
       {Bytes({6, 0, 0, 0, 'a', 'b'}), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'})}) {
    DiskStream file(folder, stored);
    EXPECT_EQ(file->ReadString(), "");
    EXPECT_EQ(file->Tell(), 4) << "only the length is consumed";
  }
}

TEST(FileStream, ValuesAreLittleEndianOnDiskAndInMemory) {
  auto writeAll = [](ZGFile& f) {
    f.WriteS8(-2);
    f.WriteU16(0x1234);
    f.WriteS32(-100000);
    f.WriteU32(0xA1B2C3D4);
    f.WriteFloat(1.5f);
    f.WriteDouble(-0.25);
    f.WriteString("hi");
    ZG16Bytes v;
    for (int i = 0; i < 16; ++i) v.bytes[i] = static_cast<uint8_t>(i);
    f.Write16(v);
  };
  // 45 bytes in writing order. -100000 is 0xFFFE7960 and so is stored as 60 79 FE FF; 1.5f is
  // 0x3FC00000, stored as 00 00 C0 3F.
  const std::string expected =
      Bytes({0xFE, 0x34, 0x12, 0x60, 0x79, 0xFE, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0, 0xC0, 0x3F}) +
      Bytes({0, 0, 0, 0, 0, 0, 0xD0, 0xBF, 2, 0, 0, 0, 'h', 'i'}) +
      Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});

  auto readAll = [](ZGFile& f) {
    EXPECT_EQ(f.ReadS8(), -2);
    EXPECT_EQ(f.ReadU16(), 0x1234);
    EXPECT_EQ(f.ReadS32(), -100000);
    EXPECT_EQ(f.ReadU32(), 0xA1B2C3D4u);
    EXPECT_EQ(f.ReadFloat(), 1.5f);
    EXPECT_EQ(f.ReadDouble(), -0.25);
    EXPECT_EQ(f.ReadString(), "hi");
    EXPECT_EQ(f.Read16().bytes[15], 15);
  };

  TempFolder folder;
  {
    DiskStream file(folder, "", "w+b");
    writeAll(*file);
    EXPECT_EQ(file->GetSize(), static_cast<int64_t>(expected.size()));
    // Besides going back to the start, a seek meets the C library's demand for a repositioning
    // between writing and reading on one update stream.
    ASSERT_TRUE(file->Seek(kZGSeekSet, 0));
    readAll(*file);
    EXPECT_TRUE(file->IsEOF());
  }
  EXPECT_EQ(folder.Read("stream.bin"), expected);

  ZGBuffer memory;
  // Size 0 is enough to make the buffer writable. The first write adds 1024 bytes and all 45 fit,
  // so GetSize gives the block's size, not the amount written.
  memory.Allocate(0, 0);
  writeAll(memory);
  ASSERT_EQ(memory.GetSize(), 1024) << "grown by one step";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(memory.GetData()), expected.size()), expected);
  memory.Seek(kZGSeekSet, 0);
  readAll(memory);
}

TEST(FileStream, BigEndianVariantReversesTheFirstEightBytesOf16ByteValues) {
  TempFolder folder;
  std::string stored;
  for (int i = 0; i < 16; ++i) stored.push_back(static_cast<char>(i));
  folder.Write("v.bin", stored);
  std::FILE* handle = std::fopen((folder / "v.bin").c_str(), "r+b");
  ZGFileBE file(handle);
  const ZG16Bytes value = file.Read16();
  EXPECT_EQ(value.bytes[0], 7);
  EXPECT_EQ(value.bytes[7], 0);
  EXPECT_EQ(value.bytes[8], 8);
  file.Seek(kZGSeekSet, 0);
  file.Write16(value);
  std::fclose(handle);
  EXPECT_EQ(folder.Read("v.bin"), stored) << "writing reverses back";
}

TEST(FileStream, StreamWithoutFileReportsStatus2) {
  ZGFileLE disk;
  EXPECT_EQ(disk.GetStatus(), kZGFileNoFile);
  EXPECT_EQ(disk.ReadU32(), 0u);
  EXPECT_EQ(disk.WriteU32(5), 0u);
  EXPECT_EQ(disk.ReadLine(), "");
  EXPECT_EQ(disk.GetStatus(), kZGFileNoFile);

  ZGBuffer memory;
  EXPECT_EQ(memory.WriteU32(5), 0u);
  EXPECT_EQ(memory.GetStatus(), kZGFileNoFile);
  EXPECT_EQ(memory.GetData(), nullptr);
  memory.Allocate(4, 0xAA);
  EXPECT_EQ(memory.GetStatus(), kZGFileHasFile);
  EXPECT_EQ(memory.ReadU32(), 0xAAAAAAAAu);
}

TEST(FileStream, DiskSeekStaysInsideTheFile) {
  struct Case {
    int origin;
    int64_t offset;
    bool ok;
    int64_t position;  // after the call, starting from 4
  };
  // The end itself, 10, is a valid position on disk; 11 is not. A refused seek keeps position 4.
  // In the INT64_MAX row, simply adding the offset to 4 would overflow.
  const Case cases[] = {
      {kZGSeekSet, 0, true, 0},
      {kZGSeekSet, 10, true, 10},
      {kZGSeekSet, 11, false, 4},
      {kZGSeekSet, -1, false, 4},
      {kZGSeekCurrent, 6, true, 10},
      {kZGSeekCurrent, -4, true, 0},
      {kZGSeekCurrent, -5, false, 4},
      {kZGSeekCurrent, INT64_MAX, false, 4},
      {kZGSeekEnd, 0, true, 10},
      {kZGSeekEnd, -10, true, 0},
      {kZGSeekEnd, 1, false, 4},
      {kZGSeekEnd, INT64_MIN, false, 4},
      {7, 0, false, 4},
  };
  TempFolder folder;
  DiskStream file(folder, "0123456789");
  for (const Case& c : cases) {
    ASSERT_TRUE(file->Seek(kZGSeekSet, 4));
    EXPECT_EQ(file->Seek(c.origin, c.offset), c.ok) << c.origin << " " << c.offset;
    EXPECT_EQ(file->Tell(), c.position) << c.origin << " " << c.offset;
  }
}

TEST(MemoryStream, SeekFromStartOrHereMustStayBelowTheSize) {
  struct Case {
    int origin;
    int64_t offset;
    bool ok;
    int64_t position;  // after the call, starting from 4
  };
  // Unlike on disk, offsets from the end count backwards: 10 gives position 0, and only offset 0
  // reaches position 10, which the other origins refuse. An unknown origin acts like the start: 5
  // with offset 3 lands on 3, not on 4 + 3.
  const Case cases[] = {
      {kZGSeekSet, 9, true, 9},
      {kZGSeekSet, 10, false, 4},
      {kZGSeekSet, -1, false, 4},
      {kZGSeekCurrent, 5, true, 9},
      {kZGSeekCurrent, 6, false, 4},
      {kZGSeekCurrent, -5, false, 4},
      {kZGSeekEnd, 0, true, 10},
      {kZGSeekEnd, 10, true, 0},
      {kZGSeekEnd, 11, false, 4},
      {kZGSeekEnd, -1, false, 4},
      {kZGSeekEnd, INT64_MIN, false, 4},
      {kZGSeekCurrent, INT64_MAX, false, 4},
      {5, 3, true, 3},
  };
  ZGBuffer memory;
  memory.Allocate(10, 0);
  for (const Case& c : cases) {
    ASSERT_TRUE(memory.Seek(kZGSeekSet, 4));
    EXPECT_EQ(memory.Seek(c.origin, c.offset), c.ok) << c.origin << " " << c.offset;
    EXPECT_EQ(memory.Tell(), c.position) << c.origin << " " << c.offset;
  }
}

TEST(MemoryStream, ShortReadsReturn3AndKeepThePosition) {
  ZGBuffer memory;
  memory.Allocate(10, 0x11);
  // Three bytes remain, too few for a four-byte or eight-byte value. The result 3 could also be a
  // stored value, so the unmoved position is what tells the two apart.
  ASSERT_TRUE(memory.Seek(kZGSeekSet, 7));
  EXPECT_EQ(memory.ReadU32(), 3u);
  EXPECT_EQ(memory.ReadS32(), 3);
  EXPECT_EQ(memory.ReadFloat(), 3.0f);
  EXPECT_EQ(memory.ReadDouble(), 3.0);
  EXPECT_EQ(memory.Tell(), 7);
  EXPECT_EQ(memory.ReadU16(), 0x1111) << "two bytes still fit";
  EXPECT_EQ(memory.Tell(), 9);

  // A short block read copies nothing and says so: 0 bytes, whatever the count.
  uint8_t out[3] = {9, 9, 9};
  EXPECT_EQ(memory.ReadBytes(3, out), 0u);
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(memory.Tell(), 9);
  EXPECT_EQ(memory.ReadBytes(1, out), 1u);
  EXPECT_TRUE(memory.IsEOF());
}

TEST(MemoryStream, StringLongerThanTheRestLeavesPositionAfterTheLength) {
  ZGBuffer memory;
  memory.Allocate(7, 0);
  memory.WriteU32(50);
  memory.WriteBytes(3, "abc");
  // Writing 4 + 3 bytes fills the block exactly. Had it grown by 1024, the claimed 50 bytes would
  // fit and the length would no longer be too long.
  ASSERT_EQ(memory.GetSize(), 7);
  memory.Seek(kZGSeekSet, 0);
  EXPECT_EQ(memory.ReadString(), "");
  EXPECT_EQ(memory.Tell(), 4);

  // Too few bytes for the length itself: nothing is taken for text.
  ZGBuffer tail;
  tail.Allocate(3, 'a');
  EXPECT_EQ(tail.ReadString(), "");
  EXPECT_EQ(tail.Tell(), 0);
}

TEST(MemoryStream, WritesGrowTheBlockIn1024ByteSteps) {
  ZGBuffer memory;
  memory.Allocate(200, 0);
  ASSERT_TRUE(memory.Seek(kZGSeekSet, 100));
  const std::vector<uint8_t> block(5000, 0x5A);
  EXPECT_EQ(memory.WriteBytes(block.size(), block.data()), 5000u);
  // The write runs from 100 to 5100, which is 4900 past the old end and takes five steps of 1024.
  EXPECT_EQ(memory.GetSize(), 200 + 5120);
  EXPECT_EQ(memory.Tell(), 5100);
  EXPECT_EQ(memory.GetData()[5099], 0x5A);

  EXPECT_EQ(memory.Grow(10), 5330u);
  EXPECT_EQ(memory.GetData()[5099], 0x5A) << "growing keeps the contents";
  memory.Clear();
  EXPECT_EQ(memory.GetData()[5099], 0);
}

TEST(MemoryStream, FindSearchesBelowThePosition) {
  ZGBuffer memory;
  memory.Allocate(0, 0);
  const std::string text = "HTTP/1.0 200 OK\r\n\r\nbody";
  // The 23 bytes leave the position at 23, and that position bounds the search, so there must be
  // no seek back before Find.
  memory.WriteBytes(text.size(), text.data());
  EXPECT_EQ(memory.Find("\r\n\r\n"), 15);
  EXPECT_EQ(memory.Find("body"), 19);
  EXPECT_EQ(memory.Find("missing"), -1);
  memory.Seek(kZGSeekSet, 10);
  EXPECT_EQ(memory.Find("\r\n\r\n"), -1) << "only offsets below the position count";

  ZGBuffer exact;
  exact.Allocate(4, 'a');
  // Among the seeks, only one from the end can reach position 4 in a block of 4. "aaaa" would end
  // on the last byte, index 3, while "aaa" ends at index 2.
  exact.Seek(kZGSeekEnd, 0);
  EXPECT_EQ(exact.Find("aaaa"), -1) << "a match must end before the last byte";
  EXPECT_EQ(exact.Find("aaa"), 0);
}
