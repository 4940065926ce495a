/*
 * Serialises a bitmap as BMP bytes: headers, then masks or palette, then padded rows. The sizes
 * are worked out first because the header stores the file size and the pixel offset ahead of the
 * data. Source rows are located by offset in pixels, not through the bitmap's row pointers, so
 * those need not be set up.
 */
#include "gfx/ZGBmpWriter.h"

#include <algorithm>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> WriteBMP(const ZGBitmap& bitmap, const ZGBmpWriteOptions& options) {
  const int32_t depth = bitmap.bitsPerPixel;
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return {};
  if (bitmap.width < 0 || bitmap.height < 0) return {};
  const size_t rowBytes = static_cast<size_t>(bitmap.width) * bitmap.BytesPerPixel();
  if (bitmap.pixels.size() < rowBytes * bitmap.height) return {};
  const uint32_t fileBits = depth == 15 ? 16 : static_cast<uint32_t>(depth);
  // Width 3 at 8 bits gives (24 + 31) / 32 = 1 word, a stride of 4 with one padding byte.
  const uint32_t stride = static_cast<uint32_t>(((bitmap.width * fileBits + 31) / 32) * 4);
  const uint32_t colours =
      depth == 8 ? static_cast<uint32_t>(std::clamp(options.paletteColours, 1, 256)) : 0;
  const uint32_t masks = depth == 16 ? 12 : 0;
  // A full palette puts the pixels at 14 + 40 + 1024 = 1078.
  const uint32_t dataOffset = 14 + 40 + masks + colours * 4;
  const uint32_t dataSize = stride * static_cast<uint32_t>(bitmap.height);

  std::vector<uint8_t> out;
  out.reserve(dataOffset + dataSize);
  Put16(out, 0x4D42);
  Put32(out, dataOffset + dataSize);
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(bitmap.width));
  Put32(out, static_cast<uint32_t>(options.topDown ? -bitmap.height : bitmap.height));
  Put16(out, 1);
  Put16(out, fileBits);
  Put32(out, depth == 16 ? 3 : 0);  // bit fields for 5-6-5, else uncompressed
  Put32(out, dataSize);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, colours == 256 ? 0 : colours);
  Put32(out, 0);
  if (depth == 16) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  // A palette shorter than the count is filled up with opaque black, since the pixel offset
  // already written relies on exactly this many entries.
  for (uint32_t i = 0; i < colours; ++i) {
    const ZGColor c = i < bitmap.palette.size() ? bitmap.palette[i] : ZGColor{0, 0, 0, 255};
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(c.a);
  }
  for (int32_t i = 0; i < bitmap.height; ++i) {
    // A positive height in the header means bottom row first, so the row order here must agree
    // with the sign written above.
    const int32_t y = options.topDown ? i : bitmap.height - 1 - i;
    const uint8_t* row = bitmap.pixels.data() + rowBytes * y;
    out.insert(out.end(), row, row + rowBytes);
    out.resize(out.size() + (stride - rowBytes), 0);
  }
  return out;
}
