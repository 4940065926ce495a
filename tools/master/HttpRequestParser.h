#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP/1.0 or HTTP/1.1 request as the master server reads it off a connection.
struct HttpRequest {
  std::string method;  // "GET", "POST", "HEAD", ...
  std::string path;    // the target up to its "?"
  std::string query;   // the target after its "?"
  int minorVersion = 0;
  // Header names in lower case, values without surrounding blanks, in the order sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool keepAlive = false;
  bool expectContinue = false;

  // The first value of a header (name in lower case), or empty.
  std::string Header(std::string_view name) const;
};

struct HttpParseLimits {
  size_t maxHeaderBytes = 8 * 1024;  // request line and header lines
  size_t maxBodyBytes = 8 * 1024;
  // One path may take larger bodies (uploads), up to its own limit.
  std::string uploadPath;
  size_t maxUploadBytes = 0;
  size_t MaxBodyFor(std::string_view path) const {
    return !uploadPath.empty() && path == uploadPath && maxUploadBytes > maxBodyBytes
               ? maxUploadBytes
               : maxBodyBytes;
  }
  size_t LargestBody() const {
    return maxUploadBytes > maxBodyBytes ? maxUploadBytes : maxBodyBytes;
  }
};

enum class HttpParseStatus { kNeedMore, kComplete, kBad };

struct HttpParseResult {
  HttpParseStatus status = HttpParseStatus::kNeedMore;
  // Bytes of the input the request took (with blank lines before it); set when complete.
  size_t consumed = 0;
  // The answer's status for a bad request: 400, 413, 431, 501 or 505.
  int errorStatus = 0;
  // The header was read whole and only body bytes are missing.
  bool headerComplete = false;
};

// Reads the first request of `data`, the bytes received so far on a connection. Blank lines
// before a request are skipped (a client may end its previous request with one). Only
// bodies with a Content-Length are taken; a transfer coding is refused (501). A body over
// its limit is refused (413) with the request's header read into `request`.
HttpParseResult ParseHttpRequest(std::string_view data, const HttpParseLimits& limits,
                                 HttpRequest& request);

// The fields of an "application/x-www-form-urlencoded" text ("a=1&b=x+y"), decoded, in
// order; a field without "=" has an empty value; a bad "%" escape is kept as it stands.
std::vector<std::pair<std::string, std::string>> ParseFormFields(std::string_view text);
