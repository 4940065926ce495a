#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "MasterStore.h"

// Escapes a text for HTML element content and attribute values.
std::string HtmlEscape(const std::string& text);
// "just now", "42 s ago", "3 min ago", "2 h ago".
std::string HowLongAgo(int64_t seconds);
// The public page: every listed room with its name, location, notes, players and when it
// last reported. Plain HTML and a little CSS, no scripts, readable on a phone.
// `more` (HTML) follows the rooms.
std::string RenderRoomPage(const std::vector<MasterRoom>& rooms, int64_t now,
                           const std::string& more = {});
