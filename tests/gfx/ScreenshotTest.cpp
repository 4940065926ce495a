#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "gfx/Inflate.h"
#include "gfx/Screenshot.h"

namespace {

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
  screen->FillRect({10, 20, 5, 15}, ZGColor::FromRGBA(255, 128, 0));
  const auto dir =
      std::filesystem::temp_directory_path() / ("corvent-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ZGLockInfo info;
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
  EXPECT_EQ(shot.pixels, (std::vector<uint16_t>{0x7C00, 0x7FE0, 0x7FFF, 0x0443, 0x18CB, 0x3A0B}));
}

TEST(ScreenshotTest, InflatesDynamicHuffmanBlocks) {
  const std::vector<uint8_t> z = {
      0x78, 0xda, 0x8d, 0xd0, 0x3b, 0x0e, 0x80, 0x20, 0x10, 0x00, 0xd1, 0xab, 0xec,
      0x11, 0x5c, 0xff, 0x1e, 0x07, 0x16, 0x0a, 0x22, 0x51, 0x82, 0x9f, 0xf3, 0x6b,
      0x6b, 0x62, 0x31, 0xe5, 0x24, 0xaf, 0x1a, 0xdb, 0xeb, 0x1d, 0xb7, 0x53, 0x7c,
      0x4d, 0xb6, 0x4a, 0x23, 0xc5, 0x85, 0x90, 0xa3, 0x78, 0x97, 0xb3, 0x98, 0x2b,
      0xc7, 0xf5, 0x86, 0x7d, 0x8c, 0x02, 0xd3, 0x02, 0xd3, 0x01, 0xd3, 0x03, 0x33,
      0x00, 0x33, 0x02, 0x33, 0x01, 0x33, 0x03, 0xb3, 0x90, 0x87, 0x68, 0x34, 0x39,
      0xad, 0x64, 0xb5, 0x92, 0xd7, 0xfa, 0x3b, 0xfb, 0x01, 0x30, 0xd0, 0xc2, 0xff};
  std::string expected;
  for (int i = 0; i < 15; ++i)
    expected +=
        (i ? " " : "") + std::string("corvent brick ") + std::to_string(i) + " paddle ball capsule";
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(ZlibInflate(z, 10000, out, error)) << error;
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
  // The output limit holds, and a damaged checksum is caught.
  EXPECT_FALSE(ZlibInflate(z, 100, out, error));
  auto damaged = z;
  damaged.back() ^= 1;
  EXPECT_FALSE(ZlibInflate(damaged, 10000, out, error));
}

TEST(ScreenshotTest, DamagedFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> png = EncodeScreenshotPNG(Sample(4, 4));
  const std::vector<uint8_t> bmp = EncodeScreenshotBMP(Sample(4, 4));
  ZGScreenshot out;
  std::string error;
  for (size_t cut : {size_t(0), size_t(7), size_t(30), png.size() - 1}) {
    EXPECT_FALSE(DecodeScreenshotPNG(std::span(png).first(cut), out, error)) << cut;
    EXPECT_FALSE(error.empty());
  }
  for (size_t cut : {size_t(0), size_t(20), size_t(60), bmp.size() - 1})
    EXPECT_FALSE(DecodeScreenshotBMP(std::span(bmp).first(cut), out, error)) << cut;
  auto flipped = png;
  flipped[40] ^= 0x10;
  EXPECT_FALSE(DecodeScreenshotPNG(flipped, out, error));
  auto huge = bmp;
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;
  EXPECT_FALSE(DecodeScreenshotBMP(huge, out, error));
  EXPECT_FALSE(ReadScreenshot("/nonexistent/shot.png", out, error));
}

}  // namespace
