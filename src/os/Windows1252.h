#pragma once
#include <string>
#include <string_view>

// The game's text is 8-bit Windows-1252. Converts UTF-8 text (as the platform's text input
// delivers it) into those bytes; characters without a Windows-1252 form and malformed
// sequences are dropped.
std::string Utf8ToWindows1252(std::string_view utf8);

// The Windows-1252 byte of a Unicode code point, or -1 when it has none.
int Windows1252FromCodePoint(char32_t codePoint);

// The Unicode code point of a Windows-1252 byte; U+FFFD for the five unassigned bytes.
char32_t CodePointOfWindows1252(unsigned char byte);
// The game's bytes as UTF-8 text (for answers that declare UTF-8).
std::string Windows1252ToUtf8(std::string_view bytes);
