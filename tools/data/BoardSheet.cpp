/*
 * Draws contact sheets of the board sets, one page for each pack, and can stack those pages under
 * an existing sheet. Brick and background pictures are first shrunk once for each of the two cell
 * geometries, then every thumbnail is composed from these small parts. Sets are grouped by pack
 * and sorted by id, and the page height is worked out before anything is drawn. The drawing loop
 * then moves a y cursor down by the same amounts, so the two calculations have to change together.
 */
#include "BoardSheet.h"

#include <algorithm>
#include <map>
#include <string>

#include "Generator.h"
#include "PackNames.h"
#include "Style.h"
#include "gameplay/BoardSetTitles.h"

namespace {

constexpr int kPageWidth = 1400;  // as wide as the rest of the sheet
constexpr int kThumbHeight = 60;  // 20 rows of 3 pixels
// The widest thumbnail is 37 columns of 3 pixels, 111 in all, which leaves a gap of 3. With the
// margins taken off, (1400 - 32) / 114 gives exactly 12, so a slot one pixel wider would drop a
// row to 11.
constexpr int kSlot = 114;        // a thumbnail and its gap: twelve a row
constexpr int kMargin = 16;

// Falls back to the first font when the type is not found and gives null only when there are no
// fonts at all, so callers check before drawing. The pointer refers into the content and must not
// outlive it.
const FontAsset* Font(const GameContent& c, const std::string& type) {
  for (const FontAsset& f : c.fonts)
    if (f.type == type) return &f;
  return c.fonts.empty() ? nullptr : &c.fonts.front();
}

// Pixels a cell in a thumbnail: the wide bricks (30 x 15) stay wide.
int CellWidth(const BoardSetDesign& set) {
  // The same limit of 20 columns picks the wide or narrow parts in MakeBoardPages; if the two
  // differ, bricks are drawn at the wrong width for their cells.
  return set.columns > 20 ? 3 : 5;
}

// Brick and background pictures shrunk once for all thumbnails of one geometry.
struct ThumbParts {
  std::vector<Canvas> bricks;       // image n at index n - 1
  std::vector<Canvas> backgrounds;  // the play field's part of each picture, darkened
};

ThumbParts MakeParts(const GameContent& content, bool wide) {
  ThumbParts parts;
  const int cw = wide ? 3 : 5, ch = 3;
  const ImageList& bricks =
      content.imageLists.at(wide ? "common/images/Bricks16.img" : "common/images/Bricks30.img");
  for (const ListFrame& f : bricks.frames) parts.bricks.push_back(f.rgba.Scaled(cw, ch));
  const int columns = wide ? 37 : 20;
  const int fieldW = wide ? 37 * 16 : 20 * 30, fieldH = wide ? 320 : 300;
  const int fieldLeft = wide ? 24 : 20, fieldTop = 40;
  for (const ListFrame& f : content.imageLists.at("common/images/Backgrounds.img").frames) {
    const Canvas full = f.isPalette ? PaletteToCanvas(f.palette) : f.rgba;
    // Both geometries end up 60 pixels high: wide crops 592 x 320 to 111 x 60, narrow crops 600 x
    // 300 to 100 x 60.
    Canvas part = full.Crop(fieldLeft, fieldTop, fieldW, fieldH).Scaled(columns * cw, 20 * ch);
    for (Rgba& p : part.MutablePixels()) p = Shade(p, 0.55f);
    parts.backgrounds.push_back(std::move(part));
  }
  return parts;
}

Canvas Thumbnail(const BoardSetDesign& set, const BoardDesign& board, const ThumbParts& parts) {
  const int cw = CellWidth(set), ch = 3;
  Canvas thumb(static_cast<int>(set.columns) * cw, static_cast<int>(set.rows) * ch,
               style::kNightLight);
  // An index outside the list, negative included, leaves the plain fill.
  if (board.background >= 0 && static_cast<size_t>(board.background) < parts.backgrounds.size())
    thumb.Blit(parts.backgrounds[static_cast<size_t>(board.background)], 0, 0);
  for (uint32_t c = 0; c < set.columns; ++c)
    for (uint32_t r = 0; r < set.rows; ++r) {
      // Cells are stored column by column: with 20 rows, column 2, row 3 is cell 43. Zero is an
      // empty cell; otherwise the absolute value, less one, is the picture index.
      const int32_t v = board.cells[c * set.rows + r];
      if (v == 0) continue;
      const size_t image = static_cast<size_t>(std::abs(v)) - 1;
      if (image >= parts.bricks.size()) continue;
      const int x = static_cast<int>(c) * cw, y = static_cast<int>(r) * ch;
      if (v == brick::kHidden || v < 0) {
        // Hidden bricks are invisible in play: a faint ghost here.
        for (int yy = 0; yy < ch; ++yy)
          for (int xx = 0; xx < cw; ++xx) thumb.Blend(x + xx, y + yy, style::kGold, 0.3f);
        continue;
      }
      thumb.Draw(parts.bricks[image], x, y);
    }
  // The versus line: boards of a versus set keep everything below it.
  if (set.versus)
    for (int x = 0; x < thumb.Width(); x += 2)
      thumb.Blend(x, thumb.Height() / 2, style::kGold, 0.5f);
  return thumb;
}

// Fits a board name under its thumbnail (about six pixels a letter).
std::string Fit(const std::string& name, int width) {
  const size_t letters = static_cast<size_t>(width / 6);
  // A slot leaves 108 pixels for the text, so 18 letters fit; a longer name keeps 17 and ends in a
  // dot.
  return name.size() <= letters ? name : name.substr(0, letters - 1) + ".";
}

}  // namespace

std::vector<Canvas> MakeBoardPages(const GameContent& content) {
  // The ordered map makes the pages come out by ascending pack number.
  std::map<int32_t, std::vector<const BoardSetDesign*>> packs;
  for (const BoardSetDesign& set : content.boardSets)
    packs[BoardSetPack(set.title)].push_back(&set);
  const ThumbParts wide = MakeParts(content, true), narrow = MakeParts(content, false);
  const FontAsset* heading = Font(content, "HeadingFont");
  const FontAsset* label = Font(content, "UIFontBold");
  const FontAsset* small = Font(content, "SmallFont");
  const int perRow = (kPageWidth - 2 * kMargin) / kSlot;

  std::vector<Canvas> pages;
  for (auto& [pack, sets] : packs) {
    std::stable_sort(sets.begin(), sets.end(),
                     [](const BoardSetDesign* a, const BoardSetDesign* b) {
                       return BoardSetId(a->title) < BoardSetId(b->title);
                     });
    int height = 70;
    for (const BoardSetDesign* set : sets) {
      // Rounds up, so 13 boards at twelve a row take 2 rows.
      const int rows = (static_cast<int>(set->boards.size()) + perRow - 1) / perRow;
      // The fixed 40 pixels match the 26 below the title and the 14 after the last row in the
      // drawing loop.
      height += 30 + rows * (kThumbHeight + 22) + 10;
    }
    Canvas page(kPageWidth, height, style::kNight);
    int y = 14;
    size_t boards = 0;
    for (const BoardSetDesign* set : sets) boards += set->boards.size();
    if (heading)
      DrawFontText(page, *heading, kMargin, y,
                   "Boards: " + PackName(pack) + " (" + std::to_string(sets.size()) + " sets, " +
                       std::to_string(boards) + " boards, easiest first)");
    page.FillRect(kMargin, y + (heading ? heading->charHeight : 20) + 2, kPageWidth - 2 * kMargin,
                  2, style::kGoldDeep);
    y += 56;
    for (const BoardSetDesign* set : sets) {
      const std::string about = set->title + "   " + std::to_string(set->columns) + " x " +
                                std::to_string(set->rows) + (set->versus ? ", versus" : "") + ", " +
                                set->output;
      if (label) DrawFontText(page, *label, kMargin, y, about);
      y += 26;
      const ThumbParts& parts = set->columns > 20 ? wide : narrow;
      for (size_t i = 0; i < set->boards.size(); ++i) {
        const int col = static_cast<int>(i) % perRow;
        // Moves down only when a further row begins, so after the loop y is still at the top of
        // the last row and that row's height is added below.
        if (i > 0 && col == 0) y += kThumbHeight + 22;
        const int x = kMargin + col * kSlot;
        page.Blit(Thumbnail(*set, set->boards[i], parts), x, y);
        if (small)
          DrawFontText(page, *small, x, y + kThumbHeight + 3,
                       Fit(std::to_string(i + 1) + " " + set->boards[i].name, kSlot - 6));
      }
      y += kThumbHeight + 22 + 14;
    }
    pages.push_back(page.Crop(0, 0, kPageWidth, std::min(y + 6, page.Height())));
  }
  return pages;
}

Canvas AppendBoardPages(const Canvas& sheet, const GameContent& content) {
  const std::vector<Canvas> pages = MakeBoardPages(content);
  int width = sheet.Width(), height = sheet.Height();
  for (const Canvas& p : pages) {
    width = std::max(width, p.Width());
    height += p.Height();
  }
  // Takes the widest width; narrower parts sit at the left with the night colour beside them.
  Canvas out(width, height, style::kNight);
  out.Blit(sheet, 0, 0);
  int y = sheet.Height();
  for (const Canvas& p : pages) {
    out.Blit(p, 0, y);
    y += p.Height();
  }
  return out;
}
