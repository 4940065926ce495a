/*
 * Builds two board sets in memory and writes them out, one plain and one scrambled, together with
 * a text file and empty image lists. The boards are filled by small formulas, so the same cells
 * come out on each run. Golden results depend on those cells, so changing a formula changes the
 * games played on them.
 */
#include "CVAutoplayFixtures.h"

#include <filesystem>
#include <fstream>

#include "gameplay/BoardSetFormat.h"
#include "gameplay/ByteCursor.h"

namespace {

// The version decides the grid size, so a board must be made with the version its set carries; all
// cells start at 0.
CVBoard Empty(uint32_t version, const std::string& name) {
  const CVBoardGeometry g = GeometryForVersion(version);
  CVBoard b;
  b.columns = g.columns;
  b.rows = g.rows;
  b.cells.assign(static_cast<size_t>(g.columns) * g.rows, 0);
  b.name = name;
  return b;
}

// Both end columns are included, and cells already filled are overwritten.
void Row(CVBoard& b, int row, int from, int to, int value) {
  for (int c = from; c <= to; ++c) b.At(c, row) = value;
}

// Empty bytes still create the file, which is how the image lists are made.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

CVBoardSetFile TrialSet() {
  CVBoardSetFile f;
  f.version = 7;
  f.extraA = 1;
  f.title = "Autoplay Trial";
  f.author = "Corvent";
  f.description = "trial.txt";
  f.brickList = "images\\TrialBricks.img";
  f.backgroundList = "images\\TrialBack.img";
  CVBoard a = Empty(7, "Rows");
  // Rows 4 to 8 get the values 1, 2, 3, 4 and 1.
  for (int r = 4; r < 9; ++r) Row(a, r, 2, 34, 1 + r % 4);
  Row(a, 9, 10, 26, 9);
  f.boards.push_back(a);
  CVBoard b = Empty(7, "Fireworks");
  for (int r = 3; r < 11; r += 2) Row(b, r, 4, 32, 2);
  // Puts single cells of 5, 6 and 7 over the rows of 2 laid above, at columns 6, 11 and so on to
  // 31; the 7 sits one column further right, at most in 32, where the row ends.
  for (int c = 6; c < 32; c += 5) b.At(c, 5) = 5, b.At(c, 7) = 6, b.At(c + 1, 9) = 7;
  f.boards.push_back(b);
  CVBoard c = Empty(7, "Hard Shell");
  Row(c, 12, 3, 33, 11);
  Row(c, 13, 3, 33, 10);
  Row(c, 14, 3, 33, 14);
  Row(c, 15, 8, 28, 3);
  f.boards.push_back(c);  // the upper half is empty: played mirrored
  CVBoard d = Empty(7, "");
  // A checkerboard: the start column has the parity of the row, so column plus row is even and
  // only odd values appear. Row 2 begins with 5 and 7 at columns 2 and 4.
  for (int r = 2; r < 12; ++r)
    for (int col = 2 + r % 2; col < 35; col += 2) d.At(col, r) = 1 + (col + r) % 16;
  f.boards.push_back(d);
  return f;
}

CVBoardSetFile PatternSet() {
  CVBoardSetFile f;
  f.version = 4;
  f.title = "Test Pattern";
  f.author = "Corvent";
  f.brickList = "images\\PatternBricks.img";
  f.backgroundList = "images\\PatternBack.img";
  CVBoard a = Empty(4, "");
  // The rows shift in steps of three: row 2 fills columns 3 to 16 with 12, row 3 fills 1 to 18
  // with 4.
  for (int r = 2; r < 10; ++r) Row(a, r, 1 + r % 3, 18 - r % 3, r % 2 ? 4 : 12);
  f.boards.push_back(a);
  CVBoard b = Empty(4, "");
  for (int col = 0; col < 20; col += 3) {
    for (int r = 1; r < 12; ++r) b.At(col, r) = r == 6 ? 8 : 16;
  }
  f.boards.push_back(b);
  CVBoard c = Empty(4, "");
  Row(c, 5, 0, 19, 14);
  Row(c, 6, 0, 19, 5);
  Row(c, 7, 0, 19, 13);
  c.At(9, 3) = 9;
  f.boards.push_back(c);
  return f;
}

}  // namespace

// The name at index i belongs to cell value i + 1, so "invin" at index 8 is value 9.
std::vector<std::string> AutoplayBrickNames() {
  return {"red",   "green",       "blue",  "yellow", "explo", "explo",  "explo",  "explo",
          "invin", "almostinvin", "multi", "multi",  "multi", "hidden", "zapped", "grey"};
}

bool WriteAutoplayFixtureSets(const std::string& folder) {
  const std::filesystem::path root(folder);
  bool ok = WriteFile(root / "trial.bds", WriteBoardSetFile(TrialSet()));
  // The write stands before "&& ok", so it runs even after an earlier failure, and that failure
  // still makes the result false.
  ok =
      WriteFile(root / "pattern.bdz", ScrambleBoardSet(WriteBoardSetFile(PatternSet()), 5, 2024)) &&
      ok;
  ok = WriteFile(root / "trial.txt", {'A', ' ', 't', 'r', 'i', 'a', 'l', '.'}) && ok;
  for (const char* list :
       {"TrialBricks.img", "TrialBack.img", "PatternBricks.img", "PatternBack.img"})
    ok = WriteFile(root / "images" / list, {}) && ok;
  return ok;
}
