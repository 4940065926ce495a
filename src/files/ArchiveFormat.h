#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/ZGFile.h"

// The ".zga" archive: magic, version byte, two zero bytes, offset of the first data block,
// entry count, then per entry a length-prefixed name, data offset and data size (all
// little-endian), then the data blocks back to back.
constexpr uint32_t kZGArchiveMagic = 0x5A474130;  // "ZGA0"
constexpr uint8_t kZGArchiveVersion = 1;
constexpr uint32_t kZGArchiveHeaderSize = 15;

struct ZGArchiveEntryInfo {
  std::string name;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Reads the directory from the start of `archive`, in file order. The directory is bounded
// by the file: a count or a name that runs past the end refuses the whole archive (false),
// an entry whose data lies outside the file is left out. False for a wrong magic.
bool ReadArchiveDirectory(ZGFile& archive, std::vector<ZGArchiveEntryInfo>& entries);
