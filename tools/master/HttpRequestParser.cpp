/*
 * Turns the bytes buffered from a connection into one HttpRequest, or reports that more bytes are
 * needed or which error status to answer. ParseHttpRequest finds the end of the header, hands the
 * first line to ParseRequestLine, checks the header lines in turn and then waits for the counted
 * body. Nothing is remembered between calls, so after kNeedMore the next call needs the same bytes
 * again with the new ones behind them. ParseFormFields stands apart: it splits and decodes a query
 * or form body that was already read.
 */
#include "HttpRequestParser.h"

#include <cstdint>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr size_t kMaxMethodLength = 16;

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The view ends before the literal's terminating zero, so a NUL byte in the input is not found
  // here and is refused like other control characters.
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Takes digits alone, so a sign, a blank or a list such as "5, 5" fails, and `value` is left as it
// was on failure. Eighteen digits are at most 999999999999999999, which fits 64 bits, so the sum
// needs no overflow check.
bool ParseLength(std::string_view text, uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  value = n;
  return true;
}

HttpParseResult Bad(int status) {
  HttpParseResult result;
  result.status = HttpParseStatus::kBad;
  result.errorStatus = status;
  return result;
}

// "GET /path?query HTTP/1.1"; 0 when read, otherwise the error status.
int ParseRequestLine(std::string_view line, HttpRequest& request) {
  const size_t first = line.find(' ');
  if (first == std::string_view::npos) return 400;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
    return 400;
  }
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, second - first - 1);
  const std::string_view version = line.substr(second + 1);
  if (method.size() > kMaxMethodLength || !IsToken(method)) return 400;
  if (target.empty() || target.front() != '/') return 400;
  for (char c : target) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 127) return 400;
  }
  if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
      version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
    return 400;
  }
  // The form was checked first, so "HTTP/2.0" gets 505 while "HTTP/1.10", nine characters long,
  // already got 400.
  if (version[5] != '1') return 505;
  request.method = std::string(method);
  const size_t mark = target.find('?');
  request.path = std::string(target.substr(0, mark));
  request.query =
      mark == std::string_view::npos ? std::string() : std::string(target.substr(mark + 1));
  request.minorVersion = version[7] - '0';
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      // "%2B" gives 2 * 16 + 11 = 43, a plus sign, which stays one because decoded characters are
      // not looked at again.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

HttpParseResult ParseHttpRequest(std::string_view data, const HttpParseLimits& limits,
                                 HttpRequest& request) {
  size_t start = 0;
  while (start < data.size() && (data[start] == '\r' || data[start] == '\n')) ++start;
  const std::string_view rest = data.substr(start);
  const size_t headerEnd = rest.find(kHeaderEnd);
  if (headerEnd == std::string_view::npos) {
    // The limit is checked without a header end too, so a header that never ends is refused
    // instead of being waited for.
    if (rest.size() > limits.maxHeaderBytes) return Bad(431);
    return {};
  }
  if (headerEnd + kHeaderEnd.size() > limits.maxHeaderBytes) return Bad(431);

  HttpRequest parsed;
  // Keeps the last line's CRLF, so each find in the loop below succeeds. A request without header
  // lines leaves `at` equal to head.size() and skips the loop.
  const std::string_view head = rest.substr(0, headerEnd + kLineEnd.size());
  size_t lineEnd = head.find(kLineEnd);
  if (const int status = ParseRequestLine(head.substr(0, lineEnd), parsed); status != 0) {
    return Bad(status);
  }
  bool haveLength = false;
  uint64_t length = 0;
  std::string connection;
  for (size_t at = lineEnd + kLineEnd.size(); at < head.size(); at = lineEnd + kLineEnd.size()) {
    lineEnd = head.find(kLineEnd, at);
    const std::string_view line = head.substr(at, lineEnd - at);
    const size_t colon = line.find(':');
    // IsToken refuses an empty name, a blank before the colon and a continuation line that starts
    // with a blank.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Bad(400);
    const std::string_view value = Trim(line.substr(colon + 1));
    for (char c : value) {
      if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 127) return Bad(400);
    }
    std::string name = LowerText(line.substr(0, colon));
    if (name == "content-length") {
      uint64_t n = 0;
      // Repeated lengths must agree, otherwise the end of the body, and so the start of the next
      // request, would be ambiguous.
      if (!ParseLength(value, n) || (haveLength && n != length)) return Bad(400);
      haveLength = true;
      length = n;
    } else if (name == "transfer-encoding") {
      return Bad(501);
    } else if (name == "connection") {
      // Several Connection headers are joined into one list: "Keep-Alive" and "Upgrade" become
      // ",keep-alive,upgrade". The leading comma only adds an empty token, which matches neither
      // name searched for.
      connection += "," + LowerText(value);
    } else if (name == "expect") {
      if (!EqualsNoCase(value, "100-continue")) return Bad(417);
      parsed.expectContinue = true;
    }
    parsed.headers.emplace_back(std::move(name), std::string(value));
  }
  // Decided from the header alone, so an oversized body is refused without waiting for it.
  // keepAlive is still false in the request handed out here.
  if (length > limits.MaxBodyFor(parsed.path)) {
    request = std::move(parsed);
    return Bad(413);
  }

  // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes unless told to keep.
  auto hasToken = [&connection](std::string_view token) {
    size_t at = 0;
    while (at < connection.size()) {
      size_t end = connection.find(',', at);
      if (end == std::string::npos) end = connection.size();
      if (Trim(std::string_view(connection).substr(at, end - at)) == token) return true;
      at = end + 1;
    }
    return false;
  };
  parsed.keepAlive = parsed.minorVersion >= 1 ? !hasToken("close") : hasToken("keep-alive");

  const size_t bodyStart = start + headerEnd + kHeaderEnd.size();
  HttpParseResult result;
  result.headerComplete = true;
  // bodyStart is at most data.size(), so the subtraction cannot wrap. The header is handed out
  // already, which lets the caller see expectContinue before the body has come; consumed stays 0.
  if (data.size() - bodyStart < length) {
    request = std::move(parsed);
    return result;
  }
  parsed.body = std::string(data.substr(bodyStart, length));
  request = std::move(parsed);
  result.status = HttpParseStatus::kComplete;
  result.consumed = bodyStart + length;
  return result;
}

std::vector<std::pair<std::string, std::string>> ParseFormFields(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t at = 0;
  while (at <= text.size() && !text.empty()) {
    // Splitting comes before decoding, so "q=a%26b" stays one field with the value "a&b". After a
    // closing "&", `at` equals the text's size and gives an empty field, which is skipped.
    size_t end = text.find('&', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view field = text.substr(at, end - at);
    if (!field.empty()) {
      const size_t equals = field.find('=');
      if (equals == std::string_view::npos) {
        fields.emplace_back(FormDecode(field), std::string());
      } else {
        fields.emplace_back(FormDecode(field.substr(0, equals)),
                            FormDecode(field.substr(equals + 1)));
      }
    }
    at = end + 1;
  }
  return fields;
}
