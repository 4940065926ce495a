/*
 * Repacks the canvas as tight three-byte pixels in stored order, then passes them to the encoder.
 */
#include "Png.h"

#include "gfx/PngEncoder.h"

std::vector<uint8_t> EncodePng(const Canvas& c) {
  std::vector<uint8_t> rgb;
  rgb.reserve(c.Pixels().size() * 3);
  for (const Rgba& p : c.Pixels()) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  std::vector<uint8_t> png;
  EncodePngRgb(c.Width(), c.Height(), rgb, png);
  return png;
}
