/*
 * Builds the public room page as one string, from the fixed head through one list item for each
 * room to the caller's extra HTML. Room texts come from reports, so they pass through HtmlEscape
 * before they enter the markup, while numbers and fixed text go in directly. HowLongAgo words the
 * age of each room's last report.
 */
#include "MasterPage.h"

#include "os/Windows1252.h"

std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Room texts are Windows-1252 bytes: show the high half as the characters they are.
        if (static_cast<unsigned char>(c) >= 0x80) {
          // A numeric reference keeps the output ASCII, so these bytes cannot break the page's
          // UTF-8: byte 0x80, the euro sign, is written as code point 8364.
          out += "&#" +
                 std::to_string(
                     static_cast<uint32_t>(CodePointOfWindows1252(static_cast<unsigned char>(c)))) +
                 ";";
        } else if (static_cast<unsigned char>(c) < 32 || c == 127) {
          // Line feeds and tabs land here as well, so a room text stays on one line.
          out += ' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Divisions round down: 119 seconds is "1 min ago" and 7199 is "1 h ago". Negative ages, as after
// a clock set back, count as "just now".
std::string HowLongAgo(int64_t seconds) {
  if (seconds < 5) return "just now";
  if (seconds < 60) return std::to_string(seconds) + " s ago";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min ago";
  return std::to_string(seconds / 3600) + " h ago";
}

std::string RenderRoomPage(const std::vector<MasterRoom>& rooms, int64_t now,
                           const std::string& more) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Corvent game rooms</title>\n<style>\n"
      "body{font-family:sans-serif;margin:0;padding:1em;background:#10182a;color:#e8ecf4}\n"
      "h1{font-size:1.4em;margin:0 0 .2em}\np.lead{margin:0 0 1em;color:#9fb0cc}\n"
      "ul{list-style:none;margin:0;padding:0}\n"
      "li{background:#1c2842;border:1px solid #34507e;border-radius:6px;padding:.7em .9em;"
      "margin:0 0 .7em}\n"
      ".name{font-weight:bold;font-size:1.1em;color:#ffd66b;overflow-wrap:anywhere}\n"
      ".where{color:#9fb0cc}\n.notes{margin:.3em 0;overflow-wrap:anywhere}\n"
      ".meta{font-size:.9em;color:#b8c6de}\n"
      "</style>\n</head>\n<body>\n<h1>Corvent game rooms</h1>\n";
  page += "<p class=\"lead\">" + std::to_string(rooms.size()) +
          (rooms.size() == 1 ? " public room" : " public rooms") + " open right now.</p>\n";
  if (rooms.empty()) {
    page += "<p>No public game room has reported lately.</p>\n";
  } else {
    page += "<ul>\n";
    for (const MasterRoom& entry : rooms) {
      const ZGListedRoom& room = entry.room;
      page += "<li><div class=\"name\">" + HtmlEscape(room.name) + "</div>\n";
      // Location and notes are optional; without a text their element is left out rather than
      // shown empty.
      if (!room.location.empty()) {
        page += "<div class=\"where\">" + HtmlEscape(room.location) + "</div>\n";
      }
      if (!room.notes.empty()) {
        page += "<div class=\"notes\">" + HtmlEscape(room.notes) + "</div>\n";
      }
      page += "<div class=\"meta\">" + std::to_string(room.onlinePlayers) + " of " +
              std::to_string(room.totalPlayers) + " players online &middot; reported " +
              HowLongAgo(now - entry.lastSeen) + "</div></li>\n";
    }
    page += "</ul>\n";
  }
  // Inserted as it is, so the caller must have escaped any text within it.
  page += more;
  page += "</body>\n</html>\n";
  return page;
}
