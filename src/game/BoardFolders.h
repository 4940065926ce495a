#pragma once
#include <functional>
#include <string>

class ZGFileSystem;
class ZGSettingsManager;

// Reads one string value under the local-machine root: key path and value name. False when
// the value is missing, empty or not a string.
using ZGMachineStringLookup =
    std::function<bool(const std::string& keyPath, const std::string& name, std::string& out)>;

// Replaces every "{HKLM:<key path>\<value name>}" in `line` by the value the lookup gives.
// References the lookup cannot resolve stay as they are. A value that itself holds a
// reference is expanded again, at most a bounded number of times per line.
std::string ExpandRegistryReferences(const std::string& line, const ZGMachineStringLookup& lookup);

// The lookup over a settings store: the key path must lie under "Software\" (the store
// keeps nothing else); the store is switched back to the current-user root afterwards.
ZGMachineStringLookup MachineStringLookup(ZGSettingsManager& store);

// The board folder of the earlier game, from its uninstall entry under the local-machine
// root: the uninstall command's folder followed by "\Boards\"; empty when there is none.
std::string EarlierGameBoardFolder(ZGSettingsManager& store);

// The player's own board folders, searched after the shipped sets: a "dirs.cfg" beside the
// settings ($XDG_CONFIG_HOME/<company>/<product>/dirs.cfg) and the board folder
// $XDG_DATA_HOME/<company>/<product>/boards/, made when missing.
struct CVUserBoardFolders {
  std::string dirsConfigPath;
  std::string boardFolder;
};
CVUserBoardFolders UserBoardFolders(ZGSettingsManager& store);

// Adds the earlier game's board folder, every line of "dirs.cfg" in the working folder (the
// data folder) and, with `user`, every line of the player's "dirs.cfg" and the player's board
// folder as disk folders of `fileSystem`, in that order, with their trace lines.
void AddBoardFolders(ZGFileSystem& fileSystem, ZGSettingsManager* store,
                     const std::string& dirsConfigPath = "dirs.cfg",
                     const CVUserBoardFolders* user = nullptr);
