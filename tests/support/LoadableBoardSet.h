#pragma once
// A one-board set file that the board-set loader accepts, written with the two image lists
// it names (their content is never read while loading).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gameplay/BoardSetFormat.h"

inline void WriteLoadableBoardSet(const std::filesystem::path& folder, const std::string& file,
                                  const std::string& title) {
  CVBoardSetFile set;
  set.version = 5;
  set.title = title;
  set.brickList = "Bricks16.img";
  set.backgroundList = "Backgrounds.img";
  const CVBoardGeometry g = GeometryForVersion(5);
  CVBoard board;
  board.columns = g.columns;
  board.rows = g.rows;
  board.cells.assign(static_cast<size_t>(g.columns) * g.rows, 0);
  board.cells[15] = 1;
  set.boards.push_back(board);
  const std::vector<uint8_t> bytes = WriteBoardSetFile(set);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::ofstream(folder / "Bricks16.img") << "x";
  std::ofstream(folder / "Backgrounds.img") << "x";
}
