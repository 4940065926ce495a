/*
 * Finds the folder that holds the game's data, makes it the working folder and checks the archives
 * in it. A folder given by "--data" is the sole one tried; without it the candidates are derived
 * from the executable's path. EnterAndCheckDataFolder runs the whole chain and turns each failure
 * into sentences for the player.
 */
#include "game/DataFolder.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/ArchiveCheck.h"

namespace fs = std::filesystem;

namespace {

// The test for an empty path matters: "" / "config.cfg" would look in the working folder. With an
// error_code a file system error counts as no data instead of throwing.
bool HoldsData(const fs::path& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(dir / "config.cfg", ec);
}

std::string ExecutablePath(const char* argv0) {
  char buffer[4096];
  // readlink writes no closing zero, so the text is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  return argv0 ? argv0 : "";
}

}  // namespace

std::string FindDataFolder(const std::string& explicitDir, const std::string& executablePath) {
  // No fallback here: a given folder without config.cfg yields an empty result, not one of the
  // candidates.
  if (!explicitDir.empty()) return HoldsData(explicitDir) ? explicitDir : std::string();
  for (const std::string& candidate : DataFolderCandidates(executablePath))
    if (HoldsData(candidate)) return candidate;
  return "";
}

std::vector<std::string> DataFolderCandidates(const std::string& executablePath) {
  std::error_code ec;
  // A relative path is resolved against the working folder, so the result depends on being called
  // before that changes. For /opt/x/bin/corvent the candidates are /opt/x/bin/data and
  // /opt/x/share/corvent.
  const fs::path exe = fs::absolute(executablePath, ec);
  const fs::path bin = exe.parent_path();
  return {(bin / "data").lexically_normal().string(),
          (bin.parent_path() / "share" / "corvent").lexically_normal().string()};
}

std::string DataFolderArgument(int argc, char** argv) {
  // The first "--data" wins; one that ends the line has no value and is passed over.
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

namespace {

struct ExpectedArchive {
  const char* name;
  bool needed;  // without it nothing can be played
};
constexpr ExpectedArchive kArchives[] = {
    {"common.zga", true}, {"boards.zga", true}, {"help.zga", false}};

}  // namespace

ZGDataFolderCheck CheckDataFolder(const std::string& folder) {
  ZGDataFolderCheck check;
  check.folder = folder;
  for (const ExpectedArchive& archive : kArchives) {
    std::string problem;
    if (CheckArchiveFile((fs::path(folder) / archive.name).string(), problem)) continue;
    check.problems.push_back("in the data folder " + folder + ", " + archive.name + " " + problem);
    // A bad help.zga adds a problem but leaves the game playable.
    if (archive.needed) check.playable = false;
  }
  return check;
}

ZGDataFolderCheck EnterAndCheckDataFolder(int argc, char** argv, int& exitCode) {
  exitCode = 0;
  const std::string given = DataFolderArgument(argc, argv);
  std::error_code ec;
  ZGDataFolderCheck check;
  // Exit code 2 is set in this branch alone; the later failures keep 0 and clear `playable`.
  if (!given.empty() && !fs::is_directory(given, ec)) {
    check.playable = false;
    const bool exists = fs::exists(given, ec);
    check.problems.push_back("the data folder " + given + " given by --data " +
                             (exists ? "is not a folder" : "does not exist"));
    exitCode = 2;
    return check;
  }
  std::string entered;
  if (EnterDataFolder(argc, argv, &entered)) {
    // The folder is now the working folder; named in full so that the player can find it.
    const fs::path here = fs::current_path(ec);
    return CheckDataFolder(ec ? entered : here.string());
  }
  check.playable = false;
  if (!given.empty()) {
    check.problems.push_back("the data folder " + given + " holds no config.cfg");
  } else {
    std::string searched;
    for (const std::string& candidate :
         DataFolderCandidates(ExecutablePath(argc > 0 ? argv[0] : nullptr)))
      searched += (searched.empty() ? "" : ", ") + candidate;
    check.problems.push_back("no data folder found (looked for config.cfg in " + searched + ")");
  }
  return check;
}
