/*
 * Writes an image list by appending to one buffer: the header with its counts, the fill colours,
 * then one record per image. Nothing is patched afterwards, so the order of the calls is the file
 * layout. Each image is checked just before its record, and one that cannot be stored discards the
 * whole output.
 */
#include "gfx/ZGImstWriter.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutColour(std::vector<uint8_t>& out, const ZGColor& c) {
  out.push_back(c.r);
  out.push_back(c.g);
  out.push_back(c.b);
  out.push_back(c.a);
}

}  // namespace

std::vector<uint8_t> WriteIMST(const std::vector<ZGBitmap>& images,
                               const ZGImstWriteOptions& options) {
  std::vector<uint8_t> out = {'I', 'M', 'S', 'T'};
  Put32(out, options.version);
  Put32(out, static_cast<uint32_t>(images.size()));
  Put32(out, static_cast<uint32_t>(options.fillColours.size()));
  for (const ZGColor& c : options.fillColours) PutColour(out, c);
  for (const ZGBitmap& image : images) {
    const int32_t depth = image.bitsPerPixel;
    if (depth != 8 && depth != 15 && depth != 16) return {};
    if (depth != 8 && options.version < 2) return {};
    if (image.width < 0 || image.height < 0) return {};
    const size_t bytes =
        static_cast<size_t>(image.width) * image.height * static_cast<size_t>(depth == 8 ? 1 : 2);
    if (image.pixels.size() < bytes) return {};
    Put32(out, static_cast<uint32_t>(image.name.size()));
    for (char ch : image.name) out.push_back(static_cast<uint8_t>(ch));
    // Older versions have no depth field, and LoadIMST takes their images as 8-bit.
    if (options.version >= 2) Put32(out, static_cast<uint32_t>(depth));
    Put32(out, static_cast<uint32_t>(image.width));
    Put32(out, static_cast<uint32_t>(image.height));
    Put32(out, 0);  // reserved
    Put32(out, 0);
    if (depth == 8) {
      // The true count is stored, so a short palette is completed from the fill colours on
      // loading.
      Put32(out, static_cast<uint32_t>(image.palette.size()));
      for (const ZGColor& c : image.palette) PutColour(out, c);
    }
    // Bytes beyond width * height pixels are left out, as a reader would take them for the next
    // record.
    out.insert(out.end(), image.pixels.begin(), image.pixels.begin() + static_cast<long>(bytes));
  }
  return out;
}
