/*
 * Loads small hand-made bitmaps into a memory screen and checks the 5-5-5 pixels, return codes and
 * handles that come back. MakeBitmap builds the source picture, LoadImage converts it into the
 * screen's image table, and ImagePixel reads single pixels back through the handle. Other tests
 * take their pictures from AddImage and follow a handle through freeing, locking, halving and a
 * full-screen switch, which empties the table. The last tests cover calls made before Create and
 * the shifts and losses derived from a pixel format.
 */
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"

namespace {

// Allocate sizes the pixel store before the bytes are copied over its start, so the list must not
// be longer than that store. A shorter or empty list leaves the remaining bytes as Allocate made
// them.
ZGBitmap MakeBitmap(int32_t width, int32_t height, int32_t bits,
                    std::initializer_list<uint8_t> bytes) {
  ZGBitmap b;
  b.Allocate(width, height, bits);
  std::copy(bytes.begin(), bytes.end(), b.pixels.begin());
  b.name = "test.bmp";
  return b;
}

// An unknown handle gives 0xFFFF, which has bit 15 set and so cannot equal any 5-5-5 colour
// expected here. The index counts pixels row by row and must lie inside the image.
uint16_t ImagePixel(ZGScreen2D& screen, ZGImageHandle h, uint32_t i) {
  ZGImage* image = nullptr;
  if (!screen.GetImage(h, image)) return 0xFFFF;
  return image->pixels[i];
}

TEST(LoadImageTest, ConvertsEveryDepthIntoFiveFiveFive) {
  auto screen = MakeScreen(16, 16);
  ZGBitmap eight = MakeBitmap(2, 1, 8, {0, 1});
  eight.palette.assign(256, ZGColor{0, 0, 0, 255});
  // Narrowing drops the low three bits of each channel: 255 becomes 31, 128 becomes 16 and 8
  // becomes 1.
  eight.palette[1] = ZGColor::FromRGBA(255, 128, 8);
  // Pixels of two bytes are stored low byte first, so 0x1F, 0xF8 is 0xF81F: red 31, green 0, blue
  // 31. The 24 and 32 bit rows store blue, green, red, so 0x08, 0x80, 0xFF gives the same colour
  // as palette entry 1.
  const struct {
    ZGBitmap bitmap;
    uint16_t first, second;
  } cases[] = {
      {eight, 0x0000, (31 << 10) | (16 << 5) | 1},
      // 5-5-5 source: channels widened to 8 bits, then narrowed back.
      {MakeBitmap(2, 1, 15, {0xFF, 0x7F, 0x21, 0x04}), 0x7FFF, 0x0421},
      // 5-6-5 source: red 11..15, green 5..10, blue 0..4.
      {MakeBitmap(2, 1, 16, {0xFF, 0xFF, 0x1F, 0xF8}), 0x7FFF, (31 << 10) | 0 | 31},
      {MakeBitmap(2, 1, 24, {0x08, 0x80, 0xFF, 0, 0, 0}), (31 << 10) | (16 << 5) | 1, 0},
      {MakeBitmap(2, 1, 32, {0x08, 0x80, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}),
       (31 << 10) | (16 << 5) | 1, 0x7FFF},
  };
  for (const auto& c : cases) {
    // The handle starts at kNoImage for each case, so one left from the previous depth cannot
    // satisfy the checks.
    ZGImageHandle h = kNoImage;
    ASSERT_EQ(screen->LoadImage(c.bitmap, h, 0), 1) << c.bitmap.bitsPerPixel;
    EXPECT_EQ(ImagePixel(*screen, h, 0), c.first) << c.bitmap.bitsPerPixel;
    EXPECT_EQ(ImagePixel(*screen, h, 1), c.second) << c.bitmap.bitsPerPixel;
    std::string name;
    screen->GetImageName(h, name);
    EXPECT_EQ(name, "test.bmp");
  }
}

TEST(LoadImageTest, DitheringCarriesTheDroppedBitsOnward) {
  auto screen = MakeScreen(16, 16);
  // Every pixel is grey 4: the 3 dropped bits (4) carry half to the right, half below.
  ZGBitmap grey = MakeBitmap(3, 2, 8, {1, 1, 1, 1, 1, 1});
  grey.palette.assign(256, ZGColor{});
  grey.palette[1] = ZGColor::FromRGBA(4, 4, 4);
  ZGImageHandle plain = kNoImage, dithered = kNoImage;
  ASSERT_EQ(screen->LoadImage(grey, plain, 0), 1);
  ASSERT_EQ(screen->LoadImage(grey, dithered, kLoadDither), 1);
  // Without dithering 4 >> 3 is 0, so the plain copy is black throughout and any lit pixel in the
  // other copy comes from carried error.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(ImagePixel(*screen, plain, i), 0);
  // Row 0: 4 -> 0 (carry 2 right, 2 down); 4+2 = 6 -> 0 (carry 3, 3); 4+3 = 7 -> 0.
  // Row 1: 4+2 = 6 -> 0 (carry 3 right); 4+3+3 = 10 -> 8 (carry 1); 4+4+1 = 9 -> 8.
  const uint16_t one = (1 << 10) | (1 << 5) | 1;
  // All three channels hold the same value, so their carries run alike and a result of 8 becomes
  // one step in each channel.
  const uint16_t expected[6] = {0, 0, 0, 0, one, one};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(ImagePixel(*screen, dithered, i), expected[i]) << i;
}

TEST(LoadImageTest, RefusesWhatItCannotConvert) {
  auto screen = MakeScreen(16, 16);
  ZGImageHandle h = kNoImage;
  ZGBitmap odd = MakeBitmap(1, 1, 4, {});
  EXPECT_EQ(screen->LoadImage(odd, h, 0), 0);
  // A 4 by 4 picture at 24 bits needs 48 bytes. Cutting the store to 10 makes the size disagree
  // with the dimensions, which must be noticed before any pixel is read.
  ZGBitmap shortPixels = MakeBitmap(4, 4, 24, {});
  shortPixels.pixels.resize(10);
  EXPECT_EQ(screen->LoadImage(shortPixels, h, 0), 0);
  ZGMemoryScreen2D notCreated;
  EXPECT_EQ(notCreated.LoadImage(MakeBitmap(1, 1, 24, {1, 2, 3}), h, 0), 0);
  // A short palette leaves the missing entries black.
  ZGBitmap fewColours = MakeBitmap(1, 1, 8, {200});
  // The three entries are white so that a wrong lookup would show as 0x7FFF. Index 200 lies past
  // them and must give 0.
  fewColours.palette.assign(3, ZGColor::FromRGBA(255, 255, 255));
  ASSERT_EQ(screen->LoadImage(fewColours, h, 0), 1);
  EXPECT_EQ(ImagePixel(*screen, h, 0), 0);
}

// A caller may still hold a handle after its image is freed. Because numbers are not handed out
// twice, such a handle is refused instead of reaching somebody else's picture.
TEST(ImageTableTest, HandlesAreNeverReusedAndFreeingForgetsThem) {
  auto screen = MakeScreen(16, 16);
  const ZGImageHandle a = AddImage(*screen, 2, 2, [](auto, auto) { return 1; });
  const ZGImageHandle b = AddImage(*screen, 2, 2, [](auto, auto) { return 2; });
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(screen->FreeImage(a), 1);
  EXPECT_FALSE(screen->IsImage(a));
  EXPECT_EQ(screen->FreeImage(a), 0);
  // Image 0 is gone, yet the new image gets 2 and not the vacant 0.
  EXPECT_EQ(AddImage(*screen, 1, 1, [](auto, auto) { return 3; }), 2);
  EXPECT_EQ(screen->BlitImage(a, 0, 0, 0, 0, -1, -1, false), 0);
  EXPECT_EQ(screen->SetHotSpot(a, {1, 1}), 0);
  screen->FreeAllImages();
  EXPECT_FALSE(screen->IsImage(b));
  EXPECT_EQ(screen->GetImageCount(), 0u);
}

TEST(ImageTableTest, LockedImagesCannotBeHalved) {
  auto screen = MakeScreen(16, 16);
  const ZGImageHandle h =
      AddImage(*screen, 5, 4, [](uint32_t x, uint32_t y) { return uint16_t(x + 10 * y); });
  ZGLockInfo info;
  ASSERT_EQ(screen->LockImage(h, info), 1);
  EXPECT_EQ(info.bytesPerPixel, 2);
  // The pitch is in bytes: 5 pixels of 2 bytes each make 10.
  EXPECT_EQ(info.pitch, 10);
  EXPECT_EQ(info.width, 5);
  EXPECT_EQ(screen->HalveImage(h), 0);
  screen->UnlockImage(h);
  // One lock was taken and two unlocks are given. The surplus one must leave the image just as
  // unlocked as before, so that the halving below succeeds.
  screen->UnlockImage(h);  // not below 0
  ASSERT_EQ(screen->HalveImage(h), 1);
  ZGImage* half = nullptr;
  ASSERT_TRUE(screen->GetImage(h, half));
  EXPECT_EQ(half->width, 2u);
  EXPECT_EQ(half->height, 2u);
  // Halving keeps the even columns and rows: x 0 and 2 at y 0 give 0 and 2, at y 2 they give 20
  // and 22. Column 4 is dropped because 5 / 2 is 2.
  EXPECT_EQ(half->pixels, (std::vector<uint16_t>{0, 2, 20, 22}));
}

TEST(ScreenLifecycleTest, FullScreenSwitchFreesAllImages) {
  auto screen = MakeScreen(32, 32);
  const ZGImageHandle h = AddImage(*screen, 2, 2, [](auto, auto) { return 0x7FFF; });
  EXPECT_FALSE(screen->IsFullScreenSwitchInProgress());
  ASSERT_TRUE(screen->ToggleFullScreen());
  EXPECT_TRUE(screen->IsFullScreen());
  // The switch counts as in progress until EndFullScreenSwitch is called, even though the new
  // window already exists.
  EXPECT_TRUE(screen->IsFullScreenSwitchInProgress());
  EXPECT_EQ(screen->GetTitle(), "Corvent");
  EXPECT_EQ(screen->GetWidth(), 32);
  EXPECT_FALSE(screen->IsImage(h));
  EXPECT_EQ(screen->BlitImage(h, 0, 0, 0, 0, -1, -1, false), 0);
  EXPECT_EQ(screen->GetDirtyRects().size(), 1u);  // the new window is wholly dirty
  screen->EndFullScreenSwitch();
  EXPECT_FALSE(screen->IsFullScreenSwitchInProgress());
  EXPECT_EQ(screen->Minimize(true), 1);
  EXPECT_TRUE(screen->IsMinimized());
}

TEST(ScreenLifecycleTest, NothingDrawsBeforeCreate) {
  ZGMemoryScreen2D screen;
  ZGLockInfo info;
  EXPECT_EQ(screen.Lock(info), 0);
  EXPECT_EQ(screen.FillRect({0, 10, 0, 10}, ZGColor{}), 0);
  EXPECT_EQ(screen.Line({0, 0}, {5, 5}, ZGColor{}), 0);
  EXPECT_EQ(screen.BufferUpdate(), 0);
  EXPECT_FALSE(screen.ToggleFullScreen());
  // Create refuses a screen of 8 bits, and below it one whose width is 0.
  ZGScreenDescription wrongDepth{16, 16, PixelFormatForDepth(8), false};
  EXPECT_EQ(screen.Create(wrongDepth, "x"), 0);
  ZGScreenDescription empty{0, 16, PixelFormatForDepth(16), false};
  EXPECT_EQ(screen.Create(empty, "x"), 0);
}

TEST(PixelFormatTest, DerivedFromTheMasks) {
  const ZGPixelFormat f = PixelFormatForDepth(16);
  EXPECT_EQ(f.redShift, 10);
  EXPECT_EQ(f.greenShift, 5);
  EXPECT_EQ(f.blueShift, 0);
  EXPECT_EQ(f.redBits, 5);
  // Loss is the number of low bits an 8-bit channel gives up: 8 - 5 = 3 here, and 0 for the full
  // bytes of the 32-bit format.
  EXPECT_EQ(f.redLoss, 3);
  const ZGPixelFormat t = PixelFormatForDepth(32);
  EXPECT_EQ(t.redShift, 16);
  EXPECT_EQ(t.greenLoss, 0);
  EXPECT_EQ(ColorToPixel(t, ZGColor::FromRGBA(1, 2, 3)), 0x010203u);
  // Red 255 gives 31 << 10 = 0x7C00, green 8 gives 1 << 5 = 0x20, and blue 7 is below one step and
  // vanishes.
  EXPECT_EQ(ColorToPixel(f, ZGColor::FromRGBA(255, 8, 7)), 0x7C20u);
}

}  // namespace
