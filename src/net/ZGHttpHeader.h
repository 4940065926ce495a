#pragma once
#include <cstdint>
#include <string>

// What the header of an HTTP answer says about the body that follows.
struct ZGHttpHeaderInfo {
  int statusCode = 0;
  // -1 when the answer gives no "Content-Length" (the body then ends with the connection).
  int64_t contentLength = -1;
};

// Parses an answer header (the status line and the header lines, without the blank line).
// Strict: the status line must be "HTTP/<digit>.<digit> <three digits>" followed by a blank
// or nothing; a "Content-Length" must be plain decimal digits (at most 15) and, when given
// more than once, the same each time; every other line must hold a colon. Lines end with
// CR LF or LF. False leaves `info` unchanged.
bool ParseHttpHeader(const std::string& header, ZGHttpHeaderInfo& info);
