/*
 * Builds the result one byte at a time, so a UTF-8 character of several bytes becomes several
 * escapes.
 */
#include "util/UrlEncode.h"

std::string UrlEncode(const std::string& text, bool plusForSpace) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 32);
  for (const char c : text) {
    // Unsigned, so that 0xE9 gives the kHex indexes 14 and 9 and never a negative one.
    const auto byte = static_cast<unsigned char>(c);
    const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= 'A' && byte <= 'Z');
    if (alnum) {
      out.push_back(c);
    } else if (byte == ' ' && plusForSpace) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}
