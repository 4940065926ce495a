/*
 * Decodes PNG and BMP files into the 5-5-5 pixels of a screenshot. ReadScreenshot loads the file
 * and picks a decoder by its first two bytes. The PNG path goes through 8-bit RGB and then packs
 * each pixel, while the BMP path parses the headers itself and reduces each channel by its mask.
 * Sizes are checked before pixel buffers are allocated, and the decoders leave the output picture
 * untouched when they fail.
 */
#include "support/ScreenshotReader.h"

#include <png.h>

#include <cstring>

#include "util/ReadFile.h"

namespace {

// Larger pictures than this are refused (a screenshot is 640 x 480).
constexpr int64_t kMaxSide = 16384;
// 16777216 pixels. The side limit alone would let through 16384 x 16384, sixteen times as many.
constexpr int64_t kMaxPixels = int64_t(1) << 24;

uint32_t LE16(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t LE32(const uint8_t* p) {
  return LE16(p) | (LE16(p + 2) << 16);
}

// Returns false so that a decoder can set the message and leave in one statement.
bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

// Keeps the top five bits of each channel, red highest: 255, 128, 8 become 31, 16, 1 and pack to
// 0x7E01.
uint16_t Pack555(uint32_t r8, uint32_t g8, uint32_t b8) {
  return uint16_t(((r8 >> 3) << 10) | ((g8 >> 3) << 5) | (b8 >> 3));
}

// The simplified reader keeps its state in the image; this frees it on every way out.
struct PngImage {
  png_image image;
  // libpng requires the structure to be zeroed and its version set before reading begins.
  PngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
};

}  // namespace

bool DecodePngRgb(std::span<const uint8_t> data, RgbPicture& out, std::string& error) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0)
    return Fail(error, "not a PNG file");
  // A whole file ends with its IEND chunk; libpng would take a file cut inside it.
  static constexpr uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  // The size test comes first because the comparison steps back twelve bytes from the end;
  // signature and end chunk together need 20 bytes.
  if (data.size() < 8 + sizeof kEnd ||
      std::memcmp(data.data() + data.size() - sizeof kEnd, kEnd, sizeof kEnd) != 0)
    return Fail(error, "PNG file does not end with its end chunk");
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data.data(), data.size())) {
    error = std::string("bad PNG file: ") + png.image.message;
    return false;
  }
  // Held in 64 bits so that the product below cannot overflow. The limits are applied before the
  // pixel buffer is allocated.
  const int64_t width = png.image.width, height = png.image.height;
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    return Fail(error, "PNG picture size out of range");
  // Read as RGBA and drop the alpha channel, so the colour channels stay as stored.
  png.image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png.image));
  // A row stride of 0 means tightly packed rows from the top down, which the copy below relies on.
  if (!png_image_finish_read(&png.image, nullptr, rgba.data(), 0, nullptr)) {
    error = std::string("bad PNG file: ") + png.image.message;
    return false;
  }
  std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
  for (size_t i = 0, o = 0; i < rgba.size(); i += 4, o += 3) std::memcpy(&rgb[o], &rgba[i], 3);
  out.width = int32_t(width);
  out.height = int32_t(height);
  out.rgb = std::move(rgb);
  return true;
}

bool DecodeScreenshotPNG(std::span<const uint8_t> data, ZGScreenshot& out, std::string& error) {
  RgbPicture picture;
  if (!DecodePngRgb(data, picture, error)) return false;
  out.width = picture.width;
  out.height = picture.height;
  out.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = &picture.rgb[i * 3];
    out.pixels[i] = Pack555(p[0], p[1], p[2]);
  }
  return true;
}

bool DecodeScreenshotBMP(std::span<const uint8_t> data, ZGScreenshot& out, std::string& error) {
  // The first 54 bytes hold the two headers, so the fixed-offset reads below stay inside the data.
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
  const uint32_t offset = LE32(&data[10]);
  const uint32_t headerSize = LE32(&data[14]);
  const int32_t width = int32_t(LE32(&data[18]));
  const int32_t rawHeight = int32_t(LE32(&data[22]));
  const uint32_t bits = LE16(&data[28]);
  const uint32_t compression = LE32(&data[30]);
  if (headerSize < 40 || LE16(&data[26]) != 1) return Fail(error, "unsupported BMP header");
  if (bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "only 16, 24 and 32-bit BMP files are read");
  if (rawHeight == INT32_MIN || width <= 0 || rawHeight == 0)
    return Fail(error, "BMP picture size out of range");
  // A positive height means the last picture row is stored first; a negative one means rows run
  // from the top down.
  const bool bottomUp = rawHeight > 0;
  const int64_t height = bottomUp ? rawHeight : -int64_t(rawHeight);
  if (width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels)
    return Fail(error, "BMP picture size out of range");
  // Channel masks: the fixed ones of plain files, or the bit fields after the header.
  uint32_t masks[3];
  if (compression == 0) {
    if (bits == 16) {
      masks[0] = 0x7C00, masks[1] = 0x3E0, masks[2] = 0x1F;
    } else {
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
  } else if (compression == 3 && bits != 24) {
    // The three masks take 12 bytes from offset 54, so they end at byte 66.
    if (data.size() < 66) return Fail(error, "BMP bit fields missing");
    for (int i = 0; i < 3; ++i) masks[i] = LE32(&data[54 + 4 * size_t(i)]);
  } else {
    return Fail(error, "compressed BMP files are not read");
  }
  const size_t bytes = bits / 8;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
  const size_t rowBytes = (size_t(width) * bytes + 3) & ~size_t(3);
  // The offset is tested first so that the subtraction cannot wrap round.
  if (offset > data.size() || rowBytes * size_t(height) > data.size() - offset)
    return Fail(error, "BMP pixel data runs past the file end");
  out.width = width;
  out.height = int32_t(height);
  out.pixels.assign(size_t(width) * size_t(height), 0);
  for (int64_t y = 0; y < height; ++y) {
    // In a bottom-up file of 480 rows, picture row 0 comes from file row 479.
    const int64_t fileRow = bottomUp ? height - 1 - y : y;
    const uint8_t* row = &data[offset + size_t(fileRow) * rowBytes];
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + size_t(x) * bytes;
      const uint32_t v = bytes == 2   ? LE16(p)
                         : bytes == 3 ? (LE16(p) | (uint32_t(p[2]) << 16))
                                      : LE32(p);
      uint32_t channel[3];
      for (int c = 0; c < 3; ++c) {
        const uint32_t m = masks[c];
        // An absent channel reads as 0. It must be skipped because __builtin_ctz is undefined for
        // zero.
        if (m == 0) {
          channel[c] = 0;
          continue;
        }
        const int shift = __builtin_ctz(m);
        const int width5 = __builtin_popcount(m);
        const uint32_t value = (v & m) >> shift;
        // Scales the channel to five bits. Mask 0x7E0 has six bits, so 63 becomes 63 >> 1 = 31; a
        // three-bit value 5 becomes 5 << 2 = 20.
        channel[c] = width5 >= 5 ? value >> (width5 - 5) : value << (5 - width5);
      }
      out.pixels[size_t(y) * size_t(width) + size_t(x)] =
          uint16_t((channel[0] << 10) | (channel[1] << 5) | channel[2]);
    }
  }
  return true;
}

bool ReadScreenshot(const std::string& path, ZGScreenshot& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return Fail(error, "cannot open the file");
  // Anything without the BM mark goes to the PNG decoder, whose signature test then rejects other
  // formats and empty files.
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    return DecodeScreenshotBMP(bytes, out, error);
  return DecodeScreenshotPNG(bytes, out, error);
}
