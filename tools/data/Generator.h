#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Assets.h"
#include "BoardText.h"
#include "Fonts.h"
#include "Sounds.h"

// Everything the game ships, drawn and composed in memory before any file is written.
struct GameContent {
  std::vector<FontAsset> fonts;
  std::map<std::string, ImageList> imageLists;  // archive path -> list
  std::vector<NamedSound> sounds;
  std::vector<BoardSetDesign> boardSets;
  std::map<std::string, std::string> boardTexts;       // description files, by archive path
  std::map<std::string, std::string> texts;            // help pages and other text, by path
  std::map<std::string, std::vector<uint8_t>> songs;   // loose song files, by path
  std::map<std::string, Canvas> guiPictures;           // the GUI framework's pictures
  std::map<std::string, PalettePicture> heatPictures;  // 8-bit pictures read as numbers
};

// One file of the data folder: loose on disk (archive empty) or an entry of an archive.
struct DataFile {
  std::string archive;
  std::string path;
  std::vector<uint8_t> bytes;
};

// Builds the content from the sources folder (data/ of the checkout). Problems with the
// sources (a board that does not parse or validate, a missing font) go to `errors`.
GameContent BuildContent(const std::string& sourceDir, std::vector<std::string>& errors);

// Turns the content into files through the game's own writers.
std::vector<DataFile> EncodeContent(const GameContent& content, std::vector<std::string>& errors);

// Writes the files into `outDir`, packing archive entries into their archives. The folder
// is emptied first when it holds an earlier output (it carries a marker file).
bool WriteDataFolder(const std::vector<DataFile>& files, const std::string& outDir,
                     std::string& error);

// The contact sheet: every font, brick, capsule, paddle frame and background on one page.
Canvas MakeContactSheet(const GameContent& content);
