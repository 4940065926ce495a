/*
 * Checks the BMP decoder against files built in memory. Pattern makes a bitmap, WriteBMP turns it
 * into file bytes, Put16 and Put32 alter header fields in place, and Decode passes the result to
 * LoadBMPBytes, which returns 1 for success and 0 for refusal. Round trips come first, then
 * palettes, load flags and the size limit, and last a table of damaged files. Since the files come
 * from the writer, a change in its layout also shifts the offsets patched here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/ZGBitmapFlags.h"
#include "gfx/ZGBmpDecoder.h"
#include "gfx/ZGBmpWriter.h"

namespace {

ZGBitmap Pattern(int32_t width, int32_t height, int32_t depth) {
  ZGBitmap b;
  b.Allocate(width, height, depth);
  // The step of 7 is odd, so the byte values repeat only after 256 bytes, and misplaced rows or
  // pixels in these small bitmaps show up as differences.
  for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<uint8_t>(i * 7 + 3);
  if (depth == 8) {
    b.palette.resize(256);
    for (int i = 0; i < 256; ++i) {
      // ZGColor is filled in the order blue, green, red, alpha. Entry 77 becomes blue 77, green
      // 178, red 38 and alpha 24, four different values, so swapped channels are noticed.
      b.palette[i] = ZGColor{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), uint8_t(i ^ 0x55)};
    }
  }
  return b;
}

// Writes the low byte first, as BMP headers require: 108 becomes 6C 00 00 00. The vector must
// already reach at + 3, since nothing here grows it.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}

int Decode(const std::vector<uint8_t>& file, ZGBitmap& out, uint32_t flags = 0) {
  return LoadBMPBytes(out, file.data(), file.size(), flags);
}

}  // namespace

TEST(BmpDecoder, EveryDepthAndRowPaddingReadsBackTopDown) {
  struct Case {
    int32_t depth;  // of the bitmap written; 15 is stored as an uncompressed 16-bit file
    int32_t width;
  };
  // File rows are padded to a multiple of 4 bytes. At 8 bits, widths 1, 2 and 3 need 3, 2 and 1
  // bytes; at 24 bits, width 5 gives 15 bytes and 1 of padding; 32 bits needs none.
  const Case cases[] = {{8, 1},  {8, 2},  {8, 3},  {8, 5},  {15, 1}, {15, 3},
                        {16, 1}, {16, 3}, {24, 1}, {24, 2}, {24, 5}, {32, 3}};
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      const ZGBitmap original = Pattern(c.width, 3, c.depth);
      auto file = WriteBMP(original, {topDown, 256});
      ASSERT_FALSE(file.empty());
      ZGBitmap decoded;
      ASSERT_EQ(Decode(file, decoded), 1) << c.depth << "x" << c.width;
      // A 15-bit bitmap must come back as 15, although its file says 16 bits per pixel.
      EXPECT_EQ(decoded.bitsPerPixel, c.depth);
      EXPECT_EQ(decoded.width, c.width);
      EXPECT_EQ(decoded.height, 3);
      EXPECT_EQ(decoded.pixels, original.pixels) << c.depth << "x" << c.width << " " << topDown;
      ASSERT_EQ(decoded.rows.size(), 3u);
      // Decoded rows lie end to end without the file's padding, and row 2 is the bottom one
      // whichever way the file was stored.
      EXPECT_EQ(decoded.rows[2], decoded.pixels.data() + 2 * c.width * decoded.BytesPerPixel());
      if (c.depth == 8) {
        EXPECT_EQ(decoded.palette.size(), 256u);
        EXPECT_EQ(decoded.palette[77].r, original.palette[77].r);
        EXPECT_EQ(decoded.palette[77].a, original.palette[77].a);  // reserved byte = alpha
      } else {
        EXPECT_TRUE(decoded.palette.empty());
      }
    }
  }
}

TEST(BmpDecoder, ShortPaletteLeavesTheRestBlackAndOpaque) {
  ZGBitmap original = Pattern(4, 2, 8);
  // The second option is the number of palette entries written, here 0 to 9.
  auto file = WriteBMP(original, {false, 10});
  ZGBitmap decoded;
  ASSERT_EQ(Decode(file, decoded), 1);
  EXPECT_EQ(decoded.palette[9].g, original.palette[9].g);
  for (int i = 10; i < 256; ++i) {
    EXPECT_EQ(decoded.palette[i].r | decoded.palette[i].g | decoded.palette[i].b, 0) << i;
    EXPECT_EQ(decoded.palette[i].a, 255) << i;
  }
}

TEST(BmpDecoder, PaletteFollowsALargerHeaderAndCountsAboveTheFullPaletteAreCapped) {
  // Grow the 40-byte header to 108 bytes: the palette then starts at 14 + 108.
  ZGBitmap original = Pattern(3, 2, 8);
  auto plain = WriteBMP(original);
  // The first 54 bytes are the 14-byte file header and the 40-byte info header; the palette begins
  // right after them.
  std::vector<uint8_t> file(plain.begin(), plain.begin() + 54);
  file.resize(14 + 108, 0);
  file.insert(file.end(), plain.begin() + 54, plain.end());
  Put32(file, 14, 108);
  // Offset 10 holds the start of the pixels. It must move with the larger header: 14 + 108 + 256
  // entries of 4 bytes is 1146.
  Put32(file, 10, 14 + 108 + 1024);
  Put32(file, 46, 100000);  // more colours than a palette has: only 256 are read
  ZGBitmap decoded;
  ASSERT_EQ(Decode(file, decoded), 1);
  EXPECT_EQ(decoded.palette[200].b, original.palette[200].b);
  EXPECT_EQ(decoded.palette[200].g, original.palette[200].g);
  EXPECT_EQ(decoded.pixels, original.pixels);
}

TEST(BmpDecoder, FlagsFlipMirrorAndHalveThePalette) {
  ZGBitmap original;
  original.Allocate(3, 2, 8);
  original.pixels = {1, 2, 3, 4, 5, 6};
  original.palette.assign(256, ZGColor{200, 101, 51, 255});
  auto file = WriteBMP(original);
  struct Case {
    uint32_t flags;
    std::vector<uint8_t> pixels;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4, 5, 6}},
      {kLoadFlip, {4, 5, 6, 1, 2, 3}},
      {kLoadMirror, {3, 2, 1, 6, 5, 4}},
      {kLoadFlip | kLoadMirror, {6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    ZGBitmap decoded;
    ASSERT_EQ(Decode(file, decoded, c.flags), 1);
    EXPECT_EQ(decoded.pixels, c.pixels) << c.flags;
    EXPECT_EQ(decoded.palette[0].b, 200);
  }
  ZGBitmap half;
  // At 8 bits the pixels are palette indices, so halving must leave them alone and change the
  // colours instead. Odd values round down: 101 gives 50, 51 gives 25 and 255 gives 127.
  ASSERT_EQ(Decode(file, half, kLoadHalfBrightness | kLoadMirror), 1);
  EXPECT_EQ(half.pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(half.palette[0].b, 100);
  EXPECT_EQ(half.palette[0].g, 50);
  EXPECT_EQ(half.palette[0].r, 25);
  EXPECT_EQ(half.palette[0].a, 127);  // alpha is halved too
}

TEST(BmpDecoder, MirrorMovesWholePixelsAtEveryDepth) {
  for (int32_t depth : {15, 16, 24, 32}) {
    ZGBitmap original = Pattern(3, 1, depth);
    const size_t size = static_cast<size_t>(original.BytesPerPixel());
    ZGBitmap decoded;
    // Half brightness is requested too, but without a palette it has no effect: the pixel bytes
    // are expected back unchanged, just moved.
    ASSERT_EQ(Decode(WriteBMP(original), decoded, kLoadMirror | kLoadHalfBrightness), 1);
    // The first of three pixels must end up third with its bytes in their original order;
    // reversing the row byte by byte would fail here.
    EXPECT_TRUE(std::equal(original.pixels.begin(), original.pixels.begin() + size,
                           decoded.pixels.begin() + 2 * size))
        << depth;
    EXPECT_TRUE(decoded.palette.empty());
  }
}

TEST(BmpDecoder, TheSizeLimitIsWidthPlusHeight) {
  // 4999 + 1 is 5000, the largest sum accepted; one more column makes 5001 and is refused.
  ZGBitmap atLimit = Pattern(4999, 1, 8);
  ZGBitmap decoded;
  EXPECT_EQ(Decode(WriteBMP(atLimit), decoded), 1);
  ZGBitmap over = Pattern(5000, 1, 8);
  EXPECT_EQ(Decode(WriteBMP(over), decoded), 0);
}

TEST(BmpDecoder, MalformedFilesAreRefusedAndLeaveTheBitmapAlone) {
  const auto good8 = WriteBMP(Pattern(5, 4, 8));
  const auto good16 = WriteBMP(Pattern(5, 4, 16));
  struct Case {
    const char* name;
    const std::vector<uint8_t>* base;
    void (*spoil)(std::vector<uint8_t>&);
  };
  // Offsets patched here: 10 pixel start, 14 header size, 18 width, 22 height, 28 bits per pixel,
  // 30 compression, and 58 the second colour mask of the 16-bit file. A height of 0x80000000 has
  // no positive counterpart in 32 bits, and 4996 rows plus 5 columns is 5001, just over the limit.
  const Case cases[] = {
      {"signature", &good8, [](auto& f) { f[0] = 'X'; }},
      {"empty", &good8, [](auto& f) { f.clear(); }},
      {"file header only", &good8, [](auto& f) { f.resize(14); }},
      {"core header", &good8, [](auto& f) { Put32(f, 14, 12); }},
      {"header past end", &good8, [](auto& f) { Put32(f, 14, 0x7FFFFFFF); }},
      {"RLE8", &good8, [](auto& f) { Put32(f, 30, 1); }},
      {"JPEG", &good8, [](auto& f) { Put32(f, 30, 4); }},
      {"bit fields on 8 bits", &good8, [](auto& f) { Put32(f, 30, 3); }},
      {"odd bit fields", &good16, [](auto& f) { Put32(f, 58, 0x0FF0); }},
      {"4 bits", &good8, [](auto& f) { Put16(f, 28, 4); }},
      {"1 bit", &good8, [](auto& f) { Put16(f, 28, 1); }},
      {"48 bits", &good8, [](auto& f) { Put16(f, 28, 48); }},
      {"negative width", &good8, [](auto& f) { Put32(f, 18, static_cast<uint32_t>(-5)); }},
      {"huge width", &good8, [](auto& f) { Put32(f, 18, 0x7FFFFFFF); }},
      {"lowest height", &good8, [](auto& f) { Put32(f, 22, 0x80000000u); }},
      {"too large", &good8, [](auto& f) { Put32(f, 22, 4996); }},
      {"pixels cut", &good8, [](auto& f) { f.pop_back(); }},
      {"data offset past end", &good8, [](auto& f) { Put32(f, 10, 0xFFFFFFF0u); }},
      {"palette cut", &good8, [](auto& f) { f.resize(54 + 100); }},
  };
  for (const Case& c : cases) {
    // Each case spoils its own copy, so the damage does not carry over to the next one.
    std::vector<uint8_t> file = *c.base;
    c.spoil(file);
    ZGBitmap bitmap;
    // The marker 77 shows whether a refused file has already written to the bitmap; the checks
    // must come before the first change to it.
    bitmap.width = 77;
    EXPECT_EQ(Decode(file, bitmap), 0) << c.name;
    EXPECT_EQ(bitmap.width, 77) << c.name;
  }
  ZGBitmap bitmap;
  // A null pointer is refused even when the stated length is not zero.
  EXPECT_EQ(LoadBMPBytes(bitmap, nullptr, 100, 0), 0);
  EXPECT_EQ(LoadBMP(bitmap, nullptr, 0), 0);
}
