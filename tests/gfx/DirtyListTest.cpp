/*
 * Checks the list of dirty rectangles that a 2D screen keeps: how rectangles are cut to the
 * screen, merged and, when there are too many, replaced by one for the whole screen. The fixture
 * gives each test a screen with an empty list; the tests add rectangles and compare the list, in
 * order, with what they expect. Later tests cover what depends on the list: drawing is limited by
 * it, and BufferUpdate presents the listed areas and then empties it. Rectangles are written left,
 * right, top, bottom, with right and bottom exclusive.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ScreenTestSupport.h"

namespace {

// Copies the list into a vector, which can be compared as a whole and does not change with later
// additions.
std::vector<ZGRect> Dirty(const ZGScreen2D& screen) {
  auto list = screen.GetDirtyRects();
  return {list.begin(), list.end()};
}

class DirtyListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = MakeScreen();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test uses a null screen.
    ASSERT_TRUE(screen);
    // A new screen is wholly dirty, and every rectangle added on screen would disappear into that
    // entry.
    screen->ClearDirtyRects();
  }
  std::unique_ptr<ZGMemoryScreen2D> screen;
};

TEST_F(DirtyListTest, NewScreenIsBlackAndWhollyDirty) {
  // The fixture's screen has already been cleared, so the initial state needs a new one.
  auto fresh = MakeScreen();
  EXPECT_EQ(Dirty(*fresh), (std::vector<ZGRect>{{0, 640, 0, 480}}));
  EXPECT_EQ(CountOther(*fresh, 0), 0);
}

TEST_F(DirtyListTest, MergesIntoFirstTouchingRectOnly) {
  screen->AddDirtyRect({0, 10, 0, 10}, false);
  screen->AddDirtyRect({10, 20, 0, 10}, false);  // shares an edge: merged
  EXPECT_EQ(Dirty(*screen), (std::vector<ZGRect>{{0, 20, 0, 10}}));

  screen->AddDirtyRect({100, 110, 100, 110}, false);
  // Touches the first rectangle and grows it over the second; the grown one is not merged
  // again with later ones.
  screen->AddDirtyRect({15, 105, 5, 105}, false);
  EXPECT_EQ(Dirty(*screen), (std::vector<ZGRect>{{0, 105, 0, 105}, {100, 110, 100, 110}}));
}

TEST_F(DirtyListTest, HundredthRectangleTurnsIntoWholeScreen) {
  for (int i = 0; i < 99; ++i) {
    // Eleven rectangles per row and nine rows, each 10 x 10 with gaps of 40, so none touch and all
    // 99 keep their own entry.
    const int x = (i % 11) * 50, y = (i / 11) * 50;
    screen->AddDirtyRect({x, x + 10, y, y + 10}, false);
  }
  ASSERT_EQ(screen->GetDirtyRects().size(), 99u);
  // This one touches no other either, so it would be the hundredth entry. The call still returns
  // 1.
  EXPECT_EQ(screen->AddDirtyRect({630, 635, 470, 475}, false), 1);
  EXPECT_EQ(Dirty(*screen), (std::vector<ZGRect>{{0, 640, 0, 480}}));
}

TEST_F(DirtyListTest, RectanglesAreCutToTheScreen) {
  EXPECT_EQ(screen->AddDirtyRect({5, 5, 0, 10}, false), 0);  // empty
  EXPECT_EQ(screen->AddDirtyRect({-50, 20, -50, 20}, false), 1);
  EXPECT_EQ(screen->AddDirtyRect({INT32_MIN, INT32_MAX, 470, INT32_MAX}, false), 1);
  // Wholly off the screen: accepted, but it takes no slot.
  EXPECT_EQ(screen->AddDirtyRect({700, 800, 0, 10}, false), 1);
  EXPECT_EQ(Dirty(*screen), (std::vector<ZGRect>{{0, 20, 0, 20}, {0, 640, 470, 480}}));
}

TEST_F(DirtyListTest, OffsetListsAreClampedToTheScreen) {
  const ZGRect rects[] = {{0, 10, 0, 10}, {-20, -10, 5, 6}, {INT32_MAX - 5, INT32_MAX, 0, 1}};
  EXPECT_EQ(screen->AddDirtyRectsOffset(rects, {INT32_MAX, INT32_MAX}), 1);
  EXPECT_TRUE(Dirty(*screen).empty());
  // The third rectangle moves to INT32_MAX - 5 + INT32_MIN = -6 and ends at -1, so it is just off
  // the left edge.
  EXPECT_EQ(screen->AddDirtyRectsOffset(rects, {INT32_MIN, 0}), 1);
  EXPECT_TRUE(Dirty(*screen).empty());
  // The first rectangle becomes 635 to 645 by 475 to 485 and is cut at the corner. The second
  // starts at row 480, just below the screen, and the third is far to the right.
  EXPECT_EQ(screen->AddDirtyRectsOffset(rects, {635, 475}), 1);
  EXPECT_EQ(Dirty(*screen), (std::vector<ZGRect>{{635, 640, 475, 480}}));
}

TEST_F(DirtyListTest, OverflowingListFailsAsAWhole) {
  std::vector<ZGRect> many;
  for (int i = 0; i < 60; ++i) many.push_back({i * 10, i * 10 + 5, 0, 5});
  EXPECT_EQ(screen->AddDirtyRects(many), 1);
  // Sixty more entries would make 120. The repeats are not merged with their equals, so the call
  // fails and the whole screen becomes dirty.
  EXPECT_EQ(screen->AddDirtyRects(many), 0);
  EXPECT_EQ(Dirty(*screen), (std::vector<ZGRect>{{0, 640, 0, 480}}));
}

TEST_F(DirtyListTest, ClearFlagBlanksOnlyTheVisiblePart) {
  FillFrame(*screen, 0x1234);
  screen->AddDirtyRect({630, 700, -5, 2}, true);
  EXPECT_EQ(PixelAt(*screen, 639, 0), 0);
  EXPECT_EQ(PixelAt(*screen, 630, 1), 0);
  EXPECT_EQ(PixelAt(*screen, 629, 0), 0x1234);
  EXPECT_EQ(PixelAt(*screen, 630, 2), 0x1234);
  // Columns 630 to 639 and rows 0 to 1 are visible, 10 x 2 = 20 pixels.
  EXPECT_EQ(CountOther(*screen, 0x1234), 20);
}

TEST_F(DirtyListTest, DrawingIsLimitedToTheBoundingBoxOfTouchedDirtyRects) {
  const ZGImageHandle white = AddImage(*screen, 100, 100, [](auto, auto) { return 0x7FFF; });
  // Nothing dirty: nothing drawn, still a success.
  EXPECT_EQ(screen->BlitImage(white, 0, 0, 0, 0, -1, -1, false), 1);
  EXPECT_EQ(CountOther(*screen, 0), 0);

  screen->AddDirtyRect({10, 20, 10, 20}, false);
  screen->AddDirtyRect({40, 50, 30, 40}, false);
  // It lies outside the 100 x 100 blit and must not stretch the box.
  screen->AddDirtyRect({300, 310, 300, 310}, false);  // not under the blit
  screen->BlitImage(white, 0, 0, 0, 0, -1, -1, false);
  // The box of the two touched rectangles, gap included.
  EXPECT_EQ(CountOther(*screen, 0), 40 * 30);
  EXPECT_EQ(PixelAt(*screen, 10, 10), 0x7FFF);
  EXPECT_EQ(PixelAt(*screen, 49, 39), 0x7FFF);
  EXPECT_EQ(PixelAt(*screen, 30, 25), 0x7FFF);
  EXPECT_EQ(PixelAt(*screen, 50, 39), 0);
}

TEST_F(DirtyListTest, WithoutClipToDirtyBlitMarksTheWholeScreen) {
  const ZGImageHandle white = AddImage(*screen, 8, 8, [](auto, auto) { return 0x7FFF; });
  // The list is empty, so with clipping on the blit would draw nothing. With it off all 8 x 8
  // pixels appear, and the whole screen is marked, not just the blit's area.
  screen->SetClipToDirty(false);
  screen->BlitImage(white, 100, 100, 0, 0, -1, -1, false);
  EXPECT_EQ(Dirty(*screen), (std::vector<ZGRect>{{0, 640, 0, 480}}));
  EXPECT_EQ(CountOther(*screen, 0), 64);
}

TEST_F(DirtyListTest, BufferUpdatePresentsDirtyAreasAndEmptiesTheList) {
  screen->BufferUpdate();  // the window now shows the black first frame
  // This changes the frame without marking anything dirty, so only the 2 x 1 rectangle added next
  // may reach the window.
  FillFrame(*screen, 0x7C00);
  screen->AddDirtyRect({0, 2, 0, 1}, false);
  EXPECT_EQ(screen->BufferUpdate(), 1);
  EXPECT_TRUE(screen->GetDirtyRects().empty());
  ZGLockInfo shown = screen->GetPresented();
  const auto* row = reinterpret_cast<const uint16_t*>(shown.pixels);
  EXPECT_EQ(row[0], 0x7C00);
  EXPECT_EQ(row[1], 0x7C00);
  // The frame holds 0x7C00 here too, but the pixel is outside the dirty rectangle, so the window
  // keeps its black.
  EXPECT_EQ(row[2], 0);

  ZGLockInfo info;
  ASSERT_TRUE(screen->Lock(info));
  EXPECT_EQ(screen->BufferUpdate(), 0);  // never while locked
  screen->Unlock();
}

}  // namespace
