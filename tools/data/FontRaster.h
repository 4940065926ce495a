#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One glyph's coverage as FreeType renders it, with its metrics in whole pixels.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;                   // from the pen position to the first column
  int top = 0;                    // from the baseline up to the first row
  int advance = 0;                // pen movement
  std::vector<uint8_t> coverage;  // width * height, 0..255
  bool found = false;             // false when the face has no glyph for the code point
};

// A DejaVu face at one pixel size, rasterised with FreeType's grey-scale anti-aliasing.
class FontRaster {
 public:
  // `file` is a font file name in the DejaVu folder (DejaVuSans.ttf ...).
  static std::unique_ptr<FontRaster> Open(const std::string& file, int pixelSize);
  ~FontRaster();

  GlyphBitmap Render(uint32_t codePoint) const;
  int Ascender() const { return ascender_; }
  int Descender() const { return descender_; }  // negative, below the baseline
  int LineHeight() const { return ascender_ - descender_; }

 private:
  FontRaster() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int ascender_ = 0;
  int descender_ = 0;
};

// The Unicode code point of a Windows-1252 byte (0 for the five unassigned bytes).
uint32_t Cp1252ToUnicode(uint8_t byte);

// Where the DejaVu fonts are looked for.
std::string DejaVuFolder();
