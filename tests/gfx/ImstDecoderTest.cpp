/*
 * Writes image lists with WriteIMST and reads them back, comparing pixels, names and palettes with
 * the bitmaps that went in. Most tests go through Decode, which reads from memory and checks the
 * reported count; one reads through a stream. Damaged lists are made by spoiling a good one, often
 * with Put32 at a known offset. The result codes tell a refused list, kImstNotAccepted, from
 * missing arguments, kImstFailed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ZGBuffer.h"
#include "gfx/ZGImstDecoder.h"
#include "gfx/ZGImstWriter.h"

namespace {

// Byte i of the pixels holds i + 1, wrapping after 255, so shifted or swapped bytes show up.
// Palette entry i is (i, i + 1, i + 2) with alpha 200, which makes each channel distinguishable
// from the others.
ZGBitmap Image(int32_t width, int32_t height, int32_t depth, size_t paletteEntries = 0,
               const std::string& name = "frame") {
  ZGBitmap b;
  b.Allocate(width, height, depth);
  for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<uint8_t>(i + 1);
  for (size_t i = 0; i < paletteEntries; ++i) {
    b.palette.push_back(ZGColor::FromRGBA(uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 200));
  }
  b.name = name;
  return b;
}

int Decode(const std::vector<uint8_t>& file, std::vector<ZGBitmap>& out, uint32_t flags = 0) {
  // Starting at -1 exposes a load that reports success without setting the count. The count is
  // compared only on success.
  int32_t count = -1;
  const int result = LoadIMSTBytes(file.data(), file.size(), &count, &out, flags);
  if (result == kImstLoaded) {
    EXPECT_EQ(count, static_cast<int32_t>(out.size()));
  }
  return result;
}

// Writes the value low byte first over four existing bytes; at + 3 must lie inside the file, since
// nothing is appended.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(ImstDecoder, ReadsEveryDepthThroughAStream) {
  std::vector<ZGBitmap> images = {Image(3, 2, 8, 256, "eight"), Image(2, 2, 15, 0, "fifteen"),
                                  Image(1, 3, 16, 0, "sixteen")};
  auto file = WriteIMST(images);
  ZGBuffer stream;
  ASSERT_TRUE(stream.Allocate(file.size(), 0));
  // The stream holds exactly the bytes of the file, so the reader has to stop where the list
  // stops.
  std::copy(file.begin(), file.end(), stream.GetData());
  int32_t count = 0;
  std::vector<ZGBitmap> decoded;
  ASSERT_EQ(LoadIMST(&stream, &count, &decoded, 0), kImstLoaded);
  ASSERT_EQ(count, 3);
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(decoded[i].name, images[i].name);
    EXPECT_EQ(decoded[i].bitsPerPixel, images[i].bitsPerPixel);
    EXPECT_EQ(decoded[i].width, images[i].width);
    EXPECT_EQ(decoded[i].height, images[i].height);
    EXPECT_EQ(decoded[i].pixels, images[i].pixels);
  }
  // Entry 5 was written as (5, 6, 7) with alpha 200; red and blue together show that the channel
  // order survives.
  EXPECT_EQ(decoded[0].palette[5].r, 5);
  EXPECT_EQ(decoded[0].palette[5].b, 7);
  EXPECT_EQ(decoded[0].palette[5].a, 200);
  EXPECT_TRUE(decoded[1].palette.empty());
}

TEST(ImstDecoder, ShortPalettesAreCompletedWithTheFillColourOfTheSameIndex) {
  const ZGColor fill0 = ZGColor::FromRGBA(10, 20, 30, 40);
  const ZGColor fill1 = ZGColor::FromRGBA(50, 60, 70, 80);
  // The stored palettes have 10, 10, 255, 0 and 256 entries, which covers a partial, an almost
  // full, an empty and a full palette.
  std::vector<ZGBitmap> images = {Image(2, 2, 8, 10), Image(2, 2, 8, 10), Image(2, 2, 8, 255),
                                  Image(2, 2, 8, 0), Image(2, 2, 8, 256)};
  ZGImstWriteOptions options;
  // There are two fill colours for five images. They go by image index, so images 2, 3 and 4 have
  // none.
  options.fillColours = {fill0, fill1};
  std::vector<ZGBitmap> decoded;
  ASSERT_EQ(Decode(WriteIMST(images, options), decoded), kImstLoaded);
  auto same = [](const ZGColor& a, const ZGColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  // Entry 9 is the last one stored and must stay as written; filling begins at entry 10.
  EXPECT_TRUE(same(decoded[0].palette[9], images[0].palette[9]));
  for (int i = 10; i < 256; ++i) {
    EXPECT_TRUE(same(decoded[0].palette[i], fill0)) << i;
    EXPECT_TRUE(same(decoded[1].palette[i], fill1)) << i;
  }
  // Image 2 has no fill colour of its own: black with alpha 0.
  EXPECT_TRUE(same(decoded[2].palette[255], ZGColor{0, 0, 0, 0}));
  // With no stored entries the fill starts at index 0, so the whole palette is made of fill.
  EXPECT_TRUE(same(decoded[3].palette[0], ZGColor{0, 0, 0, 0}));
  EXPECT_TRUE(same(decoded[4].palette[255], images[4].palette[255]));
}

TEST(ImstDecoder, VersionsAndHeaderRules) {
  std::vector<ZGBitmap> images = {Image(2, 1, 8, 4), Image(1, 1, 8, 4)};
  for (uint32_t version : {0u, 1u}) {
    std::vector<ZGBitmap> decoded;
    ASSERT_EQ(Decode(WriteIMST(images, {version, {}}), decoded), kImstLoaded) << version;
    EXPECT_EQ(decoded[0].bitsPerPixel, 8);
    EXPECT_EQ(decoded[1].pixels, images[1].pixels);
  }
  auto file = WriteIMST(images);
  std::vector<ZGBitmap> decoded;
  // The version sits at offset 4 and the image count at offset 8. The file is written afresh
  // before each patch, so every refusal has a single cause.
  Put32(file, 4, 3);
  EXPECT_EQ(Decode(file, decoded), kImstNotAccepted);  // version 3
  file = WriteIMST(images);
  Put32(file, 8, 0);
  EXPECT_EQ(Decode(file, decoded), kImstNotAccepted);  // no images
  file = WriteIMST(images);
  file[0] = 'J';
  EXPECT_EQ(Decode(file, decoded), kImstNotAccepted);
  int32_t count = 0;
  // The file still begins with the wrong letter, which alone would give kImstNotAccepted. Getting
  // kImstFailed shows that the pointers are checked before the contents.
  EXPECT_EQ(LoadIMSTBytes(file.data(), file.size(), nullptr, &decoded, 0), kImstFailed);
  EXPECT_EQ(LoadIMSTBytes(file.data(), file.size(), &count, nullptr, 0), kImstFailed);
  EXPECT_EQ(LoadIMST(nullptr, &count, &decoded, 0), kImstFailed);
}

// Of the 1500 name bytes 1023 are kept and 477 must still be stepped over. If they were not, the
// second image would be read from the wrong place, and its name would not come out as "frame".
TEST(ImstDecoder, LongNamesKeep1023BytesAndTheRestIsSkipped) {
  std::vector<ZGBitmap> images = {Image(1, 1, 8, 1, std::string(1500, 'n')), Image(1, 1, 8, 1)};
  std::vector<ZGBitmap> decoded;
  ASSERT_EQ(Decode(WriteIMST(images), decoded), kImstLoaded);
  EXPECT_EQ(decoded[0].name, std::string(1023, 'n'));
  EXPECT_EQ(decoded[1].name, "frame");
}

TEST(ImstDecoder, FlagsChangeEightBitImagesOnly) {
  ZGBitmap eight = Image(2, 2, 8, 1);
  eight.pixels = {1, 2, 3, 4};
  ZGBitmap sixteen = Image(2, 1, 16);
  std::vector<ZGBitmap> decoded;
  ASSERT_EQ(
      Decode(WriteIMST({eight, sixteen}), decoded, kLoadFlip | kLoadMirror | kLoadHalfBrightness),
      kImstLoaded);
  // The rows are 1 2 and 3 4. Flipping swaps the rows and mirroring reverses each one, which
  // together reverse the whole picture.
  EXPECT_EQ(decoded[0].pixels, (std::vector<uint8_t>{4, 3, 2, 1}));
  // Half brightness works on the palette's alpha here: 200 becomes 100.
  EXPECT_EQ(decoded[0].palette[0].a, 100);
  EXPECT_EQ(decoded[1].pixels, sixteen.pixels);
}

TEST(ImstDecoder, MalformedListsAreNotAccepted) {
  const auto good = WriteIMST({Image(3, 2, 8, 4), Image(2, 2, 16)});
  // Offsets in the good list: header 16 bytes, then image 0: name length at 16, the name
  // "frame" at 20..24, depth at 25, width at 29, height at 33, reserved, palette count at 45.
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(std::vector<uint8_t>&);
  };
  // Each case breaks one field or cuts the end. A count of 3 promises one image more than was
  // written, and a width of 0xFFFFFFFF is -1 when read as a signed number. A cut to 14 bytes
  // splits the header, while a cut to 16 leaves a whole header with no image after it.
  const Case cases[] = {
      {"huge image count", [](auto& f) { Put32(f, 8, 0xFFFFFFFFu); }},
      {"more images than bytes", [](auto& f) { Put32(f, 8, 3); }},
      {"huge fill count", [](auto& f) { Put32(f, 12, 0x40000000u); }},
      {"huge name", [](auto& f) { Put32(f, 16, 0xFFFFFFF0u); }},
      {"depth 24", [](auto& f) { Put32(f, 25, 24); }},
      {"depth 32", [](auto& f) { Put32(f, 25, 32); }},
      {"too wide", [](auto& f) { Put32(f, 29, 4999); }},
      {"wraps around", [](auto& f) { Put32(f, 29, 0xFFFFFFFFu); }},
      {"huge palette", [](auto& f) { Put32(f, 45, 0x7FFFFFFFu); }},
      {"cut in the pixels", [](auto& f) { f.pop_back(); }},
      {"cut in the header", [](auto& f) { f.resize(14); }},
      {"cut after the header", [](auto& f) { f.resize(16); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    c.spoil(file);
    // The output starts with one bitmap in it. A refused list must leave the vector at that size,
    // so a caller never receives half a list.
    std::vector<ZGBitmap> decoded(1);
    EXPECT_EQ(Decode(file, decoded), kImstNotAccepted) << c.name;
    EXPECT_EQ(decoded.size(), 1u) << c.name;
  }
}
