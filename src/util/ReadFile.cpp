#include "util/ReadFile.h"

#include <fstream>
#include <system_error>

namespace {

template <typename Buffer>
bool ReadInto(const std::filesystem::path& path, Buffer& out) {
  out.clear();
  // Only regular files: a folder opens as a stream on Linux and reads as empty, and a FIFO
  // or a device could block or never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    out.insert(out.end(), chunk, chunk + in.gcount());
  if (in.bad()) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  return ReadInto(path, text);
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  return ReadInto(path, bytes);
}
