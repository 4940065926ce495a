// The master server's request reader: whatever a peer sends on a connection, read as a
// stream of pipelined requests, and the form fields of each body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HttpRequestParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  HttpParseLimits limits;
  limits.maxHeaderBytes = 2048;
  limits.maxBodyBytes = 1024;
  while (!rest.empty()) {
    HttpRequest request;
    const HttpParseResult result = ParseHttpRequest(rest, limits, request);
    if (result.status != HttpParseStatus::kComplete) {
      if (result.status == HttpParseStatus::kBad &&
          (result.errorStatus < 400 || result.errorStatus > 599)) {
        __builtin_trap();
      }
      break;
    }
    if (result.consumed == 0 || result.consumed > rest.size()) __builtin_trap();
    if (request.body.size() > limits.maxBodyBytes || request.path.empty()) __builtin_trap();
    ParseFormFields(request.body);
    ParseFormFields(request.query);
    rest.remove_prefix(result.consumed);
  }
  return 0;
}
