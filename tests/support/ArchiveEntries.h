#pragma once
// Takes entries out of a ".zga" archive on disk, as a player or packager who left some files
// out would have it.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/ArchiveFormat.h"
#include "files/ArchiveWriter.h"
#include "files/ZGBuffer.h"
#include "util/ReadFile.h"

// Rewrites `archive` without the entries `leaveOut` picks; with `folder`, those entries are
// written there under their base names. False when the archive cannot be read or rewritten,
// or when no entry was picked.
inline bool TakeOutOfArchive(const std::filesystem::path& archive,
                             const std::function<bool(const std::string& name)>& leaveOut,
                             const std::filesystem::path& folder = {}) {
  std::string bytes;
  if (!ReadWholeFile(archive, bytes)) return false;
  ZGBuffer buffer;
  if (!buffer.Allocate(bytes.size(), 0)) return false;
  std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
  std::vector<ZGArchiveEntryInfo> directory;
  if (!ReadArchiveDirectory(buffer, directory)) return false;
  std::vector<ZGArchiveInput> kept;
  if (!folder.empty()) std::filesystem::create_directories(folder);
  for (const ZGArchiveEntryInfo& e : directory) {
    std::string data = bytes.substr(e.offset, e.size);
    if (!leaveOut(e.name)) {
      kept.push_back({e.name, std::move(data)});
    } else if (!folder.empty()) {
      std::ofstream(folder / std::filesystem::path(e.name).filename(), std::ios::binary) << data;
    }
  }
  return kept.size() < directory.size() && WriteArchive(archive.string(), kept);
}
