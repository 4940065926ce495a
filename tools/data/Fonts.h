#pragma once
#include <string>
#include <vector>

#include "Canvas.h"

// One bitmap font: a glyph sheet (colour, the colour key where no glyph is), its alpha
// mask (coverage 0..255 a pixel, the same size) and the definition text of its font type.
struct FontAsset {
  std::string type;        // entity type name, class "font"
  std::string sheetPath;   // archive path of the glyph sheet (.bmp)
  std::string maskPath;    // archive path of the alpha mask (.bmp, 8 bits)
  std::string entPath;     // archive path of the definition
  Canvas sheet;            // alpha holds the mask
  std::string definition;  // the .ent text (8-bit bytes)
  std::string chars;       // the glyph sheet's characters in cell order
  int charWidth = 0;
  int charHeight = 0;
  int advance = 0;            // default advance (charwidth + offsetx)
  std::vector<int> advances;  // 256 entries as the game will compute them
  bool fixedPitch = false;
};

// Every font the game ships. Returns an empty list when the DejaVu fonts cannot be read.
std::vector<FontAsset> MakeFonts();

// Draws text with a font asset (as the game would, advances and cells) for previews.
void DrawFontText(Canvas& c, const FontAsset& font, int x, int y, const std::string& text);
