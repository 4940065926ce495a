// Board folders outside the data folder: the earlier game's boards, "dirs.cfg" and the
// player's own board folders.
#include "game/BoardFolders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "os/Folders.h"
#include "settings/ZGSettingsManager.h"
#include "util/NoCase.h"

namespace {

constexpr char kMarker[] = "{HKLM:";
// sizeof counts the terminating null, so this comes to 6, the number of characters before the key
// path.
constexpr size_t kMarkerLength = sizeof kMarker - 1;
// A value may name another reference; this bounds the chain (and a value naming itself).
constexpr int kMaxReplacements = 32;

// A disk prefix is glued to every name as it stands, so a folder needs its separator.
std::string AsFolderPrefix(const std::string& folder) {
  // An empty name stays empty, because a lone separator would turn it into the root folder.
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + "/";
}

}  // namespace

// Works on a copy from left to right. With "{HKLM:Software\A\B\Dir}\Boards", the last backslash
// before the brace splits the reference into key path "Software\A\B" and value name "Dir"; the
// value replaces everything from brace to brace and "\Boards" stays behind it.
std::string ExpandRegistryReferences(const std::string& line, const ZGMachineStringLookup& lookup) {
  std::string text = line;
  size_t start = 0;
  int replacements = 0;
  for (;;) {
    const size_t p = text.find(kMarker, start);
    if (p == std::string::npos) return text;
    const size_t q = text.find('}', p + 1);
    if (q == std::string::npos) return text;
    const size_t b = text.rfind('\\', q);
    std::string value;
    // The backslash must lie inside the reference, after the marker. Without that test the length
    // of the key path would wrap around below zero.
    const bool found = b != std::string::npos && b >= p + kMarkerLength &&
                       lookup(text.substr(p + kMarkerLength, b - p - kMarkerLength),
                              text.substr(b + 1, q - b - 1), value);
    // Cuts the value at its first null character. When there is none, find gives npos and min
    // keeps the full size.
    value.resize(std::min(value.size(), value.find('\0')));
    if (!found || value.empty()) {
      // Steps past the opening brace of a reference that stays, or the next search would find it
      // again forever.
      start = p + 1;
      continue;
    }
    // After a replacement the search starts again where the previous one started.
    text.replace(p, q - p + 1, value);
    if (++replacements >= kMaxReplacements) return text;
  }
}

// The lookup holds a reference to the store, so the store must outlive it.
ZGMachineStringLookup MachineStringLookup(ZGSettingsManager& store) {
  return [&store](const std::string& keyPath, const std::string& name, std::string& out) {
    static const std::string kSoftware = "Software\\";
    if (!StartsWithNoCase(keyPath, kSoftware)) return false;
    const std::string rest = keyPath.substr(kSoftware.size());
    const size_t split = rest.find('\\');
    // "Software\A\B\C" opens "A" with "B\C"; a path with just one part after "Software\" is
    // refused.
    if (split == std::string::npos || split == 0) return false;
    bool found = false;
    if (store.UseLocalMachine() && store.OpenKey(rest.substr(0, split), rest.substr(split + 1)))
      found = store.GetString(name, out) == 1 && !out.empty();
    store.CloseKey();
    store.UseCurrentUser();
    return found;
  };
}

std::string EarlierGameBoardFolder(ZGSettingsManager& store) {
  std::string folder;
  if (store.UseLocalMachine() &&
      store.OpenKey("Microsoft", "Windows\\CurrentVersion\\Uninstall\\Tarnwick 2")) {
    std::string command;
    if (store.GetString("UninstallString", command) == 1) {
      // "C:\Games\T2\remove.exe" gives "C:\Games\T2\Boards\"; a command without a backslash leaves
      // the folder empty.
      const size_t slash = command.rfind('\\');
      if (slash != std::string::npos) folder = command.substr(0, slash) + "\\Boards\\";
    }
  }
  store.CloseKey();
  store.UseCurrentUser();
  return folder;
}

CVUserBoardFolders UserBoardFolders(ZGSettingsManager& store) {
  CVUserBoardFolders user;
  user.dirsConfigPath =
      PlatformUserConfigRoot() + "/" + store.Company() + "/" + store.Product() + "/dirs.cfg";
  user.boardFolder = store.GetUserDataFolder("boards");
  return user;
}

namespace {

// Adds one disk folder for every line of the "dirs.cfg" at `path`, when it can be opened.
void AddFoldersListedIn(ZGFileSystem& fileSystem, const std::string& path,
                        const ZGMachineStringLookup& lookup, const std::string& earlier) {
  // Only a regular file is read: a FIFO or device in its place is no list of folders.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  std::ifstream dirs(path, std::ios::binary);
  if (!dirs) return;
  std::string line;
  while (std::getline(dirs, line)) {
    // Files saved with CR LF line ends name the same folders.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string folder = ExpandRegistryReferences(line, lookup);
    if (!earlier.empty() && folder == earlier) continue;
    fileSystem.AddManager(std::make_unique<ZGDiskFileManager>(), AsFolderPrefix(folder));
    Trace("StartGame - Added Board Directory (%s)", folder.c_str());
  }
  Trace("StartGame - Loaded dirs.cfg");
}

}  // namespace

void AddBoardFolders(ZGFileSystem& fileSystem, ZGSettingsManager* store,
                     const std::string& dirsConfigPath, const CVUserBoardFolders* user) {
  std::string earlier;
  if (store) earlier = EarlierGameBoardFolder(*store);
  if (!earlier.empty()) {
    fileSystem.AddManager(std::make_unique<ZGDiskFileManager>(), earlier);
    Trace("StartGame - Added Tarnwick 2 board directory from UninstallString (%s)",
          earlier.c_str());
  }
  const ZGMachineStringLookup lookup =
      store ? MachineStringLookup(*store)
            : ZGMachineStringLookup(
                  [](const std::string&, const std::string&, std::string&) { return false; });
  AddFoldersListedIn(fileSystem, dirsConfigPath, lookup, earlier);
  if (!user) return;
  AddFoldersListedIn(fileSystem, user->dirsConfigPath, lookup, earlier);
  if (!user->boardFolder.empty()) {
    fileSystem.AddManager(std::make_unique<ZGDiskFileManager>(), AsFolderPrefix(user->boardFolder));
    Trace("StartGame - Added Board Directory (%s)", user->boardFolder.c_str());
  }
}
