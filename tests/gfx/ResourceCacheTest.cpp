/*
 * Opens pictures, image lists and sounds by name through the cache and checks what is shared,
 * reloaded and freed. The fixture writes real files into a temporary folder, and the cache reads
 * them through the file system and passes them to a memory screen or a sound manager. An entry is
 * found by a key made from the upper-case name and, for pictures, the load flags; each open adds a
 * reference and the release of the last one unloads it. A full-screen switch empties the screen's
 * images, so the next open has to load them again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "files/TempFolder.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGBmpWriter.h"
#include "gfx/ZGImstWriter.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGPixelFormat.h"
#include "gfx/ZGResourceCache.h"
#include "sound/ZGAudioOutput.h"
#include "sound/ZGMixerSoundManager.h"
#include "support/LogCapture.h"
#include "writers/ZGWaveWriter.h"

namespace {

// The files are binary, but the folder takes text. Building the string from a range keeps zero
// bytes, which a C string would end at.
std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

ZGBitmap Picture(int32_t width, int32_t height, int32_t depth, const std::string& name = "") {
  ZGBitmap b;
  b.Allocate(width, height, depth);
  // Bytes repeat 0 1 2 3, so at depth 8 every pixel picks one of the four colours set below. At 16
  // bits the same bytes pair up, low byte first, into 0x0100 and 0x0302.
  for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<uint8_t>(i % 4);
  if (depth == 8) {
    b.palette = {ZGColor::FromRGBA(255, 0, 0), ZGColor::FromRGBA(0, 255, 0),
                 ZGColor::FromRGBA(0, 0, 255), ZGColor::FromRGBA(200, 100, 50)};
    b.palette.resize(256);
  }
  b.name = name;
  return b;
}

// A memory screen that refuses to convert pictures named "bad" and counts conversions.
class PickyScreen : public ZGMemoryScreen2D {
 public:
  int LoadImage(const ZGBitmap& bitmap, ZGImageHandle& handle, uint32_t flags) override {
    // Counted before the name is looked at, so refused pictures count as well. The tests use the
    // number to see whether an open went back to the file.
    ++conversions;
    if (bitmap.name == "bad") return 0;
    return ZGMemoryScreen2D::LoadImage(bitmap, handle, flags);
  }
  int conversions = 0;
};

// The trace hook is a plain function pointer and cannot carry a vector with it, so the collected
// lines live in a global. A test clears it before use.
std::vector<std::string> g_trace;
void CollectTrace(const char* text) {
  g_trace.push_back(text);
}

class ResourceCacheTest : public ::testing::Test {
 protected:
  ResourceCacheTest() {
    fs.AddManager(std::make_unique<ZGDiskFileManager>(), folder.Path());
    ZGScreenDescription description;
    screen.Create(description, "Corvent");
    sound.Init(8);
    // One file of each kind is on disk before a test starts. Some tests ask for these names in a
    // different case.
    folder.Write("title.bmp", Text(WriteBMP(Picture(4, 2, 8))));
    folder.Write("images/Frames.img",
                 Text(WriteIMST({Picture(2, 2, 8, "one"), Picture(3, 1, 16, "two"),
                                 Picture(1, 1, 15, "three")})));
    std::vector<int16_t> samples(200, 1000);
    folder.Write("Boom.wav", Text(WriteWave(samples.data(), samples.size(), 1, 22050, 16)));
  }

  // An ASSERT macro needs a function that returns void. When it fails, it leaves this helper only,
  // and the calling test carries on.
  void SwitchFullScreen() { ASSERT_TRUE(screen.ToggleFullScreen()); }

  TempFolder folder;
  ZGFileSystem fs;
  PickyScreen screen;
  ZGMixerSoundManager sound{std::make_unique<ZGOfflineAudioOutput>()};
  LogCapture log;
  // The cache is given pointers to the screen, file system and sound manager, so it is declared
  // after them. Members are destroyed in reverse order, which means the cache goes while all three
  // still exist.
  ZGResourceCache cache{&screen, &fs, &sound};
};

}  // namespace

// Suffixes follow the order _H, _V, _HB, _D however the flags are combined. Dithering adds _D to
// list keys only, so a picture asked for with and without it has one and the same key.
TEST(ResourceCacheKeys, UpperCaseNameAndTheFlagSuffixesInTableOrder) {
  struct Case {
    uint32_t flags;
    const char* image;
    const char* list;
  };
  const Case cases[] = {
      {0, "A/B.BMP", "A/B.BMP"},
      {kLoadMirror, "A/B.BMP_H", "A/B.BMP_H"},
      {kLoadFlip, "A/B.BMP_V", "A/B.BMP_V"},
      {kLoadHalfBrightness, "A/B.BMP_HB", "A/B.BMP_HB"},
      {kLoadDither, "A/B.BMP", "A/B.BMP_D"},
      {kLoadDither | kLoadHalfBrightness | kLoadFlip | kLoadMirror, "A/B.BMP_H_V_HB",
       "A/B.BMP_H_V_HB_D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZGResourceCache::ImageKey("a/b.Bmp", c.flags), c.image);
    EXPECT_EQ(ZGResourceCache::ImageListKey("a/b.Bmp", c.flags), c.list);
  }
}

TEST_F(ResourceCacheTest, SameNameInAnyCaseSharesOneEntryAndFlagsMakeAnother) {
  ZGImageEntry* first = cache.OpenImage("title.bmp", 0);
  ASSERT_NE(first, nullptr);
  // Comparing pointers proves that the entry itself is shared, not merely an equal copy.
  EXPECT_EQ(cache.OpenImage("TITLE.BMP", 0), first);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(first->key, "TITLE.BMP");
  EXPECT_EQ(first->width, 4);
  EXPECT_EQ(first->height, 2);
  ZGImageEntry* mirrored = cache.OpenImage("title.bmp", kLoadMirror);
  ASSERT_NE(mirrored, nullptr);
  EXPECT_NE(mirrored, first);
  EXPECT_EQ(mirrored->key, "TITLE.BMP_H");
  EXPECT_EQ(mirrored->refCount, 1);
  EXPECT_EQ(cache.ImageCount(), 2u);
  // Three opens but two conversions: the second open was served from the cache.
  EXPECT_EQ(screen.conversions, 2);
}

TEST_F(ResourceCacheTest, PicturesArriveInTheScreenIn555) {
  ZGImageEntry* entry = cache.OpenImage("title.bmp", kLoadMirror);
  ASSERT_NE(entry, nullptr);
  ZGImage* image = nullptr;
  ASSERT_TRUE(screen.GetImage(entry->handle, image));
  EXPECT_EQ(image->name, "title.bmp");
  // Row 0 holds palette indices 0 1 2 3, mirrored to 3 2 1 0.
  const std::vector<uint16_t> row = {ColorTo555(ZGColor::FromRGBA(200, 100, 50)), 0x001F, 0x03E0,
                                     0x7C00};
  // The picture is 4 pixels wide, so the first four pixels are row 0. Its first pixel comes from
  // (200, 100, 50), which narrows to 25, 12 and 6.
  EXPECT_EQ(std::vector<uint16_t>(image->pixels.begin(), image->pixels.begin() + 4), row);
}

TEST_F(ResourceCacheTest, ReleaseFreesTheScreenImageAtZeroAndIgnoresUnknownEntries) {
  ZGImageEntry* entry = cache.OpenImage("title.bmp", 0);
  cache.OpenImage("title.bmp", 0);
  // Copied now because the entry cannot be read once its last reference is released.
  const ZGImageHandle handle = entry->handle;
  cache.ReleaseImage(entry);
  EXPECT_TRUE(screen.IsImage(handle));
  cache.ReleaseImage(entry);
  EXPECT_FALSE(screen.IsImage(handle));
  EXPECT_EQ(cache.ImageCount(), 0u);
  cache.ReleaseImage(entry);  // no longer in the cache: nothing happens
  // This entry has the right type but was never handed out by the cache, so releasing it must
  // change nothing.
  ZGImageEntry stranger;
  cache.ReleaseImage(&stranger);
  cache.ReleaseImage(nullptr);
}

TEST_F(ResourceCacheTest, MissingFilesAreLoggedAndBadFilesAreNot) {
  EXPECT_EQ(cache.OpenImage("missing.bmp", 0), nullptr);
  EXPECT_EQ(cache.OpenImageList("missing.img", 0), nullptr);
  EXPECT_EQ(cache.OpenSound("missing.wav"), nullptr);
  const std::string logged =
      "Unable to open image: missing.bmp\n"
      "Unable to open image list: missing.img\n"
      "Unable to open sound: missing.wav\n";
  EXPECT_EQ(log.Text(), logged);
  // These files exist and are found, but hold little more than a signature. Opening them fails
  // without a log line, unlike a file that is missing.
  folder.Write("broken.bmp", "BM not really");
  folder.Write("broken.img", "IMST");
  folder.Write("broken.wav", "RIFF");
  EXPECT_EQ(cache.OpenImage("broken.bmp", 0), nullptr);
  EXPECT_EQ(cache.OpenImageList("broken.img", 0), nullptr);
  EXPECT_EQ(cache.OpenSound("broken.wav"), nullptr);
  EXPECT_EQ(cache.OpenImage("", 0), nullptr);
  EXPECT_EQ(log.Text(), logged);  // nothing added
  // The counts are unsigned, so the sum is 0 only when no failed open left an entry of any kind
  // behind.
  EXPECT_EQ(cache.ImageCount() + cache.ImageListCount() + cache.SoundCount(), 0u);
}

TEST_F(ResourceCacheTest, AfterAFullScreenSwitchTheNextOpenReloadsAndCounts) {
  ZGImageEntry* entry = cache.OpenImage("title.bmp", 0);
  const ZGImageHandle before = entry->handle;
  SwitchFullScreen();
  EXPECT_FALSE(screen.IsImage(before));
  // The same entry comes back with a new handle inside it. Earlier holders keep a valid pointer
  // and see the new handle through it.
  EXPECT_EQ(cache.OpenImage("title.bmp", 0), entry);
  EXPECT_EQ(entry->refCount, 2);
  EXPECT_NE(entry->handle, before);
  EXPECT_TRUE(screen.IsImage(entry->handle));
}

TEST_F(ResourceCacheTest, AFailedReloadStillCountsTheEntryItHandsOut) {
  ZGImageEntry* entry = cache.OpenImage("title.bmp", 0);
  SwitchFullScreen();
  // With its file gone the picture can't be loaded again, while the entry from the first open is
  // still in the cache.
  std::filesystem::remove(folder / "title.bmp");
  ZGImageEntry* again = cache.OpenImage("title.bmp", 0);
  ASSERT_EQ(again, entry);
  EXPECT_EQ(entry->refCount, 2);
  // A failed reload has its own message, with no line break at the end, and differs from the one
  // for a first open that finds no file.
  EXPECT_EQ(log.Text(), "Unable to Find Image title.bmp");
  // Each holder gives its reference back; the entry lasts until the last one.
  cache.ReleaseImage(again);
  // Two opens need two releases. Had the failed reload not been counted, this first release would
  // already have removed the entry under the other holder.
  EXPECT_EQ(cache.ImageCount(), 1u);
  cache.ReleaseImage(entry);
  EXPECT_EQ(cache.ImageCount(), 0u);
}

TEST_F(ResourceCacheTest, ImageListsConvertEveryFrameAndFreeThemAllOnRelease) {
  // The file was written as Frames.img, so the lookup on disk ignores case just as the key does.
  ZGImageListEntry* list = cache.OpenImageList("images/frames.IMG", kLoadDither);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->key, "IMAGES/FRAMES.IMG_D");
  ASSERT_EQ(list->count, 3);
  EXPECT_EQ(list->names, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(list->widths, (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(list->heights, (std::vector<int32_t>{2, 1, 1}));
  for (ZGImageHandle h : list->handles) EXPECT_TRUE(screen.IsImage(h));
  EXPECT_EQ(cache.OpenImageList("IMAGES/FRAMES.img", kLoadDither), list);
  EXPECT_EQ(list->refCount, 2);
  // A copy, because the second release destroys the list together with its own vector of handles.
  const std::vector<ZGImageHandle> handles = list->handles;
  cache.ReleaseImageList(list);
  cache.ReleaseImageList(list);
  for (ZGImageHandle h : handles) EXPECT_FALSE(screen.IsImage(h));
  EXPECT_EQ(cache.ImageListCount(), 0u);
}

TEST_F(ResourceCacheTest, SixteenAndFifteenBitFramesAreConvertedTo555) {
  ZGImageListEntry* list = cache.OpenImageList("images/frames.img", 0);
  ASSERT_NE(list, nullptr);
  ZGImage* image = nullptr;
  // Frame "two" is 5-6-5 with the pixels 0x0100, 0x0302, 0x0100.
  ASSERT_TRUE(screen.GetImage(list->handles[1], image));
  // In 0x0302 the green field is 24 and blue is 2. Green loses its lowest bit and becomes 12, so
  // the result is 12 << 5 | 2 = 0x0182. In the same way 0x0100 has green 8, which becomes 4 << 5 =
  // 0x0080.
  EXPECT_EQ(image->pixels, (std::vector<uint16_t>{0x0080, 0x0182, 0x0080}));
  // Frame "three" is 5-5-5 already.
  ASSERT_TRUE(screen.GetImage(list->handles[2], image));
  EXPECT_EQ(image->pixels, (std::vector<uint16_t>{0x0100}));
  EXPECT_EQ(image->name, "three");
}

TEST_F(ResourceCacheTest, AFrameThatFailsDrawsNothingAndIsNotReloadedOnEveryOpen) {
  folder.Write("mixed.img", Text(WriteIMST({Picture(2, 2, 8, "good"), Picture(2, 2, 8, "bad"),
                                            Picture(1, 1, 8, "good")})));
  ZGImageListEntry* list = cache.OpenImageList("mixed.img", 0);
  ASSERT_NE(list, nullptr);
  // The failed frame keeps its place with no handle and a size of 0 by 0, so the frames after it
  // keep their index.
  EXPECT_EQ(list->handles[1], kNoImage);
  EXPECT_EQ(list->widths[1], 0);
  EXPECT_EQ(list->heights[1], 0);
  EXPECT_TRUE(screen.IsImage(list->handles[2]));
  // Taken after the first load. If the missing frame were mistaken for one lost in a switch, the
  // two opens below would convert the list again and raise the number.
  const int conversions = screen.conversions;
  cache.OpenImageList("mixed.img", 0);
  cache.OpenImageList("mixed.img", 0);
  EXPECT_EQ(screen.conversions, conversions);
  EXPECT_EQ(list->refCount, 3);
  // After a full-screen switch the good frames come back.
  SwitchFullScreen();
  cache.OpenImageList("mixed.img", 0);
  EXPECT_TRUE(screen.IsImage(list->handles[0]));
  // The reload tries the refused frame again and it fails again, which must not spoil the good
  // frames beside it.
  EXPECT_EQ(list->handles[1], kNoImage);
  // One first open, two repeated ones and one after the switch make 4; the reload neither resets
  // the count nor adds to it twice.
  EXPECT_EQ(list->refCount, 4);
}

// A later frame may fail and leave a gap, but without a first frame the list is refused and no
// entry is kept.
TEST_F(ResourceCacheTest, AListWhoseFirstFrameFailsIsRefused) {
  folder.Write("badfirst.img", Text(WriteIMST({Picture(2, 2, 8, "bad"), Picture(2, 2, 8)})));
  EXPECT_EQ(cache.OpenImageList("badfirst.img", 0), nullptr);
  EXPECT_EQ(cache.ImageListCount(), 0u);
}

TEST_F(ResourceCacheTest, SoundsAreSharedByUpperCaseNameAndUnloadedAtZero) {
  ZGSoundEntry* boom = cache.OpenSound("Boom.wav");
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(cache.OpenSound("BOOM.WAV"), boom);
  EXPECT_EQ(boom->refCount, 2);
  EXPECT_EQ(boom->key, "BOOM.WAV");
  int32_t play = -1;
  EXPECT_TRUE(sound.PlayWave(boom->soundHandle, &play, false));
  // The handle outlives the entry here, so that the check after the releases can show the sound
  // manager no longer plays it.
  const int32_t wave = boom->soundHandle;
  cache.ReleaseSound(boom);
  cache.ReleaseSound(boom);
  EXPECT_FALSE(sound.PlayWave(wave, &play, false));
  EXPECT_EQ(cache.SoundCount(), 0u);
}

TEST_F(ResourceCacheTest, DumpsWriteCountAndKeyToTheTrace) {
  cache.OpenImage("title.bmp", 0);
  cache.OpenImage("title.bmp", 0);
  cache.OpenImage("title.bmp", kLoadFlip);
  cache.OpenImageList("images/frames.img", 0);
  g_trace.clear();
  // The hook is set only around the dumps, so trace output from the opens above can't mix with the
  // expected lines. It is removed again before the comparison, so later tests collect nothing.
  SetTraceHook(&CollectTrace);
  cache.DumpImages();
  cache.DumpImageLists();
  SetTraceHook(nullptr);
  EXPECT_EQ(g_trace, (std::vector<std::string>{
                         "***** Starting Image Map Dump\n", "2 - TITLE.BMP\n", "1 - TITLE.BMP_V\n",
                         "***** Starting List Map Dump\n", "1 - IMAGES/FRAMES.IMG\n"}));
}

// Pictures and lists need a screen to hold their pixels and are refused without one. Sounds depend
// on the sound manager alone and still load.
TEST_F(ResourceCacheTest, WithoutAScreenNothingLoads) {
  ZGResourceCache headless(nullptr, &fs, &sound);
  EXPECT_EQ(headless.OpenImage("title.bmp", 0), nullptr);
  EXPECT_EQ(headless.OpenImageList("images/frames.img", 0), nullptr);
  EXPECT_NE(headless.OpenSound("boom.wav"), nullptr);
}
