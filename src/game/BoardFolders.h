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

// Adds the earlier game's board folder and every line of "dirs.cfg" in the working folder
// as disk folders of `fileSystem`, with their trace lines.
void AddBoardFolders(ZGFileSystem& fileSystem, ZGSettingsManager* store,
                     const std::string& dirsConfigPath = "dirs.cfg");
