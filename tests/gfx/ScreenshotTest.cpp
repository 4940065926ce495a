/*
 * Checks that frames survive the trip from the screen to PNG or BMP bytes and back, and that
 * broken input is refused. Pixels come from a formula or from a locked memory screen, pass through
 * the encoders or the file writer, and return through the decoders for a pixel by pixel
 * comparison. A capture needs the screen locked, because it reads through the lock's pixel
 * pointer. The decoders return false and fill an error text on bad data, which the tests print
 * when a good picture fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "gfx/Screenshot.h"
#include "support/ScreenshotReader.h"

namespace {

// Fills the shot row by row, so pixel (x, y) lands at index y * width + x. The mask keeps 15 bits,
// the range of a 5-5-5 pixel: (2, 3) gives 1954 + 393 + 6 = 2353, while larger pictures pass 32767
// and wrap. Neighbouring pixels differ, so a swapped row or column shows up.
ZGScreenshot Sample(int32_t width, int32_t height) {
  ZGScreenshot shot;
  shot.width = width;
  shot.height = height;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      shot.pixels.push_back(uint16_t((x * 977 + y * 131 + x * y) & 0x7FFF));
  return shot;
}

TEST(ScreenshotTest, PngAndBmpRoundTripEveryPixel) {
  // Odd widths exercise the row padding of BMP; 200 x 400 needs several stored blocks.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{200, 400}}) {
    const ZGScreenshot shot = Sample(w, h);
    ZGScreenshot back;
    std::string error;
    ASSERT_TRUE(DecodeScreenshotPNG(EncodeScreenshotPNG(shot), back, error)) << error;
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, shot.pixels);
    ASSERT_TRUE(DecodeScreenshotBMP(EncodeScreenshotBMP(shot), back, error)) << error;
    EXPECT_EQ(back.pixels, shot.pixels);
  }
}

TEST(ScreenshotTest, FilesWrittenFromTheScreenReadBack) {
  auto screen = MakeScreen(64, 48);
  // The rectangle is given as left, right, top, bottom: columns from 10 and rows from 5. In 5 bits
  // a channel, 255 becomes 31 and 128 becomes 16, the values expected below.
  screen->FillRect({10, 20, 5, 15}, ZGColor::FromRGBA(255, 128, 0));
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("corvent-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ZGLockInfo info;
  // The lock is held over the capture and both writes, since each of them reads the frame through
  // info.
  ASSERT_TRUE(screen->Lock(info));
  ZGScreenshot original;
  ASSERT_TRUE(CaptureScreenshot(info, original));
  for (const char* name : {"frame.png", "frame.bmp"}) {
    const std::string path = (dir / name).string();
    ASSERT_TRUE(WriteScreenshot(path, info)) << name;
    ZGScreenshot back;
    std::string error;
    ASSERT_TRUE(ReadScreenshot(path, back, error)) << error;
    EXPECT_EQ(back.pixels, original.pixels) << name;
    EXPECT_EQ(back.At(10, 5), (31 << 10) | (16 << 5)) << name;
    // Column 9 lies just left of the rectangle and must still be black, so a picture shifted by
    // one pixel fails here.
    EXPECT_EQ(back.At(9, 5), 0) << name;
  }
  screen->Unlock();
  std::filesystem::remove_all(dir);
}

TEST(ScreenshotTest, ReadsCompressedPngsWithFilters) {
  // 3 x 2 RGB written by another encoder: real deflate, rows filtered with Sub and Paeth.
  const std::vector<uint8_t> png = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00,
      0x00, 0x12, 0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x18, 0x49, 0x44, 0x41, 0x54, 0x78,
      0xda, 0x63, 0xfc, 0xcf, 0xc0, 0xc0, 0x00, 0xc6, 0x2c, 0x5c, 0x22, 0x72, 0x1a, 0x46,
      0x36, 0x6e, 0x01, 0x51, 0x00, 0x33, 0x95, 0x04, 0xc5, 0x73, 0xd4, 0xdc, 0x23, 0x00,
      0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  ZGScreenshot shot;
  std::string error;
  ASSERT_TRUE(DecodeScreenshotPNG(png, shot, error)) << error;
  // Each 8-bit channel is cut to 5 bits; 0x0443, for instance, is red 1, green 2, blue 3. The
  // second row only comes out right if its filter is undone against the decoded row above.
  EXPECT_EQ(shot.pixels, (std::vector<uint16_t>{0x7C00, 0x7FE0, 0x7FFF, 0x0443, 0x18CB, 0x3A0B}));
}

TEST(ScreenshotTest, PngIsCompressedAndRoundTrips) {
  // A frame as the game shows one: a plain background with a few shapes. Stored deflate
  // would take 3 bytes a pixel; a compressed picture takes a small part of that.
  auto screen = MakeScreen(640, 480);
  screen->FillRect({0, 640, 0, 480}, ZGColor::FromRGBA(16, 24, 64));
  screen->FillRect({100, 300, 120, 160}, ZGColor::FromRGBA(255, 200, 0));
  screen->FillRect({320, 380, 300, 390}, ZGColor::FromRGBA(0, 160, 255));
  ZGLockInfo info;
  ASSERT_TRUE(screen->Lock(info));
  ZGScreenshot shot;
  ASSERT_TRUE(CaptureScreenshot(info, shot));
  // The shot keeps its pixels in its own vector, so encoding can follow the unlock.
  screen->Unlock();
  const std::vector<uint8_t> png = EncodeScreenshotPNG(shot);
  ASSERT_FALSE(png.empty());
  // The limit is a twentieth of the raw RGB size: 921600 / 20 = 46080 bytes.
  EXPECT_LT(png.size(), size_t(640) * 480 * 3 / 20);
  ZGScreenshot back;
  std::string error;
  ASSERT_TRUE(DecodeScreenshotPNG(png, back, error)) << error;
  EXPECT_EQ(back.pixels, shot.pixels);
}

TEST(ScreenshotTest, PictureWithoutPixelsIsNotWritten) {
  ZGScreenshot empty;
  EXPECT_TRUE(EncodeScreenshotPNG(empty).empty());
  const auto path = std::filesystem::temp_directory_path() /
                    ("corvent-empty-shot-" + std::to_string(::getpid()) + ".png");
  EXPECT_FALSE(WriteScreenshotFile(path.string(), empty));
  // A writer that opened the file before noticing the empty picture would leave a file behind,
  // even while returning false.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScreenshotTest, DamagedFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> png = EncodeScreenshotPNG(Sample(4, 4));
  const std::vector<uint8_t> bmp = EncodeScreenshotBMP(Sample(4, 4));
  ZGScreenshot out;
  std::string error;
  // The cuts fall before any data, inside the 8-byte signature, inside the header chunk, which
  // ends at byte 33, and one byte short of the end.
  for (size_t cut : {size_t(0), size_t(7), size_t(30), png.size() - 1}) {
    EXPECT_FALSE(DecodeScreenshotPNG(std::span(png).first(cut), out, error)) << cut;
    EXPECT_FALSE(error.empty());
  }
  for (size_t cut : {size_t(0), size_t(20), size_t(60), bmp.size() - 1})
    EXPECT_FALSE(DecodeScreenshotBMP(std::span(bmp).first(cut), out, error)) << cut;
  // A flipped bit in the pixel data breaks its chunk's checksum.
  auto flipped = png;
  const std::string idat = "IDAT";
  const auto at = std::search(flipped.begin(), flipped.end(), idat.begin(), idat.end());
  ASSERT_NE(at, flipped.end());
  // The iterator points at the chunk's type, so offsets 0 to 3 are the letters, 4 and 5 the zlib
  // header and 6 the first byte of deflate data.
  at[6] ^= 0x10;
  EXPECT_FALSE(DecodeScreenshotPNG(flipped, out, error));
  auto huge = bmp;
  // Bytes 18 to 21 hold the BMP width, lowest byte first, so this claims 0x7FFFFFFF columns. The
  // size of such a row no longer fits 32 bits, and the decoder has to refuse it before trusting
  // it.
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;
  EXPECT_FALSE(DecodeScreenshotBMP(huge, out, error));
  EXPECT_FALSE(ReadScreenshot("/nonexistent/shot.png", out, error));
}

}  // namespace
