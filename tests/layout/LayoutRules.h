#pragma once
// The rules of a screen's layout, over the rectangles its visible elements really cover:
// nothing leaves the screen or its dialog's frame, a text stays inside its own area, and
// no two elements overlap unless the definition layers them on purpose (a text is never
// layered: one covered or cut is a fault; other elements may lie under or over each other
// when their priorities differ, or when one lies wholly inside the other).
#include <cstdint>
#include <string>
#include <vector>

#include "util/ZGGeometry.h"

struct LayoutBox {
  std::string name;
  ZGRect rect;       // what the element covers on the screen
  int32_t priority;  // its drawing priority in the definition
  bool text;         // drawn text
  ZGRect area;       // a text's own area (empty: none of its own)
};

inline bool Inside(const ZGRect& inner, const ZGRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

inline bool Meets(const ZGRect& a, const ZGRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One line per fault; `bounds` is the screen or the dialog's client area.
inline std::vector<std::string> LayoutFaults(const std::vector<LayoutBox>& boxes,
                                             const ZGRect& bounds, const char* boundsName) {
  std::vector<std::string> faults;
  auto show = [](const ZGRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  };
  for (const LayoutBox& b : boxes) {
    if (!Inside(b.rect, bounds))
      faults.push_back(b.name + " " + show(b.rect) + " leaves " + boundsName + " " + show(bounds));
    if (b.text && !b.area.IsEmpty() && !Inside(b.rect, b.area))
      faults.push_back(b.name + " " + show(b.rect) + " leaves its own area " + show(b.area));
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const LayoutBox& a = boxes[i];
      const LayoutBox& b = boxes[j];
      if (!Meets(a.rect, b.rect)) continue;
      const bool layered =
          !a.text && !b.text &&
          (a.priority != b.priority || Inside(a.rect, b.rect) || Inside(b.rect, a.rect));
      // A text on a picture that holds it whole (a field's box, a backdrop) is layered too.
      const bool held = (a.text && !b.text && Inside(a.rect, b.rect)) ||
                        (b.text && !a.text && Inside(b.rect, a.rect));
      if (!layered && !held)
        faults.push_back(a.name + " " + show(a.rect) + " overlaps " + b.name + " " + show(b.rect));
    }
  return faults;
}
