/*
 * Decodes an image list in one forward pass: a single reader moves through the header, the fill
 * colours and the image records. Records have no stored offsets, so even data that is dropped must
 * be consumed to reach the next field. The images gather in a local vector that is handed over
 * once the whole list has decoded; one bad record refuses the list and leaves the caller's count
 * and bitmaps unchanged.
 */
#include "gfx/ZGImstDecoder.h"

#include <cstring>
#include <new>

#include "files/ReadAllBytes.h"
#include "gfx/ByteReader.h"
#include "gfx/ZGBitmapFlags.h"

namespace {

constexpr uint32_t kMaxVersion = 2;
constexpr uint32_t kMaxFillColours = 256;
constexpr uint32_t kMaxNameLength = 1023;
// Name length, width, height and the reserved 8 bytes; version 2 adds the depth.
constexpr uint64_t kSmallestRecord = 4 + 4 + 4 + 8;

// Colours in the file are red, green, blue, alpha.
ZGColor ReadColour(ByteReader& in) {
  uint8_t c[4] = {};
  in.Bytes(c, 4);
  // ZGColor takes blue first, so red and blue change places.
  return ZGColor{c[2], c[1], c[0], c[3]};
}

bool ReadImage(ByteReader& in, uint32_t version, uint32_t index,
               const std::vector<ZGColor>& fillColours, uint32_t flags, ZGBitmap& bitmap) {
  uint32_t nameLength = 0;
  if (!in.U32(nameLength) || nameLength > in.Left()) return false;
  // A longer name is cut to 1023 bytes, but its full length is skipped so that the reader lands on
  // the next field.
  const uint32_t kept = nameLength < kMaxNameLength ? nameLength : kMaxNameLength;
  std::string name(reinterpret_cast<const char*>(in.Here()), kept);
  in.Skip(nameLength);

  uint32_t depth = 8, width = 0, height = 0;
  // Versions 0 and 1 store no depth, so it stays 8.
  if (version == 2 && !in.U32(depth)) return false;
  if (depth != 8 && depth != 15 && depth != 16) return false;
  if (!in.U32(width) || !in.U32(height) || !in.Skip(8)) return false;
  // The 64-bit sum cannot wrap, and the limit keeps both sizes within int32_t for Allocate.
  if (static_cast<uint64_t>(width) + height > kMaxBitmapWidthPlusHeight) return false;

  std::vector<ZGColor> palette;
  if (depth == 8) {
    uint32_t paletteCount = 0;
    if (!in.U32(paletteCount) || static_cast<uint64_t>(paletteCount) * 4 > in.Left()) {
      return false;
    }
    palette.assign(256, ZGColor{0, 0, 0, 255});
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const ZGColor colour = ReadColour(in);
      if (i < 256) palette[i] = colour;
    }
    // With 200 stored colours, image 2 gets fill colour 2 in entries 200 to 255, or black with
    // zero alpha if the header has no such colour.
    if (paletteCount <= 255) {
      const ZGColor fill = index < fillColours.size() ? fillColours[index] : ZGColor{0, 0, 0, 0};
      for (uint32_t i = paletteCount; i < 256; ++i) palette[i] = fill;
    }
  }
  const uint64_t bytesPerPixel = depth == 8 ? 1 : 2;
  const uint64_t pixelBytes = static_cast<uint64_t>(width) * height * bytesPerPixel;
  // Checking before Allocate keeps a short file from claiming memory for pixels it does not hold.
  if (pixelBytes > in.Left()) return false;

  bitmap.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height),
                  static_cast<int32_t>(depth));
  in.Bytes(bitmap.pixels.data(), pixelBytes);
  bitmap.palette = std::move(palette);
  bitmap.name = std::move(name);
  if (depth == 8) ApplyLoadFlags(bitmap, flags);
  return true;
}

}  // namespace

int LoadIMSTBytes(const uint8_t* data, size_t size, int32_t* count, std::vector<ZGBitmap>* bitmaps,
                  uint32_t flags) {
  if (!count || !bitmaps) return kImstFailed;
  ByteReader in(data, size);
  char signature[4] = {};
  uint32_t version = 0, imageCount = 0, fillCount = 0;
  if (!in.Bytes(signature, 4) || std::memcmp(signature, "IMST", 4) != 0) return kImstNotAccepted;
  if (!in.U32(version) || version > kMaxVersion) return kImstNotAccepted;
  if (!in.U32(imageCount) || imageCount == 0) return kImstNotAccepted;
  if (!in.U32(fillCount) || static_cast<uint64_t>(fillCount) * 4 > in.Left()) {
    return kImstNotAccepted;
  }
  try {
    std::vector<ZGColor> fillColours;
    for (uint32_t i = 0; i < fillCount; ++i) {
      const ZGColor colour = ReadColour(in);
      // Fill colours past the first 256 are read but dropped, so images from index 256 on get the
      // zero fill.
      if (i < kMaxFillColours) fillColours.push_back(colour);
    }
    const uint64_t smallest = kSmallestRecord + (version == 2 ? 4 : 0);
    // This bounds the vector before it is allocated. A record takes at least 20 bytes, or 24 in
    // version 2, so 1000 bytes left allow at most 50 or 41 images.
    if (imageCount > in.Left() / smallest) return kImstNotAccepted;
    std::vector<ZGBitmap> decoded(imageCount);
    for (uint32_t i = 0; i < imageCount; ++i) {
      if (!ReadImage(in, version, i, fillColours, flags, decoded[i])) return kImstNotAccepted;
    }
    *bitmaps = std::move(decoded);
    *count = static_cast<int32_t>(imageCount);
  } catch (const std::bad_alloc&) {
    return kImstFailed;
  }
  return kImstLoaded;
}

int LoadIMST(ZGFile* stream, int32_t* count, std::vector<ZGBitmap>* bitmaps, uint32_t flags) {
  if (!stream || !count || !bitmaps) return kImstFailed;
  std::vector<uint8_t> bytes;
  // A failed read counts as not accepted, while kImstFailed is kept for missing arguments and lack
  // of memory.
  if (!ReadAllBytes(*stream, bytes)) return kImstNotAccepted;
  return LoadIMSTBytes(bytes.data(), bytes.size(), count, bitmaps, flags);
}
