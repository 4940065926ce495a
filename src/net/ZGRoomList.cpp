/*
 * Converts the master server's room list between text and structures. Parsing takes the status
 * line apart at its first two commas, then gives each announced row to a reader that walks its
 * columns from left to right. The first row that does not fit ends the parse, and the rows before
 * it are kept. Formatting cleans, clamps and pads the fields so that the columns stay where the
 * reader looks for them.
 */
#include "net/ZGRoomList.h"

#include <cstdio>
#include <string_view>

namespace {

class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}
  bool Take(size_t count, std::string_view& out) {
    // at_ never passes the end of the line, so this subtraction cannot wrap around.
    if (line_.size() - at_ < count) return false;
    out = line_.substr(at_, count);
    at_ += count;
    return true;
  }
  // `digits` decimal digits (leading blanks allowed).
  bool Number(size_t digits, uint32_t& value) {
    std::string_view field;
    if (!Take(digits, field)) return false;
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    // A field of blanks alone is a failure, not zero. " 42" reads as 42, while "42 " fails in the
    // loop below because only leading blanks are skipped.
    if (field.empty()) return false;
    uint32_t result = 0;
    for (char c : field) {
      if (c < '0' || c > '9') return false;
      result = result * 10 + static_cast<uint32_t>(c - '0');
    }
    value = result;
    return true;
  }
  bool Text(std::string& out) {
    uint32_t length = 0;
    std::string_view text;
    // The length counts bytes: "005Arena" takes three digits, then the five bytes "Arena".
    if (!Number(3, length) || !Take(length, text)) return false;
    out.assign(text);
    return true;
  }

 private:
  std::string_view line_;
  size_t at_ = 0;
};

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool ReadRoomLine(std::string_view line, ZGListedRoom& room) {
  // Also turns away the empty line that nextLine gives once the body has run out.
  if (line.size() < kMinRoomLineLength) return false;
  LineReader reader(line);
  std::string_view guid, address;
  uint32_t port = 0;
  if (!reader.Take(36, guid) || !StringToGuid(std::string(guid), room.guid)) return false;
  if (!reader.Text(room.name) || !reader.Text(room.location) || !reader.Text(room.notes)) {
    return false;
  }
  // Six digits can hold up to 999999, so the port is range-checked before it is narrowed to 16
  // bits below.
  if (!reader.Take(15, address) || !reader.Number(6, port) || port > 65535 ||
      !reader.Number(6, room.totalPlayers) || !reader.Number(6, room.onlinePlayers)) {
    return false;
  }
  room.address.assign(TrimBlanks(address));
  room.port = static_cast<uint16_t>(port);
  return true;
}

std::string CleanText(const std::string& text) {
  std::string clean = text.substr(0, kMaxRoomListText);
  for (char& c : clean) {
    // The cast keeps bytes of 128 and above, as in UTF-8 text, from counting as negative and being
    // blanked. Replacing rather than removing bytes leaves the size unchanged.
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  return clean;
}

}  // namespace

ZGRoomListResult ParseRoomList(const std::string& body) {
  ZGRoomListResult result;
  std::string_view rest(body);
  auto nextLine = [&rest]() {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // After the last line the rest becomes empty, so further calls return empty lines instead of
    // failing. A carriage return before the line feed is dropped too.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  const std::string_view first = nextLine();
  const size_t comma1 = first.find(',');
  const size_t comma2 = comma1 == std::string_view::npos ? comma1 : first.find(',', comma1 + 1);
  const std::string_view status = first.substr(0, comma1);
  std::string_view countText, message;
  if (comma1 != std::string_view::npos) {
    // For "success,12,Hi" the commas are at 7 and 10, so the count is 10 - 7 - 1 = 2 characters
    // long.
    countText = first.substr(comma1 + 1, comma2 == std::string_view::npos ? std::string_view::npos
                                                                          : comma2 - comma1 - 1);
  }
  if (comma2 != std::string_view::npos) message = first.substr(comma2 + 1);
  // The server's message is passed on only for a failed status; after "success" it is ignored,
  // because a non-empty message tells the caller that the list was not read whole.
  if (status != "success") {
    result.message = message.empty() ? std::string(kRoomListErrorText) : std::string(message);
    return result;
  }
  countText = TrimBlanks(countText);
  uint64_t count = 0;
  // Nine digits at most keep the count below one billion, so the sum cannot overflow.
  if (countText.empty() || countText.size() > 9) {
    result.message = kRoomListCorruptText;
    return result;
  }
  for (char c : countText) {
    if (c < '0' || c > '9') {
      result.message = kRoomListCorruptText;
      return result;
    }
    count = count * 10 + static_cast<uint64_t>(c - '0');
  }
  // The count decides how many rows are read: surplus lines are ignored, and a missing one reads
  // as empty and ends the loop as corrupt.
  for (uint64_t i = 0; i < count; ++i) {
    ZGListedRoom room;
    if (!ReadRoomLine(nextLine(), room)) {
      result.message = kRoomListCorruptText;
      break;
    }
    result.rooms.push_back(std::move(room));
  }
  return result;
}

std::string FormatRoomLine(const ZGListedRoom& room) {
  std::string line = GuidToString(room.guid);
  for (const std::string* text : {&room.name, &room.location, &room.notes}) {
    const std::string clean = CleanText(*text);
    char length[8];
    // CleanText has cut the text to 999 bytes, so the length always fits the three columns.
    std::snprintf(length, sizeof length, "%03zu", clean.size());
    line += length;
    line += clean;
  }
  // A shortened address could name a different host, so one that is too long is blanked instead.
  std::string address = room.address.size() <= 15 ? room.address : std::string();
  address.resize(15, ' ');
  line += address;
  char numbers[32];
  auto clamp = [](uint32_t value) { return value > 999999 ? 999999u : value; };
  // Port 7777 with 12 players in total and 3 online becomes "007777000012000003".
  std::snprintf(numbers, sizeof numbers, "%06u%06u%06u", static_cast<unsigned>(room.port),
                clamp(room.totalPlayers), clamp(room.onlinePlayers));
  line += numbers;
  return line;
}

std::string FormatRoomList(const std::vector<ZGListedRoom>& rooms, const std::string& message) {
  // Cleaning removes line feeds that would split the first line. Commas may stay, since the parser
  // splits only at the first two.
  std::string body = "success," + std::to_string(rooms.size()) + "," + CleanText(message) + "\n";
  for (const ZGListedRoom& room : rooms) body += FormatRoomLine(room) + "\n";
  return body;
}
