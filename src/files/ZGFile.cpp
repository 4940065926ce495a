#include "files/ZGFile.h"

#include "files/ByteOrder.h"

// Identifiers are kept in their Windows memory layout: the 32-bit and the two 16-bit
// fields little-endian, then the eight bytes as they are.
ZG16Bytes GuidToBytes(const ZGGuid& guid) {
  ZG16Bytes out;
  StoreLE32(out.bytes, guid.data1);
  StoreLE16(out.bytes + 4, guid.data2);
  StoreLE16(out.bytes + 6, guid.data3);
  std::memcpy(out.bytes + 8, guid.data4, 8);
  return out;
}

ZGGuid BytesToGuid(const ZG16Bytes& bytes) {
  ZGGuid guid;
  guid.data1 = LoadLE32(bytes.bytes);
  guid.data2 = LoadLE16(bytes.bytes + 4);
  guid.data3 = LoadLE16(bytes.bytes + 6);
  std::memcpy(guid.data4, bytes.bytes + 8, 8);
  return guid;
}
