#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/BoardSetFormat.h"
#include "gameplay/CVBoard.h"
#include "gameplay/CVPlayMedia.h"

class CVBoardFiles;

// One loaded board-set file: up to 128 boards sharing a brick image list, a background
// image list and a title. Boards never change; the play engine works on copies.
class CVBoardSet {
 public:
  CVBoardSet() = default;
  CVBoardSet(const CVBoardSet&) = delete;
  CVBoardSet& operator=(const CVBoardSet&) = delete;
  ~CVBoardSet();

  // Parses `path` read through `files`, resolving both image lists by name. False when the
  // file cannot be read or is not a playable board set.
  bool LoadBoardSet(CVBoardFiles& files, const std::string& path);
  // The same over bytes already in memory (scrambled or plain).
  bool LoadFromBytes(CVBoardFiles& files, const std::string& path,
                     const std::vector<uint8_t>& bytes);

  // Loads both image lists through `media` (see CVPlayMedia.h), classifies the brick
  // images and reads the description. Succeeds at once when cached. Without media the
  // kinds stay as they were given (headless play and tests).
  bool Cache(CVPlayMedia* media);
  // Gives the lists back to the media they came from; nothing on a set that is not
  // cached. That media must still be there.
  void Release();
  bool IsCached() const { return cached_; }

  // Fills the kind table from the names of the brick images (image 1 first). False when
  // the list holds more images than a cell can name.
  bool ClassifyBrickImages(const std::vector<std::string>& names);

  // Recomputes the three counts of `board`; returns the bricks left to clear.
  uint32_t CountBricks(CVBoard& board) const;

  // The kind of cell value v: 0 for v <= 0, v above 1023 or beyond the brick images.
  int32_t Kind(int32_t v) const;
  int32_t BrickImageCount() const { return brickImageCount_; }
  // The first image after n, in cyclic order, of kind k; -1 when no image has kind k.
  int32_t NextImageOfKind(int32_t kind, int32_t n) const;
  // The first explosive image (the next explosive image after 0), -1 when none.
  int32_t FirstExplosiveImage() const { return NextImageOfKind(kBrickExplosive, 0); }
  // The image an explosive brick shows next: wraps within its run of explosive images.
  int32_t AnimationStep(int32_t n) const;

  uint32_t BoardCount() const { return static_cast<uint32_t>(boards.size()); }
  // Top-left pixel of cell (c, r).
  int32_t CellLeft(int32_t c) const {
    return c * static_cast<int32_t>(geometry.cellWidth) + static_cast<int32_t>(geometry.fieldLeft);
  }
  int32_t CellTop(int32_t r) const {
    return r * static_cast<int32_t>(geometry.cellHeight) + static_cast<int32_t>(geometry.fieldTop);
  }

  std::string filePath;
  // BoardSetHash of the file's bytes as read (replays name the set by it).
  std::string fileHash;
  std::string previewPath;
  std::string brickListPath;
  std::string backgroundListPath;
  std::string author;
  std::string title;
  std::string descriptionPath;
  std::string descriptionText;
  uint32_t version = 0;
  CVBoardGeometry geometry;
  std::vector<CVBoard> boards;
  int32_t extraA = 0;
  int32_t extraB = 0;
  int32_t pack = 0;
  int32_t titleId = 0;

  // The loaded lists while cached (empty without media).
  CVImageList brickImages;
  CVImageList backgroundImages;

 private:
  std::array<int32_t, kMaxBrickImage + 1> kinds_{};
  int32_t brickImageCount_ = 0;
  bool cached_ = false;
  CVPlayMedia* cachedWith_ = nullptr;
};

// The preview path of a set file: everything from the last "." replaced by ".prv".
std::string BoardPreviewPath(const std::string& path);
// The description path: the folder of the set file followed by the stored name; empty
// when the name is empty, absolute or climbs out of that folder.
std::string BoardDescriptionPath(const std::string& setPath, const std::string& name);
// The kind a brick image name stands for (whole name, any case).
int32_t BrickKindForName(const std::string& name);
