#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Breaks text into lines no wider than `width` pixels, at blanks where it can (a word
// wider than a line is broken where it must). Lines end in "\r\n"; the text's own line
// ends ("\r\n" or "\n") are kept, so blank lines stay. A width of 0 or less only
// normalises the line ends.
std::string WrapText(const std::string& text, int32_t width,
                     const std::function<int32_t(const std::string&)>& measure);
