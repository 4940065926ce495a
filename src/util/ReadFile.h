#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Why a file of this mode is not read: "it is a FIFO, not a file" and the like.
std::string NotAFileProblem(unsigned mode);

// What reading a whole file came to.
enum class ZGReadStatus {
  kRead,        // the whole file is in the buffer
  kMissing,     // nothing at the path
  kNotRegular,  // a folder, FIFO, device or socket
  kSharedLink,  // a symbolic link in a folder other users can write: not followed
  kTooLarge,    // more bytes than the caller's format can hold; none were read
  kFailed,      // it cannot be opened (permissions) or a read failed
};

// The whole of a regular file, read in binary, at most `maxBytes` of it. The file is opened
// without blocking and looked at before anything is read, so a FIFO or a device put in its
// place is refused at once, and a file larger than `maxBytes` is never read whole. A
// symbolic link is followed, except in a folder other users can write (IsSharedFolder),
// where another user may have planted it. The buffer is empty unless kRead; `problem`,
// when given, receives a short reason ("it is a FIFO, not a file").
ZGReadStatus ReadRegularFile(const std::filesystem::path& path, std::string& text, size_t maxBytes,
                             std::string* problem = nullptr);
ZGReadStatus ReadRegularFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                             size_t maxBytes, std::string* problem = nullptr);

// ReadRegularFile with a cap of 1 GB (for files whose format sets no smaller one): true
// when it read the file.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
