/*
 * Encodes tightly packed 8-bit pixels as a PNG in memory through libpng's simplified API. Both
 * public functions only choose the channel count and the matching format for EncodePng, which
 * leaves png empty on failure.
 */
#include "gfx/PngEncoder.h"

#include <png.h>

#include <cstring>

namespace {

bool EncodePng(int32_t width, int32_t height, std::span<const uint8_t> rgb, int channels,
               png_uint_32 format, std::vector<uint8_t>& png) {
  png.clear();
  // The exact size match matters because libpng is given only a pointer and a stride, not the
  // buffer's length.
  if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * channels)
    return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = format;
  const png_int_32 stride = png_int_32(width) * channels;
  // First the size the stream needs, then the stream itself.
  png_alloc_size_t size = 0;
  // A libpng macro that takes the addresses of image and size itself, so they are passed plainly.
  if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), stride, nullptr)) {
    png_image_free(&image);
    return false;
  }
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), stride, nullptr)) {
    png_image_free(&image);
    png.clear();
    return false;
  }
  // Trims the buffer to the length actually written.
  png.resize(size);
  return true;
}

}  // namespace

bool EncodePngRgb(int32_t width, int32_t height, std::span<const uint8_t> rgb,
                  std::vector<uint8_t>& png) {
  return EncodePng(width, height, rgb, 3, PNG_FORMAT_RGB, png);
}

bool EncodePngRgba(int32_t width, int32_t height, std::span<const uint8_t> rgba,
                   std::vector<uint8_t>& png) {
  return EncodePng(width, height, rgba, 4, PNG_FORMAT_RGBA, png);
}
