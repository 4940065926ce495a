#pragma once
#include <string>
#include <vector>

// Disk names the way the game's data spells them, found on a case-sensitive file system.

// The path as it exists on disk: "\\" read as "/", and every part that does not exist as
// written replaced by the first entry of its folder (in listing order) that differs only
// in case. Parts that match nothing are kept as written (a file about to be created).
std::string ResolveDiskPath(const std::string& path);

struct ZGDiskEntry {
  std::string name;
  bool isFolder = false;
};

// The entries of a folder matching a wildcard pattern written as "folder/pattern" (either
// separator; no folder part means the current folder), without "." and "..", sorted by
// ListingLess. Empty when the folder does not exist.
std::vector<ZGDiskEntry> ListMatchingEntries(const std::string& folderAndPattern);
