#pragma once
#include <cstdint>
#include <string>

// Where the score server is: a host name or dotted address and a TCP port.
struct WorldScoreServer {
  std::string host;
  uint16_t port = 0;
  // "host:port" followed by the path, as the HTTP client takes it.
  std::string Url(const std::string& path) const;
};

// Reads the "Score Server" setting, "host" or "host:port"; without a port in it, `port`
// (the "Score Port" setting) is used. The host may hold only letters, digits, dots and
// dashes, so the setting cannot change what the request says. False when it is empty or
// not of that form.
bool ParseWorldScoreServer(const std::string& text, int32_t port, WorldScoreServer& out);
