/*
 * Copies a locked 16-bit frame into a tightly packed picture, encodes it as PNG or BMP and hands
 * the bytes to an atomic file write. WriteScreenshot chains these steps. The captured picture owns
 * its pixels, so the frame has to stay locked only while CaptureScreenshot runs. If capture or
 * encoding fails, the chain stops before the target file is touched.
 */
#include "gfx/Screenshot.h"

#include <cstring>

#include "files/AtomicFile.h"
#include "gfx/ConvertRows.h"
#include "gfx/PngEncoder.h"

namespace {

void PutLE16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

}  // namespace

bool CaptureScreenshot(const ZGLockInfo& frame, ZGScreenshot& out) {
  // The pitch counts bytes and may exceed the row, but must cover width * 2 of them, or the row
  // copies would overlap the next row.
  if (frame.bytesPerPixel != 2 || !frame.pixels || frame.width < 0 || frame.height < 0 ||
      frame.pitch < frame.width * 2)
    return false;
  out.width = frame.width;
  out.height = frame.height;
  out.pixels.resize(size_t(frame.width) * size_t(frame.height));
  // Copying row by row drops the padding that a larger pitch leaves between source rows.
  for (int32_t y = 0; y < frame.height; ++y)
    std::memcpy(out.pixels.data() + size_t(y) * size_t(frame.width),
                frame.pixels + size_t(y) * size_t(frame.pitch), size_t(frame.width) * 2);
  return true;
}

std::vector<uint8_t> EncodeScreenshotPNG(const ZGScreenshot& shot) {
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(shot.width) * size_t(shot.height) * 3);
  for (const uint16_t pixel : shot.pixels) {
    const uint32_t p = convertrows::Rgb555ToXrgb8888(pixel);
    rgb.push_back(uint8_t(p >> 16));
    rgb.push_back(uint8_t(p >> 8));
    rgb.push_back(uint8_t(p));
  }
  std::vector<uint8_t> png;
  // The result needs no check: a refusal leaves png empty, which is this function's own failure
  // signal.
  EncodePngRgb(shot.width, shot.height, rgb, png);
  return png;
}

std::vector<uint8_t> EncodeScreenshotBMP(const ZGScreenshot& shot) {
  // BMP rows end on a 4-byte boundary: width 3 gives 6 bytes, rounded up to 8.
  const uint32_t rowBytes = (uint32_t(shot.width) * 2 + 3) & ~3u;
  const uint32_t dataSize = rowBytes * uint32_t(shot.height);
  std::vector<uint8_t> bmp{'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels.
  PutLE32(bmp, 54 + dataSize);
  PutLE32(bmp, 0);
  PutLE32(bmp, 54);
  PutLE32(bmp, 40);
  PutLE32(bmp, uint32_t(shot.width));
  PutLE32(bmp, uint32_t(shot.height));
  PutLE16(bmp, 1);
  PutLE16(bmp, 16);  // 16 bits without bit fields: 5-5-5
  PutLE32(bmp, 0);
  PutLE32(bmp, dataSize);
  PutLE32(bmp, 2835);  // 72 dots per inch
  PutLE32(bmp, 2835);
  PutLE32(bmp, 0);
  PutLE32(bmp, 0);
  for (int32_t y = shot.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < shot.width; ++x) PutLE16(bmp, shot.At(x, y));
    for (uint32_t pad = uint32_t(shot.width) * 2; pad < rowBytes; ++pad) bmp.push_back(0);
  }
  return bmp;
}

bool WriteScreenshotFile(const std::string& path, const ZGScreenshot& shot) {
  // The case must be uniform: ".Png" matches neither test and gives a BMP.
  const bool png = path.size() >= 4 && (path.compare(path.size() - 4, 4, ".png") == 0 ||
                                        path.compare(path.size() - 4, 4, ".PNG") == 0);
  const std::vector<uint8_t> bytes = png ? EncodeScreenshotPNG(shot) : EncodeScreenshotBMP(shot);
  if (bytes.empty()) return false;
  return WriteFileAtomically(path, bytes, 0644);
}

bool WriteScreenshot(const std::string& path, const ZGLockInfo& frame) {
  ZGScreenshot shot;
  return CaptureScreenshot(frame, shot) && WriteScreenshotFile(path, shot);
}
