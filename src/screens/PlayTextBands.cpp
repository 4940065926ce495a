/*
 * Derives band rectangles from the positions of a play screen's text entries, then paints each as
 * translucent glass edged by a line at top and bottom. Drawing asks the same function that a
 * caller uses for marking, so both agree on the places.
 */
#include "screens/PlayTextBands.h"

#include "gameplay/CVGameplay.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DScene.h"

std::vector<ZGRect> PlayTextBands(const CVGameplay& game,
                                  const std::array<ZGSceneEntry*, kPlayTextCount>& texts) {
  std::vector<ZGRect> bands;
  auto band = [&](ZGSceneEntry* first, ZGSceneEntry* last, int32_t halfWidth, bool centred) {
    if (!first || !last) return;
    // A centred band straddles its first text's x: 320 with a half width of 170 gives 150 to 490.
    const int32_t left = centred ? first->x - halfWidth : first->x - 24;
    bands.push_back(ZGRect{left, left + 2 * halfWidth, first->y - 10, last->y + 34});
  };
  if (!game.MessageLine1().empty()) band(texts[1], texts[2], 170, true);
  if (game.IsBoardFinished())
    band(texts[7], game.IsSetFinished() ? texts[18] : texts[12], 150, false);
  return bands;
}

void DrawPlayTextBands(ZGScreen2D& screen, const CVGameplay& game,
                       const std::array<ZGSceneEntry*, kPlayTextCount>& texts) {
  const ZGColor glass = ZGColor::FromRGBA(11, 16, 36, 168);
  const ZGColor rule = ZGColor::FromRGBA(185, 120, 30, 255);
  for (const ZGRect& r : PlayTextBands(game, texts)) {
    screen.FillRect(r, glass);
    screen.HLine(r.top, r.left, r.right - 1, rule);
    screen.HLine(r.bottom - 1, r.left, r.right - 1, rule);
  }
}
