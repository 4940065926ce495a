/*
 * Builds plain-text error answers and writes the head that goes out before an answer's body. The
 * head takes its Content-Length from the body, so the body must be set before FormatAnswerHead is
 * called. Error answers use the reason phrase of their status as their text.
 */
#include "HttpAnswer.h"

// Puts a new string in place of the old one and never alters it, so copies of this answer made
// earlier keep their text.
void HttpAnswer::SetText(std::string text, std::string type) {
  body = std::make_shared<const std::string>(std::move(text));
  contentType = std::move(type);
}

const char* HttpReason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 417:
      return "Expectation Failed";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown";
  }
}

std::string FormatAnswerHead(const HttpAnswer& answer, bool keepAlive) {
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + HttpReason(answer.status) +
                     "\r\nContent-Type: " + answer.contentType +
                     "\r\nContent-Length: " + std::to_string(answer.BodySize()) + "\r\n";
  for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
  // Both forms carry the blank line that ends the head, so this line has to stay last.
  head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

HttpAnswer ErrorAnswer(int status) {
  HttpAnswer answer;
  answer.status = status;
  answer.SetText(std::string(HttpReason(status)) + "\n");
  return answer;
}
