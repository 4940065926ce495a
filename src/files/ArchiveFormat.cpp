/*
 * Parses an archive directory in one forward pass, checking each count and length against the file
 * size before using it. Sizes are widened to 64 bits and limits are formed by subtraction, so a
 * large field cannot wrap a sum past a check.
 */
#include "files/ArchiveFormat.h"

namespace {
// Name length, data offset and data size.
constexpr uint64_t kMinimumEntrySize = 12;
}  // namespace

bool ReadArchiveDirectory(ZGFile& archive, std::vector<ZGArchiveEntryInfo>& entries) {
  entries.clear();
  const int64_t fileSize = archive.GetSize();
  if (fileSize < kZGArchiveHeaderSize || !archive.Seek(kZGSeekSet, 0)) return false;
  if (archive.ReadU32() != kZGArchiveMagic) return false;
  archive.ReadU8();  // version
  archive.ReadU8();
  archive.ReadU8();
  archive.ReadU32();  // first data offset
  const uint64_t count = archive.ReadU32();
  const uint64_t size = static_cast<uint64_t>(fileSize);
  // Bounds the reserve below: a 100-byte file has room for at most (100 - 15) / 12 = 7 entries.
  if (count > (size - kZGArchiveHeaderSize) / kMinimumEntrySize) return false;

  entries.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t position = static_cast<uint64_t>(archive.Tell());
    if (position > size || size - position < kMinimumEntrySize) return false;
    const uint64_t nameLength = archive.ReadU32();
    // The entry's 12 fixed bytes are set aside first: at position 15 of 100 a name may take 73
    // bytes.
    if (nameLength > size - position - kMinimumEntrySize) return false;
    ZGArchiveEntryInfo entry;
    entry.name.resize(static_cast<size_t>(nameLength));
    if (nameLength > 0 && archive.ReadBytes(entry.name.size(), entry.name.data()) != nameLength) {
      return false;
    }
    if (const size_t nul = entry.name.find('\0'); nul != std::string::npos) entry.name.resize(nul);
    entry.offset = archive.ReadU32();
    entry.size = archive.ReadU32();
    // Skipping is harmless to the pass, because the next entry follows directly in the directory
    // whatever this one's data range says.
    if (entry.offset > size || entry.size > size - entry.offset) continue;
    entries.push_back(std::move(entry));
  }
  return true;
}
