// corvent-data: writes the game's data folder (and, on request, a contact sheet of every
// picture and font) from the sources in data/.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "BoardPatterns.h"
#include "Generator.h"
#include "IconPictures.h"
#include "Png.h"

namespace {
// Only prints; the callers return exit code 2 for a wrong command line.
void Usage() {
  std::fprintf(stderr,
               "usage: corvent-data [--source DIR] [--out DIR] [--sheet OUT.png]\n"
               "  --source DIR   the data sources (default: data)\n"
               "  --out DIR      the data folder to write\n"
               "  --sheet FILE   also write a contact sheet of the whole look as a PNG\n"
               "       corvent-data --write-boards DIR\n"
               "  writes the board sets drawn by pattern into DIR (data/boards)\n"
               "       corvent-data --icons DIR [--icon-name NAME]\n"
               "  writes the program's icon into DIR/hicolor (NAME.png in every size and\n"
               "  NAME.svg; NAME is corvent unless given)\n"
               "       corvent-data --window-icon FILE\n"
               "  writes the C++ source that compiles the icon into the game's window\n");
}
}  // namespace

// Exit codes are 0 for success, 1 for failed work and 2 for wrong arguments. The three special
// modes come first and return, so they never load the data sources.
int main(int argc, char** argv) {
  // A wrong argument count does not match here and falls through to the option loop, which does
  // not know the word and prints the usage.
  if (argc == 3 && std::strcmp(argv[1], "--write-boards") == 0) {
    std::string error;
    if (WritePatternBoardSets(argv[2], error)) return 0;
    std::fprintf(stderr, "corvent-data: %s\n", error.c_str());
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--window-icon") == 0) {
    std::string error;
    if (WriteWindowIconSource(argv[2], error)) return 0;
    std::fprintf(stderr, "corvent-data: %s\n", error.c_str());
    return 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--icons") == 0) {
    std::string name = "corvent", error;
    // The name is a file name in the theme's folders, never a path.
    if (argc == 5 && std::strcmp(argv[3], "--icon-name") == 0 && argv[4][0] != '\0' &&
        argv[4][0] != '.' && !std::strchr(argv[4], '/')) {
      name = argv[4];
    } else if (argc != 3) {
      // A refused name lands here too, since argc is then 5 and not 3: the run ends instead of
      // quietly using the default name.
      Usage();
      return 2;
    }
    if (WriteIcons(argv[2], name, error)) return 0;
    std::fprintf(stderr, "corvent-data: %s\n", error.c_str());
    return 1;
  }
  std::string source = "data", out, sheet;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option needs a value after it, so one at the very end prints the usage. The value is
    // consumed by the increment, and a repeated option keeps its last value.
    if ((a == "--source" || a == "--out" || a == "--sheet") && i + 1 < argc) {
      (a == "--source" ? source : a == "--out" ? out : sheet) = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }
  if (out.empty() && sheet.empty()) {
    Usage();
    return 2;
  }
  std::vector<std::string> errors;
  // Problems are gathered in errors rather than ending the run, so one run can report several.
  GameContent content = BuildContent(source, errors);
  // The sheet is written before the errors are judged, so it can exist even when the run ends with
  // code 1.
  if (!sheet.empty() && !content.fonts.empty()) {
    const std::vector<uint8_t> png = EncodePng(MakeContactSheet(content));
    std::ofstream file(sheet, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !file.flush()) errors.push_back("cannot write the contact sheet " + sheet);
  }
  std::vector<DataFile> files;
  if (!out.empty()) files = EncodeContent(content, errors);
  for (const std::string& e : errors) std::fprintf(stderr, "corvent-data: %s\n", e.c_str());
  // The data folder is written only after building, sheet and encoding have all gone without an
  // error, so a failed build does not touch the existing folder.
  if (!errors.empty()) return 1;
  if (!out.empty()) {
    std::string error;
    if (!WriteDataFolder(files, out, error)) {
      std::fprintf(stderr, "corvent-data: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
