/*
 * Splits a server setting into host and port, checks both, and joins them again for a request.
 */
#include "net/WorldScoreServer.h"

namespace {

constexpr size_t kMaxHostLength = 253;

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

bool ReadPort(const std::string& digits, int32_t& port) {
  // Five digits keep the value at 99999 or less, so it cannot overflow; the caller checks the
  // range.
  if (digits.empty() || digits.size() > 5) return false;
  int32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  port = value;
  return true;
}

}  // namespace

std::string WorldScoreServer::Url(const std::string& path) const {
  return host + ":" + std::to_string(port) + path;
}

bool ParseWorldScoreServer(const std::string& text, int32_t port, WorldScoreServer& out) {
  std::string host = text;
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    // A second colon lands in the port text and fails there: "a:1:2" leaves "1:2".
    if (!ReadPort(text.substr(colon + 1), port)) return false;
  }
  if (host.empty() || host.size() > kMaxHostLength || port < 1 || port > 65535) return false;
  for (char c : host) {
    if (!IsHostCharacter(c)) return false;
  }
  out.host = host;
  out.port = static_cast<uint16_t>(port);
  return true;
}
