/*
 * Sizes the vector to what is left in the stream and fills it with one read, leaving it empty on
 * failure.
 */
#include "files/ReadAllBytes.h"

#include "files/ZGFile.h"

bool ReadAllBytes(ZGFile& stream, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const int64_t size = stream.GetSize();
  const int64_t position = stream.Tell();
  if (size <= 0 || position < 0 || position >= size) return false;
  bytes.resize(static_cast<size_t>(size - position));
  if (stream.ReadBytes(bytes.size(), bytes.data()) != bytes.size()) {
    bytes.clear();
    return false;
  }
  return true;
}
