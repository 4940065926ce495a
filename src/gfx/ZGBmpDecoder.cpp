/*
 * Turns the bytes of a BMP file into a top-down bitmap: header, depth, size check, palette, rows,
 * then load flags. ReadHeader comes first because the later steps work from its fields;
 * DecodedDepth and ReadPalette then seek to absolute positions, so neither depends on where the
 * reader was left. The picture is built in a local bitmap and moved to the caller at the end, so a
 * refused file leaves the caller's bitmap unchanged.
 */
#include "gfx/ZGBmpDecoder.h"

#include <new>
#include <vector>

#include "files/ReadAllBytes.h"
#include "gfx/ByteReader.h"
#include "gfx/ZGBitmapFlags.h"

namespace {

constexpr uint16_t kSignature = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;

struct Header {
  uint32_t dataOffset = 0;
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 0;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
};

bool ReadHeader(ByteReader& in, Header& h) {
  uint16_t signature = 0, planes = 0;
  if (!in.U16(signature) || signature != kSignature) return false;
  if (!in.SeekTo(10) || !in.U32(h.dataOffset) || !in.U32(h.headerSize)) return false;
  // The header size includes its own 4-byte field, which has already been read, hence the + 4.
  if (h.headerSize < kInfoHeaderSize || h.headerSize > in.Left() + 4) return false;
  // The seek to 46 passes over the image size and the two resolution fields, which are not used.
  return in.S32(h.width) && in.S32(h.height) && in.U16(planes) && in.U16(h.bitsPerPixel) &&
         in.U32(h.compression) && in.SeekTo(46) && in.U32(h.coloursUsed);
}

// The bits per pixel the decoded bitmap gets, or 0 when the file's format is refused.
int32_t DecodedDepth(ByteReader& in, const Header& h) {
  if (h.compression == kCompressionNone) {
    switch (h.bitsPerPixel) {
      case 8:
        return 8;
      case 16:
        // Depth 15 marks 5-5-5 and still takes 2 bytes a pixel, as (15 + 1) / 8 is 2.
        return 15;
      case 24:
        return 24;
      case 32:
        return 32;
      default:
        return 0;
    }
  }
  if (h.compression != kCompressionBitFields) return 0;
  // The three masks follow the 40-byte header (or are part of a larger one).
  uint32_t red = 0, green = 0, blue = 0;
  if (!in.SeekTo(kFileHeaderSize + kInfoHeaderSize) || !in.U32(red) || !in.U32(green) ||
      !in.U32(blue)) {
    return 0;
  }
  // Rows are copied without conversion, so just the mask sets that match a decoded layout are
  // accepted.
  if (h.bitsPerPixel == 16 && red == 0x7C00 && green == 0x03E0 && blue == 0x001F) return 15;
  if (h.bitsPerPixel == 16 && red == 0xF800 && green == 0x07E0 && blue == 0x001F) return 16;
  if (h.bitsPerPixel == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF) return 32;
  return 0;
}

bool ReadPalette(ByteReader& in, const Header& h, ZGBitmap& bitmap) {
  // Entries the file does not supply stay opaque black, so any 8-bit index finds a colour.
  bitmap.palette.assign(256, ZGColor{0, 0, 0, 255});
  const uint64_t count = h.coloursUsed == 0 ? 256 : h.coloursUsed;
  const uint64_t kept = count < 256 ? count : 256;  // entries beyond 256 are skipped
  if (!in.SeekTo(kFileHeaderSize + static_cast<uint64_t>(h.headerSize))) return false;
  if (kept * 4 > in.Left()) return false;
  for (uint64_t i = 0; i < kept; ++i) {
    uint8_t entry[4];
    in.Bytes(entry, 4);
    // Blue, green, red, reserved: the reserved byte becomes the alpha.
    bitmap.palette[i] = ZGColor{entry[0], entry[1], entry[2], entry[3]};
  }
  return true;
}

}  // namespace

int LoadBMPBytes(ZGBitmap& bitmap, const uint8_t* data, size_t size, uint32_t flags) {
  ByteReader in(data, size);
  Header h;
  if (!ReadHeader(in, h)) return 0;
  const int64_t width = h.width;
  // Widening before the negation matters for the lowest 32-bit value, whose positive counterpart
  // does not fit in 32 bits.
  const int64_t height = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  if (width < 0 || width + height > kMaxBitmapWidthPlusHeight) return 0;
  const int32_t depth = DecodedDepth(in, h);
  if (depth == 0) return 0;
  // File rows are padded to 32 bits: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, so
  // 12 bytes of which 9 are pixels.
  const uint64_t stride = ((static_cast<uint64_t>(width) * h.bitsPerPixel + 31) / 32) * 4;
  // The offset is compared first so that the subtraction cannot wrap. The last row must have its
  // padding in the file too.
  if (h.dataOffset > size || stride * height > size - h.dataOffset) return 0;

  try {
    ZGBitmap decoded;
    if (depth == 8 && !ReadPalette(in, h, decoded)) return 0;
    decoded.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), depth);
    const size_t rowBytes = static_cast<size_t>(width) * decoded.BytesPerPixel();
    const bool bottomUp = h.height > 0;
    for (int64_t y = 0; y < height; ++y) {
      const uint8_t* source = data + h.dataOffset + stride * y;
      const int64_t target = bottomUp ? height - 1 - y : y;
      std::copy(source, source + rowBytes, decoded.rows[static_cast<size_t>(target)]);
    }
    ApplyLoadFlags(decoded, flags);
    // The caller's name is carried over, as the move below replaces the whole bitmap.
    decoded.name = std::move(bitmap.name);
    bitmap = std::move(decoded);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int LoadBMP(ZGBitmap& bitmap, ZGFile* stream, uint32_t flags) {
  if (!stream) return 0;
  std::vector<uint8_t> bytes;
  if (!ReadAllBytes(*stream, bytes)) return 0;
  return LoadBMPBytes(bitmap, bytes.data(), bytes.size(), flags);
}
