#include "game/DataFolder.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(dir / "config.cfg", ec);
}

std::string ExecutablePath(const char* argv0) {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  return argv0 ? argv0 : "";
}

}  // namespace

std::string FindDataFolder(const std::string& explicitDir, const std::string& executablePath) {
  if (!explicitDir.empty()) return HoldsData(explicitDir) ? explicitDir : std::string();
  std::error_code ec;
  fs::path exe = fs::absolute(executablePath, ec);
  fs::path bin = exe.parent_path();
  for (const fs::path& candidate : {bin / "data", bin.parent_path() / "share" / "corvent"})
    if (HoldsData(candidate)) return candidate.lexically_normal().string();
  return "";
}

std::string DataFolderArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--data") == 0) return argv[i + 1];
  return "";
}

bool EnterDataFolder(int argc, char** argv, std::string* chosen) {
  std::string dir =
      FindDataFolder(DataFolderArgument(argc, argv), ExecutablePath(argc > 0 ? argv[0] : nullptr));
  if (dir.empty()) return false;
  std::error_code ec;
  fs::current_path(dir, ec);
  if (ec) return false;
  if (chosen) *chosen = dir;
  return true;
}
