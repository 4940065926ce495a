// corvent-pack FOLDER ARCHIVE.zga
// Packs every file below FOLDER into a ".zga" archive, named relative to the folder with
// "/" and in a stable order, so the same folder always gives the same bytes.
#include <cstdio>
#include <vector>

#include "files/ArchiveWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: corvent-pack FOLDER ARCHIVE.zga\n");
    return 2;
  }
  std::vector<ZGArchiveInput> entries;
  if (!CollectFolder(argv[1], entries)) {
    std::fprintf(stderr, "corvent-pack: cannot read the folder %s\n", argv[1]);
    return 1;
  }
  if (!WriteArchive(argv[2], entries)) {
    std::fprintf(stderr, "corvent-pack: cannot write %s (too large, or no access)\n", argv[2]);
    return 1;
  }
  std::printf("%zu files packed into %s\n", entries.size(), argv[2]);
  return 0;
}
