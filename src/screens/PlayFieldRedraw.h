#pragma once
#include <vector>

#include "util/ZGGeometry.h"

class CVGameplay;
class ZGScreen2D;

// What a play screen repaints of its field in a frame. With nothing over the field but the
// screen's own texts and bands, only what changed: the play's own parts, the bands of this
// frame and the last (glass drawn over the field, so repainted whole); after frames with
// something over the field (a dialog, a tool tip, the pointer), the whole field once.
class CVPlayFieldRedraw {
 public:
  // Marks what the next Draw of `game` changes when `fieldClear`; true when it did, and the
  // scene then keeps its dirty parts apart. Otherwise the draw repaints the whole field.
  bool Mark(const CVGameplay& game, ZGScreen2D* screen, bool fieldClear,
            const std::vector<ZGRect>& bands);
  // The field was not drawn in this frame: the next marked frame repaints it whole.
  void Forget() { repaintWholeField_ = true; }

 private:
  std::vector<ZGRect> bandsDrawn_;  // the bands of the last marked frame
  bool repaintWholeField_ = false;
};
