// The HTTP client's answer header: the status line and the header lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/ZGHttpHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string header(reinterpret_cast<const char*>(data), size);
  ZGHttpHeaderInfo info;
  if (ParseHttpHeader(header, info)) {
    if (info.statusCode < 100 || info.statusCode > 999) __builtin_trap();
    if (info.contentLength < -1) __builtin_trap();
  }
  return 0;
}
