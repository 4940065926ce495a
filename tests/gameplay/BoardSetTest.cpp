/*
 * Checks board sets from their bytes up to the loaded list. Fixtures build a CVBoardSetFile in
 * memory, WriteBoardSetFile turns it into bytes, and the tests parse these, damage them or
 * scramble them first. Other tests cover the kinds of brick images, the title table and the paths
 * derived from a set's path. The last ones write sets to a temporary folder and load them through
 * CVFolderBoardFiles. Several tests patch bytes at fixed offsets, so a change to the file layout
 * must be carried over to them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "BoardFixtures.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardSetList.h"

using fixtures::EmptyBoard;
using fixtures::SimpleSetFile;
using fixtures::TempFolder;

namespace {

// Writes a set and parses it again, returning the bytes. A failed parse is reported but does not
// stop the caller, which must check the size of out.boards before indexing it.
std::vector<uint8_t> ParseBack(const CVBoardSetFile& in, CVBoardSetFile& out) {
  std::vector<uint8_t> bytes = WriteBoardSetFile(in);
  std::string error;
  EXPECT_TRUE(ParseBoardSetFile(bytes, out, error)) << error;
  return bytes;
}

}  // namespace

TEST(BoardSetFormat, EveryVersionRoundTripsWithItsGeometry) {
  for (uint32_t version = 0; version <= 7; ++version) {
    SCOPED_TRACE(version);
    CVBoardSetFile in = SimpleSetFile("First Light", version, 2);
    in.extraA = 11;
    in.extraB = -5;
    in.boards[1].background = 3;
    // The last cell of the last row shows a wrong column count or row stride at once, and the
    // negative value shows that cells keep their sign.
    in.boards[1].At(in.boards[1].columns - 1, 19) = -7;
    CVBoardSetFile out;
    ParseBack(in, out);
    const uint32_t columns = version >= 5 ? 37 : 20;
    EXPECT_EQ(GeometryForVersion(version).columns, columns);
    EXPECT_EQ(GeometryForVersion(version).cellWidth, version >= 5 ? 16u : 30u);
    ASSERT_EQ(out.boards.size(), 2u);
    EXPECT_EQ(out.boards[1].columns, columns);
    EXPECT_EQ(out.boards[1].rows, 20u);
    EXPECT_EQ(out.boards[1].background, 3);
    EXPECT_EQ(out.boards[1].At(columns - 1, 19), -7);
    EXPECT_EQ(out.boards[0].At(0, 15), 1);
    // Values that the version has no room for come back as defaults: version 6 gives extraA 0,
    // version 4 an empty board name and version 1 an empty title.
    EXPECT_EQ(out.extraA, version == 7 ? 11 : 0);
    EXPECT_EQ(out.extraB, version == 7 ? -5 : 0);
    EXPECT_EQ(out.title, version >= 2 ? "First Light" : "");
    EXPECT_EQ(out.boards[1].name, version >= 5 ? "Board 2" : "");
  }
}

TEST(BoardSetFormat, MoreThan128BoardsKeepsTheFirst128) {
  CVBoardSetFile in = SimpleSetFile("First Light", 7, 128);
  // The set claims 200 boards but holds 128. The 5000 filler bytes added below could not supply
  // the other 72, which have 37 x 20 = 740 cells apiece, so a parser that went on reading would
  // run out of data and fail.
  in.storedCount = 200;
  std::vector<uint8_t> bytes = WriteBoardSetFile(in);
  // Trailing boards beyond the 128th are never read.
  bytes.insert(bytes.end(), 5000, 0xEE);
  CVBoardSetFile out;
  std::string error;
  ASSERT_TRUE(ParseBoardSetFile(bytes, out, error)) << error;
  EXPECT_EQ(out.boards.size(), 128u);
}

TEST(BoardSetFormat, MalformedFilesAreRefused) {
  // The cuts go in steps of 7 bytes, beginning with the empty file, which samples the header, the
  // strings and the boards without trying each length.
  const std::vector<uint8_t> good = WriteBoardSetFile(SimpleSetFile("First Light", 7, 2));
  // Every cut of a valid file is refused.
  for (size_t n = 0; n < good.size(); n += 7) {
    CVBoardSetFile out;
    std::string error;
    EXPECT_FALSE(ParseBoardSetFile(
        std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)), out, error))
        << n;
  }
  // Each case breaks one field of a good file: byte 0 belongs to the magic, byte 4 is the low byte
  // of the version, and bytes 16 to 19 hold the board count.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"magic", [](auto& b) { b[0] = 'X'; }},
      {"version 8", [](auto& b) { b[4] = 8; }},
      {"no boards", [](auto& b) { b[16] = b[17] = b[18] = b[19] = 0; }},
      {"string over 1023",
       [](auto& b) {
         // Little-endian 0x0400 is 1024, one more than the longest string allowed.
         b[20] = 0x00;
         b[21] = 0x04;
       }},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    CVBoardSetFile out;
    std::string error;
    EXPECT_FALSE(ParseBoardSetFile(bytes, out, error)) << c.what;
  }
  // INT32_MIN is the one cell value whose sign cannot be flipped within 32 bits. Other negative
  // cells are accepted, such as the -7 in the round trip.
  CVBoardSetFile minCell = SimpleSetFile("First Light", 7, 1);
  minCell.boards[0].At(3, 3) = INT32_MIN;
  CVBoardSetFile out;
  std::string error;
  EXPECT_FALSE(ParseBoardSetFile(WriteBoardSetFile(minCell), out, error));
}

TEST(BoardSetFormat, NameFieldWithoutTerminatorIsCapped) {
  CVBoardSetFile in = SimpleSetFile("First Light", 5, 1);
  std::vector<uint8_t> bytes = WriteBoardSetFile(in);
  // The name field is the last 256 bytes; fill it without a NUL.
  std::fill(bytes.end() - 256, bytes.end(), 'n');
  CVBoardSetFile out;
  std::string error;
  ASSERT_TRUE(ParseBoardSetFile(bytes, out, error));
  // The 256 bytes yield 255 characters, as though the last byte were the terminator.
  EXPECT_EQ(out.boards[0].name, std::string(255, 'n'));
  // A version-5 board with an empty field has an empty name.
  std::fill(bytes.end() - 256, bytes.end(), 0);
  // Parsing into the same object again must replace its boards: if they were appended, boards[0]
  // would still have the name made of 'n'.
  ASSERT_TRUE(ParseBoardSetFile(bytes, out, error));
  EXPECT_EQ(out.boards[0].name, "");
}

TEST(BoardSetScramble, RoundTripsForEveryPassCount) {
  const std::vector<uint8_t> plain = WriteBoardSetFile(SimpleSetFile("Frost Line", 6, 3));
  for (uint32_t passes = 1; passes <= 15; ++passes) {
    const std::vector<uint8_t> scrambled = ScrambleBoardSet(plain, passes, 77 + passes);
    EXPECT_NE(scrambled, plain);
    std::vector<uint8_t> back;
    ASSERT_EQ(UnscrambleBoardSet(scrambled, back), CVScramble::kUnscrambled) << passes;
    EXPECT_EQ(back, plain) << passes;
  }
  // Plain data is told apart from damaged data. The output stays empty, so a caller that gets
  // kPlain must go on with the bytes it passed in.
  std::vector<uint8_t> untouched;
  EXPECT_EQ(UnscrambleBoardSet(plain, untouched), CVScramble::kPlain);
  EXPECT_TRUE(untouched.empty());
}

TEST(BoardSetScramble, PassesRunningPastTheStartAreInvalid) {
  // Builds the four leading bytes: the total length, these four included, XORed with the marker
  // and stored low byte first. A tail of 3 bytes gives n = 7. With a matching head the data counts
  // as scrambled, so a bad tail must end in kInvalid and not in kPlain.
  auto head = [](size_t n) {
    const uint32_t v = static_cast<uint32_t>(n) ^ kBoardScrambleMarker;
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;
  } cases[] = {
      {"key longer than the data", {1, 2, 0x0F}},
      {"key length 0 in a later pass", {9, 9, 9, 0x00, 7, 0x02}},
      {"more passes than bytes", {0x01, 0x03}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = head(c.tail.size() + 4);
    bytes.reserve(bytes.size() + c.tail.size());
    for (uint8_t b : c.tail) bytes.push_back(b);
    std::vector<uint8_t> out;
    EXPECT_EQ(UnscrambleBoardSet(bytes, out), CVScramble::kInvalid) << c.what;
  }
}

TEST(BoardSetKinds, NamesAndBoundedLookup) {
  CVBoardSet set;
  // Names match whole and without regard to case: "INVIN" is indestructible, but "explosion" is a
  // normal brick although it begins with "explo". Cell values count from 1, so value 1 is the
  // first name.
  ASSERT_TRUE(set.ClassifyBrickImages(
      {"Explo", "explosion", "INVIN", "almostinvin", "multi", "Hidden", "zapped", "x"}));
  struct Case {
    int32_t v;
    // Value 9 is one past the eight names. It gives 0, as do 0, negative values and the extremes,
    // so Kind can be asked about a cell without a range check first.
    int32_t kind;
  } cases[] = {{1, kBrickExplosive},
               {2, kBrickNormal},
               {3, kBrickIndestructible},
               {4, kBrickAlmostIndestructible},
               {5, kBrickMulti},
               {6, kBrickHidden},
               {7, kBrickZapped},
               {8, kBrickNormal},
               {9, 0},
               {0, 0},
               {-1, 0},
               {-3, 0},
               {1024, 0},
               {INT32_MAX, 0},
               {INT32_MIN, 0}};
  for (const Case& c : cases) EXPECT_EQ(set.Kind(c.v), c.kind) << c.v;
  // The limit is 1023 images: 1024 names are refused, and with 1023 the last one can still be
  // looked up.
  EXPECT_FALSE(set.ClassifyBrickImages(std::vector<std::string>(1024, "explo")));
  EXPECT_TRUE(set.ClassifyBrickImages(std::vector<std::string>(1023, "explo")));
  EXPECT_EQ(set.Kind(1023), kBrickExplosive);
}

TEST(BoardSetKinds, ImageStepsWrapAround) {
  auto set = fixtures::MakeSet({EmptyBoard(7)});
  EXPECT_EQ(set->FirstExplosiveImage(), 5);
  // The search starts after the given image, wraps past the last and stops before the image
  // itself. From 8 it passes 9 to 16 and comes round to 5; from 9 no other indestructible image is
  // left, hence -1.
  EXPECT_EQ(set->NextImageOfKind(kBrickExplosive, 8), 5);        // cyclic
  EXPECT_EQ(set->NextImageOfKind(kBrickIndestructible, 9), -1);  // itself excluded
  EXPECT_EQ(set->NextImageOfKind(kBrickIndestructible, 10), 9);
  EXPECT_EQ(set->NextImageOfKind(kBrickZapped, 9), 15);
  EXPECT_EQ(set->AnimationStep(5), 6);
  EXPECT_EQ(set->AnimationStep(8), 5);  // last of the run goes back to its first
}

TEST(BoardSetKinds, CountBricks) {
  auto set = fixtures::MakeSet({EmptyBoard(7)});
  CVBoard b = EmptyBoard(7);
  b.At(0, 0) = 1;     // normal
  b.At(1, 0) = 9;     // indestructible: occupied only
  b.At(2, 0) = -14;   // hidden
  b.At(3, 0) = 1500;  // beyond any image: occupied only
  b.At(4, 0) = 11;    // multi
  // The bricks to clear are the normal, the hidden and the multi one. CountBricks returns that
  // number and also stores it in the board, with the hidden and occupied counts. Cell 1500 lies
  // beyond the 16 test images, so it is occupied without needing to be cleared.
  EXPECT_EQ(set->CountBricks(b), 3u);
  EXPECT_EQ(b.bricksToClear, 3u);
  EXPECT_EQ(b.hiddenBricks, 1u);
  EXPECT_EQ(b.occupiedCells, 5u);
}

TEST(BoardSetTitles, Lookups) {
  // Titles must match exactly, including case and trailing spaces; 0 means that the title is not
  // listed.
  EXPECT_EQ(BoardSetId("First Light"), 1);
  EXPECT_EQ(BoardSetId("Autumn Leaves"), 53);
  EXPECT_EQ(BoardSetId("first light"), 0);
  EXPECT_EQ(BoardSetId("First Light "), 0);
  EXPECT_EQ(BoardSetId(""), 0);
  EXPECT_EQ(BoardSetTitle(1), "First Light");
  EXPECT_EQ(BoardSetTitle(0), "Unknown Board Set");
  EXPECT_EQ(BoardSetTitle(54), "Unknown Board Set");
  // Going from id to title and back also shows that no title is listed twice, since one title
  // cannot give two ids.
  for (int32_t id = 1; id <= kBoardSetTitleCount; ++id)
    EXPECT_EQ(BoardSetId(BoardSetTitle(id)), id);
  EXPECT_EQ(BoardSetPack("First Light"), 0);
  EXPECT_EQ(BoardSetPack("Outer Rim"), 6);
  // An unlisted title falls into pack 7 as well, so this number does not prove that a title is
  // known.
  EXPECT_EQ(BoardSetPack("Sandbox"), 7);
  EXPECT_EQ(BoardSetPack("nothing"), 7);
  EXPECT_TRUE(IsVersusSet("Versus Arena"));
  EXPECT_TRUE(IsVersusSet(kDefaultVersusSet));
  EXPECT_FALSE(IsVersusSet("Sandbox"));
  EXPECT_FALSE(IsVersusSet("nothing"));
}

TEST(BoardSetPaths, PreviewAndDescription) {
  // Just the last extension is replaced, so the dot in "set.one" stays.
  EXPECT_EQ(BoardPreviewPath("boards/set.one.bds"), "boards/set.one.prv");
  EXPECT_EQ(BoardPreviewPath("noext"), ".prv");
  // A bare name is placed beside the set file. With no folder in the set's path the stored name is
  // returned as it is, backslash included.
  EXPECT_EQ(BoardDescriptionPath("boards/a.bds", "a.txt"), "boards/a.txt");
  EXPECT_EQ(BoardDescriptionPath("a.bds", "sub\\a.txt"), "sub\\a.txt");
  // Rooted names, drive letters and ".." as a path part give an empty result. Both slashes
  // separate parts, so "a/..\b" is refused too, while "..a.txt" below is an ordinary name.
  for (const char* bad :
       {"", "../secret", "sub/../../x", "..", "/etc/passwd", "\\x", "C:x", "a/..\\b"})
    EXPECT_EQ(BoardDescriptionPath("boards/a.bds", bad), "") << bad;
  EXPECT_EQ(BoardDescriptionPath("boards/a.bds", "..a.txt"), "boards/..a.txt");
}

class LoadBoardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SimpleSetFile names these two files. A set whose brick list cannot be found is refused, so
    // the loading tests need them on disk; their content does not matter here.
    folder_.Write("images/Bricks.img", "x");
    folder_.Write("images/Back.img", "x");
  }
  void WriteSet(const std::string& name, const CVBoardSetFile& f) {
    folder_.Write(name, WriteBoardSetFile(f));
  }
  TempFolder folder_;
};

// Nine files are written and four are kept. Dropped are the second "Quarry", the set without a
// title, the unlisted title, the set without its brick list and the garbage.
TEST_F(LoadBoardsTest, OrderDuplicatesAndRefusals) {
  WriteSet("z/late.bds", SimpleSetFile("Frost Line"));
  WriteSet("a/early.bds", SimpleSetFile("First Light"));
  WriteSet("b/dup.bds", SimpleSetFile("Quarry"));
  WriteSet("y/dup.bdz", SimpleSetFile("Quarry", 4));  // found first: all .bdz before .bds
  WriteSet("c/old.bds", SimpleSetFile("", 1));        // no title: dropped
  WriteSet("d/unknown.bds", SimpleSetFile("Not A Listed Set"));
  CVBoardSetFile noList = SimpleSetFile("Ashfall");
  noList.brickList = "images\\Missing.img";
  WriteSet("e/nolist.bds", noList);
  // Written scrambled to show that LoadBoards unscrambles a set by itself before parsing it.
  folder_.Write("f/scrambled.bds",
                ScrambleBoardSet(WriteBoardSetFile(SimpleSetFile("Sparks Fly", 5)), 4, 9));
  folder_.Write("g/garbage.bds", "BDST garbage");

  CVFolderBoardFiles files(folder_.Str());
  CVBoardSetList list;
  LoadBoards(files, list);
  std::vector<std::string> paths;
  for (auto& s : list) paths.push_back(s->filePath + "=" + s->title);
  // The .bdz copy of "Quarry" is found first but stands third, so the list is not in the order of
  // finding.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"a/early.bds=First Light", "f/scrambled.bds=Sparks Fly",
                                      "y/dup.bdz=Quarry", "z/late.bds=Frost Line"}));
  EXPECT_EQ(list[0]->titleId, 1);
  EXPECT_EQ(list[0]->brickListPath, "images/Bricks.img");
  EXPECT_EQ(list[2]->geometry.columns, 20u);  // the version-4 copy of "Quarry"
  // The lookups return positions in the list, with -1 for a set that was not loaded.
  EXPECT_EQ(FindBoardSetByTitle(list, "Quarry"), 2);
  EXPECT_EQ(FindBoardSetById(list, BoardSetId("Frost Line")), 3);
  EXPECT_EQ(FindBoardSetByTitle(list, "Ashfall"), -1);
}

TEST_F(LoadBoardsTest, ImageListNamesAreMatchedLiterally) {
  // This name ends in "Bricks.img" too, so a plain comparison of endings could pick it in place of
  // images/Bricks.img.
  folder_.Write("other/MyBricks.img", "x");
  CVFolderBoardFiles files(folder_.Str());
  // The stored folder and the case are ignored: "anywhere/bricks.IMG" still finds
  // images/Bricks.img. A star is an ordinary character, so "*.img" finds nothing, and the set is
  // refused.
  struct Case {
    std::string stored;
    std::string expected;
  } cases[] = {
      {"images\\Bricks.img", "images/Bricks.img"},
      {"anywhere/bricks.IMG", "images/Bricks.img"},
      {"MyBricks.img", "other/MyBricks.img"},
      {"*.img", ""},
      {"B*.img", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    CVBoardSetFile f = SimpleSetFile("First Light");
    f.brickList = c.stored;
    CVBoardSet set;
    // No s.bds exists on disk: the set comes from the bytes, and the folder is there for finding
    // the image lists.
    const bool ok = set.LoadFromBytes(files, "s.bds", WriteBoardSetFile(f));
    EXPECT_EQ(ok, !c.expected.empty()) << c.stored;
    if (ok) {
      EXPECT_EQ(set.brickListPath, c.expected) << c.stored;
    }
  }
  // A name found only as the end of another prefers nothing over a wrong exact match.
  EXPECT_EQ(PickLiteralMatch({"x/MyBricks.img", "y/Bricks.img"}, "Bricks.img"), "y/Bricks.img");
  // With no exact file name among the candidates, one that ends in the wanted name is taken.
  EXPECT_EQ(PickLiteralMatch({"x/MyBricks.img"}, "Bricks.img"), "x/MyBricks.img");
}
