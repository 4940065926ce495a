/*
 * Opens a font file with FreeType at a fixed pixel size and renders single characters to 8-bit
 * coverage. Open has to succeed before Render can be used, and the object owns its FreeType
 * library and face until it is destroyed.
 */
#include "FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

struct FontRaster::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

std::string DejaVuFolder() {
  // A variable that is set but empty counts as unset, so the folder fixed at build time applies.
  if (const char* env = std::getenv("CORVENT_DEJAVU_DIR"); env && *env) return env;
  return CORVENT_DEJAVU_DIR;
}

std::unique_ptr<FontRaster> FontRaster::Open(const std::string& file, int pixelSize) {
  std::unique_ptr<FontRaster> font(new FontRaster());
  font->impl_ = std::make_unique<Impl>();
  // On an early return the destructor releases what was obtained so far; the handles start as
  // null, so it can tell.
  if (FT_Init_FreeType(&font->impl_->library) != 0) return nullptr;
  std::string path = DejaVuFolder() + "/" + file;
  if (FT_New_Face(font->impl_->library, path.c_str(), 0, &font->impl_->face) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(font->impl_->face, 0, pixelSize) != 0) return nullptr;
  FT_Size_Metrics& m = font->impl_->face->size->metrics;
  // FreeType counts in 1/64 pixel. The ascender is rounded up, 833 to 14, and the negative
  // descender down, -200 to -4, so the line box does not cut into either.
  font->ascender_ = static_cast<int>((m.ascender + 63) >> 6);
  font->descender_ = static_cast<int>(m.descender >> 6);
  return font;
}

FontRaster::~FontRaster() {
  if (impl_) {
    // The face goes first, because closing the library also destroys the faces still open in it.
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
  }
}

GlyphBitmap FontRaster::Render(uint32_t codePoint) const {
  GlyphBitmap out;
  FT_UInt index = FT_Get_Char_Index(impl_->face, codePoint);
  // Index 0 means the font lacks the character; the result then keeps `found` unset. A space, by
  // contrast, is found but has an empty bitmap.
  if (index == 0) return out;
  if (FT_Load_Glyph(impl_->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return out;
  FT_GlyphSlot slot = impl_->face->glyph;
  out.found = true;
  out.width = static_cast<int>(slot->bitmap.width);
  out.height = static_cast<int>(slot->bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // Rounds the advance to the nearest whole pixel.
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.coverage[static_cast<size_t>(y) * out.width + x] =
          slot->bitmap.buffer[y * slot->bitmap.pitch + x];
  return out;
}

uint32_t Cp1252ToUnicode(uint8_t b) {
  static const uint16_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // Bytes outside 0x80 to 0x9F equal their Unicode code points; inside it the table decides, with
  // 0 for bytes that have no character.
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
  return b;
}
