// The master server's room list as the room chooser reads it; whatever is read must be
// written back and read again to the same rooms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/ZGRoomList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const ZGRoomListResult first = ParseRoomList(body);
  if (!first.rooms.empty()) {
    const ZGRoomListResult again = ParseRoomList(FormatRoomList(first.rooms));
    if (!again.message.empty() || again.rooms.size() != first.rooms.size()) __builtin_trap();
    for (size_t i = 0; i < again.rooms.size(); ++i) {
      if (!(again.rooms[i].guid == first.rooms[i].guid) ||
          again.rooms[i].port != first.rooms[i].port) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
