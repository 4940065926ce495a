#pragma once
#include <cstdint>
#include <string>

// A line of a shipped text may start with a picture mark, "{capsule N}" (N a power-up's
// number, 1 to 22): a text page draws that capsule there; a plain list shows the line
// without it.
inline constexpr const char* kCapsuleMark = "{capsule ";

// Takes a valid mark (and the blanks after it) off the start of `line` and gives its
// number; 0, with the line left as it is, when the line starts with no valid mark.
int32_t TakeCapsuleMark(std::string& line);

// `text` with the marks taken off the start of every line.
std::string WithoutCapsuleMarks(const std::string& text);
