#pragma once
#include <string>
#include <vector>

// Writes ".zga" archives that ZGArchiveManager reads.

struct ZGArchiveInput {
  std::string name;  // relative path, either separator
  std::string data;  // the entry's bytes
};

// The archive's bytes, entries in the given order. False when it would not fit the
// format's 32-bit offsets.
bool BuildArchive(const std::vector<ZGArchiveInput>& entries, std::string& out);
// Builds the archive and replaces `path` with it atomically.
bool WriteArchive(const std::string& path, const std::vector<ZGArchiveInput>& entries);
// Every file below `folder`, named relative to it with "/" and in a stable order
// (folders depth first, each in listing order). False when the folder cannot be read.
bool CollectFolder(const std::string& folder, std::vector<ZGArchiveInput>& entries);
