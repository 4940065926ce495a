/*
 * Turns the generated content into the bytes of the files to be written. EncodeContent runs each
 * kind of asset through its writer, tags the result with the archive ArchiveFor picks, and returns
 * one list sorted by path. A picture or image list that cannot be written is left out and reported
 * in the error list, while the rest carries on. PackArchive is a separate step that packs the
 * entries it is handed without looking at their archive tag.
 */
#include <algorithm>

#include "Bitmaps.h"
#include "Generator.h"
#include "Noise.h"
#include "Texts.h"
#include "files/ArchiveWriter.h"
#include "gameplay/BoardSetFormat.h"
#include "gfx/ZGBmpWriter.h"
#include "gfx/ZGImstWriter.h"
#include "writers/ZGWaveWriter.h"

namespace {

// When false, every file gets an empty archive name, the same tag that loose files carry.
constexpr bool kPackArchives = true;

// Which archive a file goes into; songs and the user-editable config.cfg stay loose.
std::string ArchiveFor(const std::string& path) {
  if (!kPackArchives) return "";
  // The folder tests come first, so a ".help" file under "common/" goes into common.zga, not
  // help.zga.
  if (path.rfind("common/", 0) == 0) return "common.zga";
  if (path.rfind("Boards/", 0) == 0) return "boards.zga";
  if (path.size() > 5 && path.substr(path.size() - 5) == ".help") return "help.zga";
  if (path == "NotInstalled.txt") return "help.zga";
  return "";
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// A board set in the game's file format, scrambled when the design asks for it (the keys
// come from the title, so the bytes never change between runs).
std::vector<uint8_t> EncodeBoardSet(const BoardSetDesign& design) {
  CVBoardSetFile file;
  file.version = design.version;
  file.extraA = design.extraA;
  file.extraB = design.extraB;
  file.storedCount = static_cast<uint32_t>(design.boards.size());
  file.brickList = design.bricks;
  file.backgroundList = design.backgrounds;
  file.title = design.title;
  file.author = design.author;
  file.description = design.description;
  // Columns and rows belong to the whole set and are copied into each of its boards.
  for (const BoardDesign& b : design.boards) {
    CVBoard board;
    board.background = b.background;
    board.cells = b.cells;
    board.columns = design.columns;
    board.rows = design.rows;
    board.name = b.name;
    file.boards.push_back(std::move(board));
  }
  std::vector<uint8_t> plain = WriteBoardSetFile(file);
  if (!design.scrambled) return plain;
  uint32_t seed = 0;
  // Each step hashes the previous result with the next character, so order matters and renaming a
  // set changes its scrambled bytes. The cast keeps characters above 127 from being sign-extended,
  // which would make the seed depend on the platform's char type.
  for (char c : design.title) seed = HashU32(seed ^ static_cast<uint8_t>(c));
  return ScrambleBoardSet(plain, 3, seed);
}

}  // namespace

// Dropping every carriage return first lets both line-ending styles come out alike: "a\nb" and
// "a\r\nb" both give "a\r\nb\r\n". Running it twice changes nothing more, and empty text stays
// empty.
std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 20 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n')
      out += "\r\n";
    else
      out += text[i];
  }
  // The size test must come first, because size() - 2 would wrap around for a one-character text.
  if (!out.empty() && (out.size() < 2 || out.substr(out.size() - 2) != "\r\n")) out += "\r\n";
  return out;
}

std::vector<DataFile> EncodeContent(const GameContent& content, std::vector<std::string>& errors) {
  std::vector<DataFile> files;
  auto add = [&](const std::string& path, std::vector<uint8_t> bytes) {
    files.push_back({ArchiveFor(path), path, std::move(bytes)});
  };
  // Empty output from the bitmap and image-list writers counts as a refusal. Plain add accepts
  // empty bytes, since a text may rightly be empty.
  auto addNonEmpty = [&](const std::string& path, std::vector<uint8_t> bytes) {
    if (bytes.empty())
      errors.push_back("the writer refused " + path);
    else
      add(path, std::move(bytes));
  };
  // Each font yields three files; the sheet and its mask come from the same canvas, so their cells
  // line up.
  for (const FontAsset& f : content.fonts) {
    add(f.entPath, Bytes(f.definition));
    addNonEmpty(f.sheetPath, WriteBMP(ToBitmap24(f.sheet, f.type)));
    addNonEmpty(f.maskPath, WriteBMP(ToAlphaMask(f.sheet, f.type + " mask")));
  }
  for (const auto& [path, picture] : content.guiPictures)
    addNonEmpty(path, WriteBMP(ToBitmap15(picture, path)));
  for (const auto& [path, picture] : content.heatPictures)
    addNonEmpty(path, WriteBMP(ToBitmap8(picture, path)));
  for (const auto& [path, list] : content.imageLists) {
    // Frame order must be kept, because frames are looked up by position. One list may mix palette
    // and full-colour frames.
    std::vector<ZGBitmap> frames;
    for (const ListFrame& frame : list.frames)
      frames.push_back(frame.isPalette ? ToBitmap8(frame.palette, frame.name)
                                       : ToBitmap15(frame.rgba, frame.name));
    addNonEmpty(path, WriteIMST(frames));
  }
  for (const NamedSound& s : content.sounds)
    add(s.path, WriteWave(s.pcm.samples.data(), s.pcm.samples.size(), 1, s.pcm.sampleRate,
                          s.bitsPerSample));
  for (const BoardSetDesign& set : content.boardSets)
    add("Boards/" + set.output, EncodeBoardSet(set));
  for (const auto& [path, text] : content.boardTexts) add(path, Bytes(text));
  for (const auto& [path, text] : content.texts) add(path, Bytes(text));
  for (const auto& [path, bytes] : content.songs) add(path, bytes);
  // Paths compare byte by byte, so "Boards/" sorts before "common/". Being stable, the sort keeps
  // entries with equal paths in the order they were added.
  std::stable_sort(files.begin(), files.end(),
                   [](const DataFile& a, const DataFile& b) { return a.path < b.path; });
  return files;
}

// On failure only the error text is set and the output stays as it was; on success the output is
// replaced and the error is left alone.
bool PackArchive(const std::vector<const DataFile*>& entries, std::vector<uint8_t>& out,
                 std::string& error) {
  std::vector<ZGArchiveInput> inputs;
  for (const DataFile* f : entries)
    inputs.push_back({f->path, std::string(f->bytes.begin(), f->bytes.end())});
  std::string packed;
  if (!BuildArchive(inputs, packed)) {
    error = "the archive would be too large for the format";
    return false;
  }
  out.assign(packed.begin(), packed.end());
  return true;
}
