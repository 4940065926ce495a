#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/BoardSetFormat.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"

namespace fixtures {

// A folder under the system temp folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("corvent-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path path_;
};

// A board of the version's geometry, empty, with the given name.
inline CVBoard EmptyBoard(uint32_t version, const std::string& name = {}) {
  const CVBoardGeometry g = GeometryForVersion(version);
  CVBoard b;
  b.columns = g.columns;
  b.rows = g.rows;
  b.cells.assign(static_cast<size_t>(g.columns) * g.rows, 0);
  b.name = version >= 5 ? name : std::string();
  return b;
}

inline CVBoardSetFile SimpleSetFile(const std::string& title, uint32_t version = 7,
                                    int boards = 1) {
  CVBoardSetFile f;
  f.version = version;
  f.title = title;
  f.author = "Tester";
  f.brickList = "images\\Bricks.img";
  f.backgroundList = "images\\Back.img";
  for (int i = 0; i < boards; ++i) {
    CVBoard b = EmptyBoard(version, "Board " + std::to_string(i + 1));
    b.At(i % static_cast<int>(b.columns), 15) = 1;
    f.boards.push_back(b);
  }
  return f;
}

// The brick image names used by the test sets: 1-4 normal, 5-8 explosive, 9 indestructible,
// 10 almost indestructible, 11-13 a multi-hit run, 14 hidden, 15 zapped, 16 normal.
inline std::vector<std::string> TestBrickNames() {
  return {"red",   "green",       "blue",  "yellow", "explo", "explo",  "explo",  "explo",
          "invin", "almostinvin", "multi", "multi",  "multi", "hidden", "zapped", "grey"};
}

// A set built in memory, with the test image names, ready to play.
inline std::unique_ptr<CVBoardSet> MakeSet(const std::vector<CVBoard>& boards,
                                           const std::string& title = "Practice Yard") {
  auto set = std::make_unique<CVBoardSet>();
  set->version = 7;
  set->geometry = GeometryForVersion(7);
  set->title = title;
  set->boards = boards;
  set->filePath = "boards/test.bds";
  set->ClassifyBrickImages(TestBrickNames());
  return set;
}

}  // namespace fixtures
