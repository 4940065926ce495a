/*
 * Turns a folder, or a list of named byte strings, into an archive. CollectFolder walks the tree
 * and loads the files into memory, BuildArchive lays out header, directory and data in one string,
 * and WriteArchive hands that string to WriteFileAtomically. The order of the list decides the
 * order of both the directory and the data.
 */
#include "files/ArchiveWriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "files/ArchiveFormat.h"
#include "files/AtomicFile.h"
#include "files/ByteOrder.h"
#include "files/FileNames.h"
#include "util/ReadFile.h"

namespace {

void Append32(std::string& out, uint32_t value) {
  uint8_t b[4];
  StoreLE32(b, value);
  out.append(reinterpret_cast<const char*>(b), 4);
}

// `relative` is empty or ends in "/", so names join without a separator. On failure the entries
// gathered so far stay in the list.
bool CollectInto(const std::string& folder, const std::string& relative,
                 std::vector<ZGArchiveInput>& entries) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting makes the archive the same from run to run. The folder is
  // already closed, so recursion does not pile up open handles.
  std::sort(names.begin(), names.end(), ListingLess);
  for (const std::string& name : names) {
    const std::string full = folder + "/" + name;
    struct stat st {};
    // stat follows symbolic links, so a link to a file is stored as that file, and a dangling link
    // fails the whole collection.
    if (stat(full.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (!CollectInto(full, relative + name + "/", entries)) return false;
    } else if (S_ISREG(st.st_mode)) {
      std::string bytes;
      if (!ReadWholeFile(full, bytes)) return false;
      entries.push_back({relative + name, std::move(bytes)});
    }
  }
  return true;
}

}  // namespace

bool BuildArchive(const std::vector<ZGArchiveInput>& entries, std::string& out) {
  out.clear();
  // The directory's size must be known first, because data offsets are written ahead of the data.
  // Names "a" and "bc" with 3 and 5 bytes give 15 + 13 + 14 = 42, so their data starts at 42 and
  // 45.
  uint64_t directorySize = kZGArchiveHeaderSize;
  uint64_t dataSize = 0;
  for (const ZGArchiveInput& entry : entries) {
    directorySize += 12 + entry.name.size();
    dataSize += entry.data.size();
  }
  // Checked in 64 bits before the casts below narrow the values; on refusal `out` stays empty.
  if (entries.size() > UINT32_MAX || directorySize + dataSize > UINT32_MAX) return false;

  out.reserve(static_cast<size_t>(directorySize + dataSize));
  Append32(out, kZGArchiveMagic);
  out.push_back(static_cast<char>(kZGArchiveVersion));
  out.append(2, '\0');
  Append32(out, static_cast<uint32_t>(directorySize));
  Append32(out, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(directorySize);
  for (const ZGArchiveInput& entry : entries) {
    Append32(out, static_cast<uint32_t>(entry.name.size()));
    out += entry.name;
    Append32(out, offset);
    Append32(out, static_cast<uint32_t>(entry.data.size()));
    offset += static_cast<uint32_t>(entry.data.size());
  }
  // Must run in the same order as the directory loop, or the offsets would point at other entries'
  // data.
  for (const ZGArchiveInput& entry : entries) out += entry.data;
  return true;
}

bool WriteArchive(const std::string& path, const std::vector<ZGArchiveInput>& entries) {
  std::string bytes;
  return BuildArchive(entries, bytes) && WriteFileAtomically(path, bytes);
}

bool CollectFolder(const std::string& folder, std::vector<ZGArchiveInput>& entries) {
  // "data//" becomes "data", while "/" alone is kept as the root.
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return CollectInto(root, "", entries);
}
