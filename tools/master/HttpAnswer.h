#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An answer of the master's HTTP server. The body is shared, so one list text can be sent
// to many connections at once without a copy for each.
struct HttpAnswer {
  int status = 200;
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<const std::string> body;

  void SetText(std::string text, std::string type = "text/plain");
  size_t BodySize() const { return body ? body->size() : 0; }
};

// "Not Found" for 404 and so on; "Unknown" for a code it does not know.
const char* HttpReason(int status);
// The status line and header lines with the blank line after them.
std::string FormatAnswerHead(const HttpAnswer& answer, bool keepAlive);
// A plain-text answer for a refused request (400, 404, 413, ...).
HttpAnswer ErrorAnswer(int status);
