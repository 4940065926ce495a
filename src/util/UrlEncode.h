#pragma once
#include <string>

// Percent-encodes every byte that is not an ASCII letter or digit; a blank becomes "+" when
// plusForSpace is set.
std::string UrlEncode(const std::string& text, bool plusForSpace);
