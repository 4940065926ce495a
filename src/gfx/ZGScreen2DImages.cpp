// The image table and the conversion of decoded pictures into the screen format.
#include <algorithm>
#include <cstring>

#include "gfx/ZGScreen2D.h"

namespace {

// The arguments run red, green, blue, but ZGColor is initialised blue first, hence the reversed
// order. Each channel is narrowed to 8 bits, so values above 255 would wrap.
uint16_t Pixel(const ZGPixelFormat& f, uint32_t r, uint32_t g, uint32_t b) {
  return uint16_t(ColorToPixel(f, ZGColor{uint8_t(b), uint8_t(g), uint8_t(r), 255}));
}

// 8-bit pictures with error diffusion: a carry to the right within the row and one per
// column to the row below, per channel.
void ConvertDithered(const ZGBitmap& bitmap, const ZGPixelFormat& f, uint16_t* out) {
  const int32_t w = bitmap.width;
  // Holds three channel carries per column, written by one row and read by the next. The row carry
  // is reset for each row, so no error passes from the right edge to the following line.
  std::vector<int32_t> columnCarry(size_t(w) * 3, 0);
  const int32_t losses[3] = {f.redLoss, f.greenLoss, f.blueLoss};
  for (int32_t y = 0; y < bitmap.height; ++y) {
    int32_t rowCarry[3] = {0, 0, 0};
    const uint8_t* src = bitmap.pixels.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      // Indexed by a raw byte without a check, so the palette must have 256 entries; ConvertBitmap
      // pads it before calling.
      const ZGColor& p = bitmap.palette[src[x]];
      const int32_t channels[3] = {p.r, p.g, p.b};
      int32_t value[3];
      for (int c = 0; c < 3; ++c) {
        int32_t& carry = columnCarry[size_t(x) * 3 + size_t(c)];
        // Carries are never negative, so only the upper end needs a cap.
        const int32_t v = std::min(255, channels[c] + carry + rowCarry[c]);
        const int32_t loss = std::clamp(losses[c], 0, 8);
        // The error is the part of v held in the low bits that the format drops. With a loss of 3,
        // v 205 keeps 200 and leaves 5: 2 go right and 3 go down, so the halves add up to the
        // whole error even when it is odd.
        const int32_t error = v - (v & ~((1 << loss) - 1));
        rowCarry[c] = error / 2;
        carry = error - error / 2;
        value[c] = v;
      }
      out[size_t(y) * size_t(w) + size_t(x)] =
          Pixel(f, uint32_t(value[0]), uint32_t(value[1]), uint32_t(value[2]));
    }
  }
}

bool ConvertBitmap(const ZGBitmap& bitmap, const ZGPixelFormat& f, uint32_t flags, ZGImage& image) {
  if (bitmap.width < 0 || bitmap.height < 0) return false;
  const size_t count = size_t(bitmap.width) * size_t(bitmap.height);
  const int32_t bpp = bitmap.bitsPerPixel;
  if (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // All checks come before the image is touched, so a refused bitmap leaves it unchanged. The size
  // test assumes packed rows, which is also how the loops below read them.
  if (bitmap.pixels.size() < count * size_t(bitmap.BytesPerPixel())) return false;
  image.width = uint32_t(bitmap.width);
  image.height = uint32_t(bitmap.height);
  image.name = bitmap.name;
  image.pixels.assign(count, 0);
  const uint8_t* src = bitmap.pixels.data();
  uint16_t* out = image.pixels.data();
  if (bpp == 8) {
    // Slots a short palette leaves out are black.
    ZGBitmap padded;
    const ZGBitmap* source = &bitmap;
    if (bitmap.palette.size() < 256) {
      padded.palette = bitmap.palette;
      padded.palette.resize(256, ZGColor{0, 0, 0, 255});
      padded.width = bitmap.width;
      padded.height = bitmap.height;
      padded.bitsPerPixel = 8;
      padded.pixels = bitmap.pixels;
      source = &padded;
    }
    if (flags & kLoadDither) {
      ConvertDithered(*source, f, out);
      return true;
    }
    // Converting the 256 palette entries first makes each pixel a plain lookup.
    uint16_t table[256];
    for (int i = 0; i < 256; ++i) {
      const ZGColor& c = source->palette[size_t(i)];
      table[i] = Pixel(f, c.r, c.g, c.b);
    }
    for (size_t i = 0; i < count; ++i) out[i] = table[src[i]];
  } else if (bpp == 15 || bpp == 16) {
    for (size_t i = 0; i < count; ++i) {
      // Put together from two bytes, low byte first, so neither the alignment of the buffer nor
      // the host's byte order matters.
      const uint32_t v = uint32_t(src[2 * i]) | (uint32_t(src[2 * i + 1]) << 8);
      // Short channels are shifted up to 8 bits: a 5-bit 31 becomes 248 and a 6-bit green 63
      // becomes 252.
      if (bpp == 15)
        out[i] = Pixel(f, ((v >> 10) & 0x1F) << 3, ((v >> 5) & 0x1F) << 3, (v & 0x1F) << 3);
      else
        out[i] = Pixel(f, ((v >> 11) & 0x1F) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3);
    }
  } else {
    const size_t step = size_t(bitmap.BytesPerPixel());
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = src + i * step;
      // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored.
      out[i] = Pixel(f, p[2], p[1], p[0]);
    }
  }
  return true;
}

}  // namespace

// The table keeps ownership, so the pointer is good only until that image is freed or halved.
ZGImage* ZGScreen2D::FindImage(ZGImageHandle handle) const {
  auto it = images_.find(handle);
  return it == images_.end() ? nullptr : it->second.get();
}

int ZGScreen2D::LoadImage(const ZGBitmap& bitmap, ZGImageHandle& handle, uint32_t flags) {
  if (pixelFormat_.bitsPerPixel != 16) return 0;
  auto image = std::make_unique<ZGImage>();
  if (!ConvertBitmap(bitmap, pixelFormat_, flags, *image)) return 0;
  return AddImage(std::move(image), handle);
}

int ZGScreen2D::AddImage(std::unique_ptr<ZGImage> image, ZGImageHandle& handle) {
  if (!image) return 0;
  // The blits index pixels by width and height without checking the buffer, so a short one is
  // refused here. The handle is written only on success.
  if (image->pixels.size() < size_t(image->width) * size_t(image->height)) return 0;
  handle = nextHandle_++;
  images_[handle] = std::move(image);
  return 1;
}

int ZGScreen2D::GetImage(ZGImageHandle handle, ZGImage*& image) {
  image = FindImage(handle);
  return image != nullptr;
}

int ZGScreen2D::SetHotSpot(ZGImageHandle handle, ZGPoint hotSpot) {
  ZGImage* image = FindImage(handle);
  if (!image) return 0;
  image->hotSpotX = hotSpot.x;
  image->hotSpotY = hotSpot.y;
  return 1;
}

int ZGScreen2D::GetImageName(ZGImageHandle handle, std::string& name) {
  ZGImage* image = FindImage(handle);
  if (!image) return 0;
  name = image->name;
  return 1;
}

int ZGScreen2D::FreeImage(ZGImageHandle handle) {
  return images_.erase(handle) != 0;
}

bool ZGScreen2D::IsImage(ZGImageHandle handle) const {
  return images_.count(handle) != 0;
}

void ZGScreen2D::FreeAllImages() {
  images_.clear();
}

// The caller gets a pointer straight into the pixel vector, with the pitch in bytes. The count is
// what keeps HalveImage from replacing that vector meanwhile.
int ZGScreen2D::LockImage(ZGImageHandle handle, ZGLockInfo& info) {
  ZGImage* image = FindImage(handle);
  if (!image) return 0;
  ++image->lockCount;
  info.bytesPerPixel = 2;
  info.width = int32_t(image->width);
  info.height = int32_t(image->height);
  info.pitch = int32_t(image->width) * 2;
  info.pixels = reinterpret_cast<uint8_t*>(image->pixels.data());
  return 1;
}

int ZGScreen2D::UnlockImage(ZGImageHandle handle) {
  ZGImage* image = FindImage(handle);
  if (!image) return 0;
  // Surplus unlocks leave the count at 0 rather than letting it go negative.
  if (image->lockCount > 0) --image->lockCount;
  return 1;
}

int ZGScreen2D::HalveImage(ZGImageHandle handle) {
  auto it = images_.find(handle);
  if (it == images_.end() || it->second->lockCount != 0) return 0;
  const ZGImage& old = *it->second;
  auto half = std::make_unique<ZGImage>();
  half->width = old.width / 2;
  half->height = old.height / 2;
  half->name = old.name;
  half->pixels.resize(size_t(half->width) * size_t(half->height));
  // Takes the top-left pixel of each 2 x 2 block without averaging. An odd last row or column is
  // dropped, so 5 x 3 becomes 2 x 1.
  for (uint32_t y = 0; y < half->height; ++y)
    for (uint32_t x = 0; x < half->width; ++x)
      half->pixels[size_t(y) * half->width + x] = old.pixels[size_t(2 * y) * old.width + 2 * x];
  // This destroys the old image that the reference above points to, so it must come after the last
  // read.
  it->second = std::move(half);
  return 1;
}
