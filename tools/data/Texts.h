#pragma once
#include <map>
#include <string>
#include <vector>

struct DataFile;

// Text files of the game end their lines with CR LF, and their last line too (the list box
// drops a last line without one).
std::string ToCrLf(const std::string& text);

// Tracker songs, by loose path ("music/...").
std::map<std::string, std::vector<uint8_t>> MakeSongs();

// Packs the entries of one archive into the archive format.
bool PackArchive(const std::vector<const DataFile*>& entries, std::vector<uint8_t>& out,
                 std::string& error);
