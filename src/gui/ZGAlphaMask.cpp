/*
 * Reads opacity masks through a ZGFileSystem into bitmaps the caller owns, clearing the output
 * first so that a failed call leaves no earlier mask behind.
 */
#include "gui/ZGAlphaMask.h"

#include "files/ZGFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGBmpDecoder.h"
#include "gfx/ZGImstDecoder.h"

bool LoadAlphaMask(ZGFileSystem* files, const std::string& name, ZGBitmap& mask) {
  mask = ZGBitmap{};
  if (!files || name.empty()) return false;
  ZGScopedFile file(files, name, kZGOpenRead | kZGOpenBinary);
  if (!file) return false;
  if (!LoadBMP(mask, file.get(), 0) || mask.bitsPerPixel != 8) {
    mask = ZGBitmap{};
    return false;
  }
  return true;
}

bool LoadAlphaMaskList(ZGFileSystem* files, const std::string& name, std::vector<ZGBitmap>& masks) {
  masks.clear();
  if (!files || name.empty()) return false;
  ZGScopedFile file(files, name, kZGOpenRead | kZGOpenBinary);
  if (!file) return false;
  int32_t count = 0;
  std::vector<ZGBitmap> frames;
  if (LoadIMST(file.get(), &count, &frames, 0) != kImstLoaded) return false;
  // Frames of another depth are dropped without failing the call, so the result may be shorter
  // than the file's list, or empty.
  for (ZGBitmap& frame : frames)
    if (frame.bitsPerPixel == 8) masks.push_back(std::move(frame));
  return true;
}
