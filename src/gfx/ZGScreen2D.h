#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/ZGBitmap.h"
#include "gfx/ZGImage.h"
#include "gfx/ZGScreen.h"

// A bare 16-bit pixel block drawn by BlitSurface (no hot spot, no image table).
struct ZGRawSurface {
  const void* pixels = nullptr;
  int32_t bitsPerPixel = 16;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes a row; 0 means width * 2
};

// Where an image operation writes: the destination pixels it may touch (inside the screen,
// the dirty region and the source image) and the source position of clip's top-left pixel.
// The source row of clip row r is srcTop + r, or flipBase - r for upside-down copies.
struct ZGBlitPlan {
  ZGRect clip;
  int32_t srcLeft = 0;
  int32_t srcTop = 0;
  int32_t flipBase = 0;
};

// The software renderer: a 16-bit 5-5-5 frame buffer, the dirty-rectangle list that limits
// both drawing and presenting, the image table and every drawing operation. Platform screens
// add the window; they allocate the frame buffer in Create and present it in BufferUpdate.
//
// Drawing is clipped to the bounding box of the dirty rectangles that a destination touches,
// and always to the frame buffer and to the source image. A width or height of -1 means up
// to the image's right or bottom edge. Colour-keyed operations skip source pixels equal to 0.
class ZGScreen2D : public ZGScreen {
 public:
  static constexpr int kDirtySlots = 100;
  static constexpr int kMaxDirtyRects = 99;
  // Given to BlitAlpha with the colour key: saturating add instead of a blend.
  static constexpr int32_t kAdditiveAlpha = 65535;

  explicit ZGScreen2D(ZGGame* game);
  ~ZGScreen2D() override;

  void Repaint() override;

  // --- Images drawn by handle (0 for an unknown handle) and by image ---
  virtual int BlitImage(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t w, int32_t h, bool colorKey);
  virtual int Blit(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                   int32_t h, bool colorKey);
  // alpha is limited to 256 (256 copies the source); kAdditiveAlpha with the colour key adds.
  virtual int BlitImageAlpha(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                             int32_t w, int32_t h, int32_t alpha, bool colorKey);
  virtual int BlitAlpha(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t w, int32_t h, int32_t alpha, bool colorKey);
  // Each channel multiplied by the colour's channel scaled by its alpha.
  virtual int BlitImageModulated(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                 int32_t w, int32_t h, bool colorKey, ZGColor color);
  virtual int BlitModulated(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                            int32_t w, int32_t h, bool colorKey, ZGColor color);
  // Upside down: source rows taken from the image's bottom.
  virtual int BlitImageFlipped(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                               int32_t w, int32_t h, bool colorKey);
  virtual int BlitFlipped(const ZGImage* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                          int32_t w, int32_t h, bool colorKey);
  // Nearest-neighbour scaling of the source rectangle onto dw x dh pixels at x, y.
  virtual int BlitImageScaled(ZGImageHandle handle, int32_t x, int32_t y, int32_t dw, int32_t dh,
                              int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool colorKey);
  virtual int BlitScaled(const ZGImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh,
                         int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool colorKey);

  // --- Dirty rectangles ---
  // Adds the part of rect inside the screen, merging it into the first stored rectangle it
  // touches; a full list becomes the whole screen. clear fills the part with 0.
  // Returns 0 only for an empty rect.
  virtual int AddDirtyRect(const ZGRect& rect, bool clear);
  // Adds each rectangle moved by offset; 0 (and the whole screen dirty) when the list
  // would overflow.
  virtual int AddDirtyRectsOffset(std::span<const ZGRect> rects, ZGPoint offset);
  virtual int AddDirtyRects(std::span<const ZGRect> rects);
  virtual void ClearDirtyRects();
  // When false, the operations that can draw anywhere first make the whole screen dirty.
  virtual void SetClipToDirty(bool clip);
  virtual std::span<const ZGRect> GetDirtyRects() const;

  // --- Frame buffer access; every drawing operation locks and unlocks around itself ---
  virtual int Lock(ZGLockInfo& info);
  virtual void Unlock();

  // --- Image table ---
  // Converts a decoded picture (8, 15, 16, 24 or 32 bits) into a new image; flags may ask
  // for dithering of 8-bit pictures.
  virtual int LoadImage(const ZGBitmap& bitmap, ZGImageHandle& handle, uint32_t flags);
  virtual int AddImage(std::unique_ptr<ZGImage> image, ZGImageHandle& handle);
  virtual int GetImage(ZGImageHandle handle, ZGImage*& image);
  virtual int SetHotSpot(ZGImageHandle handle, ZGPoint hotSpot);
  virtual int GetImageName(ZGImageHandle handle, std::string& name);
  virtual int FreeImage(ZGImageHandle handle);
  virtual bool IsImage(ZGImageHandle handle) const;
  virtual void FreeAllImages();
  virtual int LockImage(ZGImageHandle handle, ZGLockInfo& info);
  virtual int UnlockImage(ZGImageHandle handle);

  // --- More image operations (by handle) ---
  // Adds the colour's pixel value to each pixel, channel by channel, without saturation.
  virtual int BlitImageColored(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                               int32_t w, int32_t h, bool colorKey, ZGColor color);
  // As Blit for a raw 16-bit pixel block; no hot spot. Fails for other depths.
  virtual int BlitSurface(const ZGRawSurface& surface, int32_t x, int32_t y, int32_t sx, int32_t sy,
                          int32_t w, int32_t h, bool colorKey);
  // Saturating add of the source scaled by intensity (limited to 256).
  virtual int BlitImageAdditive(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                int32_t w, int32_t h, int32_t intensity);
  // Blends with the 8-bit mask's value at each source pixel; the mask must be 8 bits per pixel
  // with the image's size.
  virtual int BlitImageMasked(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx, int32_t sy,
                              int32_t w, int32_t h, const ZGBitmap* mask);
  virtual int BlitImageMaskedAlpha(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                   int32_t sy, int32_t w, int32_t h, const ZGBitmap* mask,
                                   int32_t alpha);
  virtual int BlitImageMaskedModulated(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                       int32_t sy, int32_t w, int32_t h, const ZGBitmap* mask,
                                       ZGColor color);
  virtual int BlitImageMaskedColored(ZGImageHandle handle, int32_t x, int32_t y, int32_t sx,
                                     int32_t sy, int32_t w, int32_t h, const ZGBitmap* mask,
                                     ZGColor color);
  // Tiles over x, y, w, h; the first tile of each row starts at source x firstSx, the first
  // row at source y firstSy (both reduced modulo the image size).
  virtual int TileImageOffset(ZGImageHandle handle, int32_t firstSx, int32_t firstSy, int32_t x,
                              int32_t y, int32_t w, int32_t h, bool colorKey);
  virtual int TileImage(ZGImageHandle handle, int32_t x, int32_t y, int32_t w, int32_t h,
                        bool colorKey);
  virtual int TileImageAlpha(ZGImageHandle handle, int32_t x, int32_t y, int32_t w, int32_t h,
                             int32_t alpha, bool colorKey);
  // Replaces the image by one of half its width and height (fails while the image is locked).
  virtual int HalveImage(ZGImageHandle handle);

  // --- Shapes ---
  // Multiplies the non-zero pixels of the area by the colour, as BlitModulated.
  virtual int ModulateRect(int32_t x, int32_t y, int32_t w, int32_t h, ZGColor color);
  // Lines include both ends and ignore the dirty region; non-opaque colours blend.
  virtual int HLine(int32_t y, int32_t x1, int32_t x2, ZGColor color);
  virtual int VLine(int32_t x, int32_t y1, int32_t y2, ZGColor color);
  // Plots max(|dx|, |dy|) points from p1 towards p2 (p2 itself excluded); always opaque.
  virtual int Line(ZGPoint p1, ZGPoint p2, ZGColor color);
  virtual int FrameRect(const ZGRect& rect, ZGColor color);
  virtual int FillRect(const ZGRect& rect, ZGColor color);
  // A filled rectangle with a light top-left and a dark bottom-right border.
  virtual int Panel(const ZGRect& rect, ZGColor fill, ZGColor light, ZGColor dark);

  bool GetClipToDirty() const { return clipToDirty_; }
  // Whether drawing into `area` may write a pixel: false when it lies wholly off the screen
  // or outside the dirty rectangles, so a caller can skip the work of drawing it.
  bool MayDrawInto(const ZGRect& area) const {
    return !clipToDirty_ || !ClipRegion(area).IsEmpty();
  }
  size_t GetImageCount() const { return images_.size(); }

 protected:
  // Platform screens own the frame buffer through these two.
  bool AllocateFrameBuffer(int32_t width, int32_t height, int32_t bitsPerPixel);
  void ReleaseFrameBuffer();
  bool HasFrameBuffer() const { return !frame_.empty(); }
  // The whole frame buffer as a rectangle.
  ZGRect ScreenRect() const { return {0, width_, 0, height_}; }
  // The part of d that drawing may write: the bounding box of d's overlaps with the dirty
  // rectangles, within the screen.
  ZGRect ClipRegion(const ZGRect& d) const;

  // Applies the -1 / limit rule to w and h, places the destination (minus the hot spot) and
  // clips it to the screen, the dirty region and the source image. False when nothing is
  // left to draw.
  bool PlanBlit(int32_t imageWidth, int32_t imageHeight, int32_t hotX, int32_t hotY, int32_t x,
                int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h, ZGBlitPlan& plan) const;
  uint16_t* FrameRow(int32_t y) {
    return reinterpret_cast<uint16_t*>(frame_.data() + size_t(y) * size_t(framePitch_));
  }

  std::vector<uint8_t> frame_;
  int32_t framePitch_ = 0;  // bytes a row

 private:
  bool AppendOrMerge(const ZGRect& r);
  void AddWholeScreenDirty();
  ZGImage* FindImage(ZGImageHandle handle) const;

  std::array<ZGRect, kDirtySlots> dirty_{};
  int32_t dirtyCount_ = 0;
  bool clipToDirty_ = true;
  // Looked up on every blit.
  std::unordered_map<ZGImageHandle, std::unique_ptr<ZGImage>> images_;
  ZGImageHandle nextHandle_ = 0;
};
