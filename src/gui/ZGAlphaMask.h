#pragma once
#include <string>
#include <vector>

#include "gfx/ZGBitmap.h"

class ZGFileSystem;

// Alpha masks: a picture's per-pixel opacity kept beside it. The file is an 8-bit BMP whose
// pixel values are the opacity (0 clear .. 255 opaque; the palette is ignored) and which has
// the picture's own size. For animations a mask file ending in ".img" is an IMST image list
// of such 8-bit frames, one per animation frame.
//
// Reads one mask; false (and `mask` empty) when the file does not open or is not 8 bits.
bool LoadAlphaMask(ZGFileSystem* files, const std::string& name, ZGBitmap& mask);
// Reads every 8-bit frame of an image list of masks; false when the file does not open.
bool LoadAlphaMaskList(ZGFileSystem* files, const std::string& name, std::vector<ZGBitmap>& masks);
// True when the mask can be drawn with a picture of this size.
inline bool MaskFits(const ZGBitmap& mask, int32_t width, int32_t height) {
  return mask.bitsPerPixel == 8 && mask.width == width && mask.height == height;
}
