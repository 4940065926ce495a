/*
 * Turns the bytes of a board-set file into a set and ties it to its images. Loading unscrambles,
 * parses, then resolves the two stored list names to paths through the file search, without
 * loading any image. Cache comes afterwards because it needs those paths: it loads both lists and
 * derives each image's kind from its name, and Release gives the lists back. The resulting kind
 * table drives the brick counts, the search for another image of a kind and the animation of
 * explosive bricks.
 */
#include "gameplay/CVBoardSet.h"

#include "base/Log.h"
#include "gameplay/BoardSetHash.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardFiles.h"
#include "util/NoCase.h"

namespace {

// Drops the stored folder and searches for the bare name, so a list is found wherever it lies in
// the searched folders; empty when nothing matches.
std::string ResolveList(CVBoardFiles& files, const std::string& stored) {
  std::string folder, name;
  SplitPathName(stored, folder, name);
  if (name.empty()) return {};
  std::vector<std::string> found;
  files.FindFiles(name, found);
  return PickLiteralMatch(found, name);
}

}  // namespace

std::string BoardPreviewPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  return (dot == std::string::npos ? std::string() : path.substr(0, dot)) + ".prv";
}

std::string BoardDescriptionPath(const std::string& setPath, const std::string& name) {
  // The name is later appended to the set's folder, so one that starts at a root or names a drive
  // is refused.
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
    return {};
  // Any ".." part could leave the set's folder.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Only a part that is exactly ".." is refused: "a/../b.txt" fails, "notes..txt" passes.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return {};
    start = end + 1;
  }
  std::string folder, file;
  SplitPathName(setPath, folder, file);
  return folder + name;
}

int32_t BrickKindForName(const std::string& name) {
  if (EqualNoCase(name, "explo")) return kBrickExplosive;
  if (EqualNoCase(name, "invin")) return kBrickIndestructible;
  if (EqualNoCase(name, "almostinvin")) return kBrickAlmostIndestructible;
  if (EqualNoCase(name, "multi")) return kBrickMulti;
  if (EqualNoCase(name, "hidden")) return kBrickHidden;
  if (EqualNoCase(name, "zapped")) return kBrickZapped;
  return kBrickNormal;
}

CVBoardSet::~CVBoardSet() {
  // Release calls the media given to Cache, so that media must outlive a set that is still cached.
  Release();
}

bool CVBoardSet::LoadBoardSet(CVBoardFiles& files, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!files.ReadWhole(path, bytes)) return false;
  return LoadFromBytes(files, path, bytes);
}

bool CVBoardSet::LoadFromBytes(CVBoardFiles& files, const std::string& path,
                               const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> plain;
  const CVScramble scramble = UnscrambleBoardSet(bytes, plain);
  if (scramble == CVScramble::kInvalid) return false;
  CVBoardSetFile file;
  std::string error;
  // For a file that was not scrambled `plain` stays empty, so the original bytes are parsed.
  if (!ParseBoardSetFile(scramble == CVScramble::kUnscrambled ? plain : bytes, file, error))
    return false;

  version = file.version;
  extraA = file.extraA;
  extraB = file.extraB;
  geometry = GeometryForVersion(file.version);
  filePath = path;
  // Taken over the bytes as stored, before unscrambling, so it names the same file on disk.
  fileHash = BoardSetHash(bytes);
  previewPath = BoardPreviewPath(path);
  brickListPath = ResolveList(files, file.brickList);
  if (brickListPath.empty()) return false;
  backgroundListPath = ResolveList(files, file.backgroundList);
  if (backgroundListPath.empty()) return false;
  title = file.title;
  author = file.author;
  // Version 1 sets go to pack 0 without a title lookup and get no description.
  pack = file.version >= 2 ? BoardSetPack(title) : 0;
  descriptionPath =
      file.version >= 2 ? BoardDescriptionPath(path, file.description) : std::string();
  boards = std::move(file.boards);
  return true;
}

bool CVBoardSet::Cache(CVPlayMedia* media) {
  if (cached_) return true;
  // Without media the kinds stay as they were given (headless play and tests).
  if (media) {
    const bool half = media->BackgroundMode() == 1;
    bool ok = media->LoadImageList(backgroundListPath, half, backgroundImages);
    // The load stands left of `&& ok` so that the brick list is tried even when the backgrounds
    // failed.
    ok = media->LoadImageList(brickListPath, false, brickImages) && ok;
    std::vector<std::string> names;
    for (const CVListImage& image : brickImages) names.push_back(image.name);
    if (!ok || !ClassifyBrickImages(names)) {
      Trace("Unable to cache boardset - %s, %s, %s", backgroundListPath.c_str(),
            brickListPath.c_str(), filePath.c_str());
      media->ReleaseImageList(backgroundListPath, backgroundImages);
      media->ReleaseImageList(brickListPath, brickImages);
      backgroundImages.clear();
      brickImages.clear();
      return false;
    }
    std::string text;
    if (!descriptionPath.empty() && media->ReadText(descriptionPath, text) && !text.empty())
      descriptionText = text;
  }
  // Remembered so that Release returns the lists to the media they came from; a null media also
  // counts as cached.
  cachedWith_ = media;
  cached_ = true;
  return true;
}

void CVBoardSet::Release() {
  if (!cached_) return;
  if (cachedWith_) {
    cachedWith_->ReleaseImageList(backgroundListPath, backgroundImages);
    cachedWith_->ReleaseImageList(brickListPath, brickImages);
  }
  backgroundImages.clear();
  brickImages.clear();
  cachedWith_ = nullptr;
  cached_ = false;
}

bool CVBoardSet::ClassifyBrickImages(const std::vector<std::string>& names) {
  // Checked before the table is touched, so a list that is too long leaves the earlier kinds in
  // place.
  if (names.size() > static_cast<size_t>(kMaxBrickImage)) return false;
  kinds_.fill(0);
  brickImageCount_ = static_cast<int32_t>(names.size());
  // The list counts from 0 but image numbers from 1, so the first name sets kinds_[1].
  for (size_t i = 0; i < names.size(); ++i) kinds_[i + 1] = BrickKindForName(names[i]);
  return true;
}

int32_t CVBoardSet::Kind(int32_t v) const {
  // Hidden bricks (negative), empty cells and numbers past the list count as ordinary, so callers
  // may ask about n + 1 without a check.
  if (v <= 0 || v > kMaxBrickImage || v > brickImageCount_) return kBrickNormal;
  return kinds_[static_cast<size_t>(v)];
}

int32_t CVBoardSet::NextImageOfKind(int32_t kind, int32_t n) const {
  const int32_t count = brickImageCount_;
  if (count <= 0) return -1;
  int32_t m = n;
  for (int32_t i = 0; i < count; ++i) {
    // Goes up from n and wraps to 1: with 5 images and n = 4 it tries 5, 1, 2, 3 and then skips 4.
    m = (m >= count || m < 0) ? 1 : m + 1;
    if (m == n) continue;
    if (Kind(m) == kind) return m;
  }
  // n itself is excluded; one full lap may end back on n.
  return -1;
}

int32_t CVBoardSet::AnimationStep(int32_t n) const {
  if (Kind(n) != kBrickExplosive) return n;
  // At the end of a run of explosive images, walks back to its start: with 3, 4 and 5 explosive
  // the steps are 3, 4, 5, 3. A lone one returns itself.
  if (Kind(n + 1) != kBrickExplosive) {
    int32_t first = n;
    while (first > 1 && Kind(first - 1) == kBrickExplosive) --first;
    return first;
  }
  return n + 1;
}

// Recounts from zero using the kind table, so counts go stale when the kinds or cells change.
// Cells 0, 3, -2, 5 with image 5 indestructible give 3 occupied, 1 hidden and 2 to clear.
uint32_t CVBoardSet::CountBricks(CVBoard& board) const {
  board.bricksToClear = board.hiddenBricks = board.occupiedCells = 0;
  for (int32_t v : board.cells) {
    if (v == 0) continue;
    ++board.occupiedCells;
    if (v < 0) {
      ++board.hiddenBricks;
      // A hidden brick must be cleared whatever kind its image has, as its sign is tested before
      // any kind.
      ++board.bricksToClear;
    } else if (v <= kMaxBrickImage && Kind(v) != kBrickIndestructible) {
      ++board.bricksToClear;
    }
  }
  return board.bricksToClear;
}
