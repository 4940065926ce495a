#pragma once
#include <string>

// The per-user application-data folder: $XDG_DATA_HOME, else ~/.local/share. No trailing slash.
std::string PlatformUserDataRoot();
// The all-users application-data folder. Defaults to the per-user root, since a Linux
// desktop has no writable shared data folder; $CORVENT_COMMON_DATA_HOME overrides it.
std::string PlatformCommonDataRoot();
// The per-user configuration folder: $XDG_CONFIG_HOME, else ~/.config. No trailing slash.
std::string PlatformUserConfigRoot();
// Creates `path` and every missing parent (mode 0700). An existing folder counts as success.
bool CreateFolderPath(const std::string& path);
// True when users other than the player can put files into `folder`: it is writable by
// its group or by everyone, belongs to another user (root's own folders, writable only by
// root, are not), or lies in $CORVENT_COMMON_DATA_HOME.
// A symbolic link there may have been planted by another user.
bool IsSharedFolder(const std::string& folder);
