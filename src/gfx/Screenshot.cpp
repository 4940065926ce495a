#include "gfx/Screenshot.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/AtomicFile.h"
#include "gfx/ConvertRows.h"
#include "gfx/Inflate.h"

namespace {

// Larger pictures than this are refused by the decoders (a screenshot is 640 x 480).
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(1) << 26;

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void PutLE16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t LE16(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t LE32(const uint8_t* p) {
  return LE16(p) | (LE16(p + 2) << 16);
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(png, uint32_t(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBE32(png, Crc32(std::span<const uint8_t>(png.data() + start, png.size() - start)));
}

bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

uint16_t Pack555(uint32_t r8, uint32_t g8, uint32_t b8) {
  return uint16_t(((r8 >> 3) << 10) | ((g8 >> 3) << 5) | (b8 >> 3));
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return pb <= pc ? uint8_t(b) : uint8_t(c);
}

}  // namespace

bool CaptureScreenshot(const ZGLockInfo& frame, ZGScreenshot& out) {
  if (frame.bytesPerPixel != 2 || !frame.pixels || frame.width < 0 || frame.height < 0 ||
      frame.pitch < frame.width * 2)
    return false;
  out.width = frame.width;
  out.height = frame.height;
  out.pixels.resize(size_t(frame.width) * size_t(frame.height));
  for (int32_t y = 0; y < frame.height; ++y)
    std::memcpy(out.pixels.data() + size_t(y) * size_t(frame.width),
                frame.pixels + size_t(y) * size_t(frame.pitch), size_t(frame.width) * 2);
  return true;
}

std::vector<uint8_t> EncodeScreenshotPNG(const ZGScreenshot& shot) {
  // Filter-free rows of RGB bytes, each led by filter type 0.
  std::vector<uint8_t> raw;
  raw.reserve(size_t(shot.height) * (1 + size_t(shot.width) * 3));
  for (int32_t y = 0; y < shot.height; ++y) {
    raw.push_back(0);
    for (int32_t x = 0; x < shot.width; ++x) {
      const uint32_t p = convertrows::Rgb555ToXrgb8888(shot.At(x, y));
      raw.push_back(uint8_t(p >> 16));
      raw.push_back(uint8_t(p >> 8));
      raw.push_back(uint8_t(p));
    }
  }
  // zlib wrapper around stored deflate blocks of at most 65535 bytes.
  std::vector<uint8_t> z{0x78, 0x01};
  size_t at = 0;
  do {
    const size_t len = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + len == raw.size();
    z.push_back(last ? 1 : 0);
    PutLE16(z, uint32_t(len));
    PutLE16(z, uint32_t(~len & 0xFFFF));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + len));
    at += len;
  } while (at < raw.size());
  PutBE32(z, Adler32(raw));

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, uint32_t(shot.width));
  PutBE32(header, uint32_t(shot.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> EncodeScreenshotBMP(const ZGScreenshot& shot) {
  const uint32_t rowBytes = (uint32_t(shot.width) * 2 + 3) & ~3u;
  const uint32_t dataSize = rowBytes * uint32_t(shot.height);
  std::vector<uint8_t> bmp{'B', 'M'};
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

bool DecodeScreenshotPNG(std::span<const uint8_t> data, ZGScreenshot& out, std::string& error) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0)
    return Fail(error, "not a PNG file");
  size_t at = 8;
  bool haveHeader = false, ended = false;
  uint32_t width = 0, height = 0, channels = 0;
  std::vector<uint8_t> compressed;
  while (!ended) {
    if (data.size() - at < 12) return Fail(error, "PNG file ends inside a chunk");
    const uint32_t length = BE32(&data[at]);
    if (length > data.size() - at - 12) return Fail(error, "PNG chunk runs past the file end");
    const uint8_t* type = &data[at + 4];
    const uint8_t* body = &data[at + 8];
    const uint32_t crc = BE32(body + length);
    if (crc != Crc32(std::span<const uint8_t>(type, length + 4)))
      return Fail(error, "PNG chunk checksum does not match");
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (haveHeader || length != 13) return Fail(error, "bad PNG header chunk");
      width = BE32(body);
      height = BE32(body + 4);
      const uint8_t depth = body[8], colorType = body[9];
      if (depth != 8 || (colorType != 2 && colorType != 6))
        return Fail(error, "only 8-bit RGB and RGBA PNG files are read");
      if (body[10] != 0 || body[11] != 0 || body[12] != 0)
        return Fail(error, "unsupported PNG compression, filter or interlace method");
      if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
          int64_t(width) * height > kMaxPixels)
        return Fail(error, "PNG picture size out of range");
      channels = colorType == 2 ? 3 : 4;
      haveHeader = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!haveHeader) return Fail(error, "PNG data before its header");
      if (compressed.size() + length > size_t(kMaxPixels) * 8)
        return Fail(error, "PNG data too large");
      compressed.insert(compressed.end(), body, body + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      return Fail(error, "PNG file has an unknown critical chunk");
    }
    at += 12 + size_t(length);
  }
  if (!haveHeader) return Fail(error, "PNG file without header");
  const size_t stride = size_t(width) * channels;
  const size_t expected = size_t(height) * (stride + 1);
  std::vector<uint8_t> raw;
  if (!ZlibInflate(compressed, expected, raw, error)) return false;
  if (raw.size() != expected) return Fail(error, "PNG pixel data has the wrong size");
  std::vector<uint8_t> previous(stride, 0), row(stride);
  out.width = int32_t(width);
  out.height = int32_t(height);
  out.pixels.assign(size_t(width) * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = &raw[size_t(y) * (stride + 1)];
    const uint8_t filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= channels ? row[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= channels ? previous[i - channels] : 0;
      const int v = line[1 + i];
      switch (filter) {
        case 0:
          row[i] = uint8_t(v);
          break;
        case 1:
          row[i] = uint8_t(v + a);
          break;
        case 2:
          row[i] = uint8_t(v + b);
          break;
        case 3:
          row[i] = uint8_t(v + ((a + b) >> 1));
          break;
        case 4:
          row[i] = uint8_t(v + Paeth(a, b, c));
          break;
        default:
          return Fail(error, "PNG row with an unknown filter");
      }
    }
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &row[size_t(x) * channels];
      out.pixels[size_t(y) * width + x] = Pack555(p[0], p[1], p[2]);
    }
    previous.swap(row);
  }
  return true;
}

bool DecodeScreenshotBMP(std::span<const uint8_t> data, ZGScreenshot& out, std::string& error) {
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
    if (data.size() < 66)
      return Fail(error, "BMP bit fields missing");
    for (int i = 0; i < 3; ++i) masks[i] = LE32(&data[54 + 4 * size_t(i)]);
  } else {
    return Fail(error, "compressed BMP files are not read");
  }
  const size_t bytes = bits / 8;
  const size_t rowBytes = (size_t(width) * bytes + 3) & ~size_t(3);
  if (offset > data.size() || rowBytes * size_t(height) > data.size() - offset)
    return Fail(error, "BMP pixel data runs past the file end");
  out.width = width;
  out.height = int32_t(height);
  out.pixels.assign(size_t(width) * size_t(height), 0);
  for (int64_t y = 0; y < height; ++y) {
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
        if (m == 0) {
          channel[c] = 0;
          continue;
        }
        const int shift = __builtin_ctz(m);
        const int width5 = __builtin_popcount(m);
        const uint32_t value = (v & m) >> shift;
        channel[c] = width5 >= 5 ? value >> (width5 - 5) : value << (5 - width5);
      }
      out.pixels[size_t(y) * size_t(width) + size_t(x)] =
          uint16_t((channel[0] << 10) | (channel[1] << 5) | channel[2]);
    }
  }
  return true;
}

bool WriteScreenshotFile(const std::string& path, const ZGScreenshot& shot) {
  const bool png = path.size() >= 4 && (path.compare(path.size() - 4, 4, ".png") == 0 ||
                                        path.compare(path.size() - 4, 4, ".PNG") == 0);
  const std::vector<uint8_t> bytes = png ? EncodeScreenshotPNG(shot) : EncodeScreenshotBMP(shot);
  return WriteFileAtomically(path, bytes, 0644);
}

bool WriteScreenshot(const std::string& path, const ZGLockInfo& frame) {
  ZGScreenshot shot;
  return CaptureScreenshot(frame, shot) && WriteScreenshotFile(path, shot);
}

bool ReadScreenshot(const std::string& path, ZGScreenshot& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail(error, "cannot open the file");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    return DecodeScreenshotBMP(bytes, out, error);
  return DecodeScreenshotPNG(bytes, out, error);
}
