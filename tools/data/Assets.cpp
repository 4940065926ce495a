/*
 * Makes canvases whose drawn pixels are fully opaque, from straight-alpha canvases and from
 * palette pictures.
 */
#include "Assets.h"

#include <algorithm>

Canvas KeyedForScreen(const Canvas& c, Rgba matte) {
  Canvas out(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      Rgba p = c.At(x, y);
      if (p.a < 110) continue;
      Rgba q = p.a >= 250 ? p : Mix(matte, p, p.a / 255.0f);
      q.a = 255;
      // 8 is the smallest value that survives the cut to 5 bits: 8 >> 3 is 1.
      if (q.r < 8 && q.g < 8 && q.b < 8) q = {8, 8, 12, 255};
      out.At(x, y) = q;
    }
  return out;
}

Canvas PaletteToCanvas(const PalettePicture& p) {
  Canvas out(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Rgba c = p.palette[p.indices[static_cast<size_t>(y) * p.width + x]];
      // Palette entries may carry alpha 0, as Ramp's do.
      c.a = 255;
      out.At(x, y) = c;
    }
  return out;
}
