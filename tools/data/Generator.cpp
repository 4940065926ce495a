/*
 * Builds the game's data folder in two stages. BuildContent fills one GameContent in memory,
 * partly drawn by the picture makers and partly read from the sources folder, and lists problems
 * in errors instead of stopping. WriteDataFolder takes files that are already encoded, clears an
 * earlier output, then writes the loose files, the archives and finally a marker. That marker is
 * what lets a later run empty the same folder again.
 */
#include "Generator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Backgrounds.h"
#include "EditorPictures.h"
#include "FireEmbers.h"
#include "FontRaster.h"
#include "GuiPictures.h"
#include "LobbyPictures.h"
#include "MenuPictures.h"
#include "NetGamePictures.h"
#include "ReplayPictures.h"
#include "ScorePictures.h"
#include "Sprites.h"
#include "StdGamePictures.h"
#include "Texts.h"
#include "util/ReadFile.h"

namespace fs = std::filesystem;

namespace {

// Directory iteration has no defined order, so the sort keeps the result the same from run to run.
// A folder that cannot be opened gives an empty list, not an exception. The extension must match
// exactly, including its case.
std::vector<fs::path> SortedFiles(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ext) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

GameContent BuildContent(const std::string& sourceDir, std::vector<std::string>& errors) {
  GameContent content;
  // The fonts come first because the picture makers further down draw their labels with
  // content.fonts.
  content.fonts = MakeFonts();
  if (content.fonts.empty())
    errors.push_back("the DejaVu fonts could not be read from " + DejaVuFolder());

  const std::string img = "common/images/";
  content.imageLists[img + "Paddle.img"] = MakePaddleList();
  content.imageLists[img + "PowerUps.img"] = MakePowerUpList();
  content.imageLists[img + "FireExplosion.img"] = MakeExplosionList(false);
  content.imageLists[img + "IceExplosion.img"] = MakeExplosionList(true);
  content.imageLists[img + "Bricks30.img"] = MakeBrickList(30, 15);
  content.imageLists[img + "Bricks16.img"] = MakeBrickList(16, 16);
  content.imageLists[img + "Backgrounds.img"] = MakeBackgroundList();

  content.sounds = MakeSounds();

  const fs::path boards = fs::path(sourceDir) / "boards";
  // File name order becomes the order of content.boardSets.
  for (const fs::path& file : SortedFiles(boards, ".set")) {
    std::string text, error;
    BoardSetDesign set;
    // A failed read skips the parser and leaves error empty, so the message falls back to "cannot
    // be read"; otherwise the parser's own text is shown.
    if (!ReadWholeFile(file, text) || !ParseBoardSetText(text, set, error)) {
      errors.push_back(file.filename().string() + ": " +
                       (error.empty() ? "cannot be read" : error));
      continue;
    }
    // Faults found here are only reported: the set is still added below, unlike one that does not
    // parse.
    for (const std::string& fault : ValidateBoardSet(set, kBackgroundCount))
      errors.push_back(file.filename().string() + ": " + fault);
    // The description is looked up beside the .set files but stored under "Boards/", with its line
    // ends converted.
    if (!set.description.empty()) {
      std::string desc;
      if (!ReadWholeFile(boards / set.description, desc))
        errors.push_back(file.filename().string() + ": description " + set.description +
                         " is missing");
      else
        content.boardTexts["Boards/" + set.description] = ToCrLf(desc);
    }
    // The move has to come last, since set.description is used above.
    content.boardSets.push_back(std::move(set));
  }
  // This also catches a missing boards folder, for which SortedFiles returns an empty list.
  if (content.boardSets.empty()) errors.push_back("no board sets in " + boards.string());

  for (const fs::path& file : SortedFiles(fs::path(sourceDir) / "help", ".help")) {
    std::string text;
    if (ReadWholeFile(file, text)) content.texts[file.filename().string()] = ToCrLf(text);
  }
  // These two are required, so a failed read is an error; a help page that cannot be read is just
  // left out.
  for (const char* name : {"NotInstalled.txt", "config.cfg"}) {
    std::string text;
    if (!ReadWholeFile(fs::path(sourceDir) / name, text))
      errors.push_back(std::string(name) + " is missing from " + sourceDir);
    else
      content.texts[name] = ToCrLf(text);
  }
  // The GUI framework's shared definitions ("data/gui/*.ent") and their pictures.
  for (const fs::path& file : SortedFiles(fs::path(sourceDir) / "gui", ".ent")) {
    std::string text;
    if (ReadWholeFile(file, text))
      content.texts["common/gui/" + file.filename().string()] = ToCrLf(text);
  }
  // This assigns the whole map, so it must run before the calls that add to it; anything put in
  // earlier would be lost.
  content.guiPictures = MakeGuiPictures(content.fonts);
  AddNetGamePictures(content.fonts, content.guiPictures);
  // A menu picture replaces an earlier one with the same path.
  for (auto& [path, picture] : MakeMenuPictures()) content.guiPictures[path] = std::move(picture);
  content.heatPictures["common/gui/MenuEmbers.bmp"] = MakeFireEmbers(640, 108);
  AddScorePictures(content);  // the high-score screen and the text pages
  AddLobbyPictures(content);
  AddRoomFinderPictures(content.guiPictures, content.fonts);
  AddStandardGamePictures(content.fonts, content.guiPictures, content.imageLists);
  AddReplayPictures(content);  // the high-score table's "Watch" button
  AddEditorPictures(content);
  content.songs = MakeSongs();
  return content;
}

bool WriteDataFolder(const std::vector<DataFile>& files, const std::string& outDir,
                     std::string& error) {
  std::error_code ec;
  const fs::path out(outDir);
  const fs::path marker = out / ".corvent-data";
  // An existing folder is accepted if it is empty or holds the marker; anything else is left
  // untouched and reported.
  if (fs::exists(out, ec)) {
    bool empty = fs::is_empty(out, ec);
    if (!empty && !fs::exists(marker, ec)) {
      error = outDir + " is not empty and was not written by corvent-data; not touching it";
      return false;
    }
    // The old marker goes too, so a run that fails later leaves a folder without one, and the next
    // run refuses it if it is not empty.
    for (const auto& e : fs::directory_iterator(out, ec)) fs::remove_all(e.path(), ec);
  }
  fs::create_directories(out, ec);

  // These hold pointers into files, which must stay unchanged until the archives are packed. The
  // map also makes archives come out in name order.
  std::map<std::string, std::vector<const DataFile*>> archives;
  std::vector<const DataFile*> loose;
  for (const DataFile& f : files) (f.archive.empty() ? loose : archives[f.archive]).push_back(&f);
  auto writeBytes = [&](const fs::path& p, const std::vector<uint8_t>& bytes) {
    // Paths may contain subfolders, so the parent is created for each file.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream o(p, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(o);
  };
  for (const DataFile* f : loose)
    if (!writeBytes(out / f->path, f->bytes)) {
      error = "cannot write " + (out / f->path).string();
      return false;
    }
  for (const auto& [name, entries] : archives) {
    std::vector<uint8_t> packed;
    if (!PackArchive(entries, packed, error)) return false;
    if (!writeBytes(out / name, packed)) {
      error = "cannot write " + (out / name).string();
      return false;
    }
  }
  // Written last: a folder with the marker is complete.
  std::ofstream(marker, std::ios::trunc) << "written by corvent-data\n";
  return true;
}
