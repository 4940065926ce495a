/*
 * Reads a run script, one timed command per line, into a list of ZGScriptCommand.
 * LoadHeadlessScript fetches the file and passes its text to ParseHeadlessScript, which cuts it
 * into lines and gives each to a single Parser; that object carries the time of the previous
 * command from line to line. The first bad line ends the parse with a message naming its number,
 * and the command list is emptied, so a caller gets a whole script or none. The name lookups for
 * keys and pad controls are plain functions that work without a Parser.
 */
#include "engine/HeadlessScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/ZGGameEvent.h"

namespace {

// A word from the script in an error message: at most the first 80 characters, so a
// runaway line cannot make a runaway message.
std::string Quoted(std::string_view word) {
  constexpr size_t kShown = 80;
  if (word.size() <= kShown) return "\"" + std::string(word) + "\"";
  return "\"" + std::string(word.substr(0, kShown)) + "...\"";
}

std::string Lower(std::string text) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which a byte
  // above 127 would be where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsBlank(char c) {
  // Carriage return counts as blank, so a script with CRLF line ends parses like one with LF.
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits off the next blank-separated word of `rest`.
std::string NextWord(std::string_view& rest) {
  // At the end of the line the word comes back empty, which the callers take as a missing
  // argument, or as the default where there is one.
  size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string word(rest.substr(start, end - start));
  rest.remove_prefix(end);
  return word;
}

std::string_view TrimmedRest(std::string_view rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  return rest;
}

bool ParseInt(const std::string& word, int64_t low, int64_t high, int64_t& out) {
  // The empty word must go first, since its first character is looked at next. from_chars takes a
  // minus sign but no plus, so a plus is skipped by hand.
  if (word.empty()) return false;
  const char* first = word.data();
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, word.data() + word.size(), out);
  // The number has to fill the whole word, so "12x" fails. `out` may already hold an out-of-range
  // number when this returns false; use it only after true.
  return ec == std::errc() && end == word.data() + word.size() && out >= low && out <= high;
}

bool ParseButton(const std::string& word, int& button) {
  const std::string name = Lower(word);
  // A missing button means left, so "50 click 10 20" is a left click.
  if (name.empty() || name == "left")
    button = ZGScriptCommand::kLeft;
  else if (name == "right")
    button = ZGScriptCommand::kRight;
  else if (name == "middle")
    button = ZGScriptCommand::kMiddle;
  else
    return false;
  return true;
}

struct KeyName {
  const char* name;
  int code;
};

// Several names may share one code. One-character names do not belong here, because ScriptKeyCode
// takes those as the character itself before it looks at the table.
constexpr KeyName kKeyNames[] = {
    {"up", kKeyUp},
    {"down", kKeyDown},
    {"right", kKeyRight},
    {"left", kKeyLeft},
    {"control", kKeyControl},
    {"ctrl", kKeyControl},
    {"shift", kKeyShift},
    {"delete", kKeyDelete},
    {"home", kKeyHome},
    {"end", kKeyEnd},
    {"backspace", kKeyBackspace},
    {"tab", kKeyTab},
    {"enter", kKeyEnter},
    {"return", kKeyEnter},
    {"escape", kKeyEscape},
    {"esc", kKeyEscape},
    {"space", ' '},
};

struct PadName {
  const char* name;
  int index;
};

// Axes and buttons need separate tables because their short names overlap: "x" is the left stick's
// horizontal axis here but the west button below.
constexpr PadName kPadAxisNames[] = {
    {"leftx", kPadAxisLeftX},
    {"x", kPadAxisLeftX},
    {"lefty", kPadAxisLeftY},
    {"y", kPadAxisLeftY},
    {"rightx", kPadAxisRightX},
    {"righty", kPadAxisRightY},
    {"lefttrigger", kPadAxisTriggerLeft},
    {"righttrigger", kPadAxisTriggerRight},
};

constexpr PadName kPadButtonNames[] = {
    {"a", kPadSouth},
    {"south", kPadSouth},
    {"b", kPadEast},
    {"east", kPadEast},
    {"x", kPadWest},
    {"west", kPadWest},
    {"y", kPadNorth},
    {"north", kPadNorth},
    {"back", kPadBack},
    {"guide", kPadGuide},
    {"start", kPadStart},
    {"leftstick", kPadLeftStick},
    {"rightstick", kPadRightStick},
    {"leftshoulder", kPadLeftShoulder},
    {"rightshoulder", kPadRightShoulder},
    {"dpup", kPadDpadUp},
    {"dpdown", kPadDpadDown},
    {"dpleft", kPadDpadLeft},
    {"dpright", kPadDpadRight},
};

// Takes the table by reference to learn its length, and leaves `index` alone when no name matches.
// Table names must be lower case, as only the searched name is lowered.
template <size_t N>
bool FindPadName(const PadName (&names)[N], const std::string& name, int& index) {
  const std::string lower = Lower(name);
  for (const PadName& entry : names)
    if (lower == entry.name) {
      index = entry.index;
      return true;
    }
  return false;
}

// Holds what outlasts a single line: the number for error messages and the time of the last
// command. One object must therefore read the whole script, in order.
class Parser {
 public:
  Parser(ZGHeadlessScript& out, std::string& error) : out_(out), error_(error) {}

  bool Line(std::string_view text, int number) {
    line_ = number;
    std::string_view rest = text;
    const std::string timeWord = NextWord(rest);
    // Blank lines and comments succeed without adding a command and leave the last time as it was.
    // A "#" starts a comment only as the first thing on the line; after a command such as quit it
    // is unexpected text.
    if (timeWord.empty() || timeWord[0] == '#') return true;

    ZGScriptCommand command;
    command.line = number;
    if (!Time(timeWord, command.timeMs)) return false;

    const std::string verb = Lower(NextWord(rest));
    using Kind = ZGScriptCommand::Kind;
    int64_t number64 = 0;
    if (verb == "move" || verb == "click") {
      command.kind = verb == "move" ? Kind::kMove : Kind::kClick;
      if (!Coordinate(NextWord(rest), command.x) || !Coordinate(NextWord(rest), command.y))
        return Fail("expected two coordinates from -32768 to 32767");
      // The order of the reads is the order of the words: x, y, then the button. A move skips the
      // button, so a third word after it is caught by the check for leftover text.
      if (command.kind == Kind::kClick && !ParseButton(NextWord(rest), command.button))
        return Fail("unknown button (left, right or middle)");
    } else if (verb == "down" || verb == "up") {
      command.kind = verb == "down" ? Kind::kButtonDown : Kind::kButtonUp;
      if (!ParseButton(NextWord(rest), command.button))
        return Fail("unknown button (left, right or middle)");
    } else if (verb == "wheel") {
      command.kind = Kind::kWheel;
      if (!ParseInt(NextWord(rest), -273, 273, number64) || number64 == 0)
        return Fail("expected a non-zero number of wheel notches from -273 to 273");
      command.value = static_cast<int>(number64);
    } else if (verb == "key") {
      command.kind = Kind::kKey;
      const std::string name = NextWord(rest);
      if (!ScriptKeyCode(name, command.value)) return Fail("unknown key " + Quoted(name));
    } else if (verb == "keydown" || verb == "keyup") {
      command.kind = verb == "keydown" ? Kind::kKeyDown : Kind::kKeyUp;
      const std::string name = NextWord(rest);
      if (!ScriptKeyCode(name, command.value)) return Fail("unknown key " + Quoted(name));
    } else if (verb == "pad") {
      if (!Pad(rest, command)) return false;
    } else if (verb == "text") {
      command.kind = Kind::kText;
      command.text = std::string(TrimmedRest(rest));
      // The text keeps its inner blanks and takes up the whole line, so `rest` is emptied by hand
      // to pass the leftover check below.
      rest = {};
      if (command.text.empty()) return Fail("text needs the characters to type");
    } else if (verb == "screenshot") {
      command.kind = Kind::kScreenshot;
      command.text = std::string(TrimmedRest(rest));
      rest = {};
      if (command.text.empty()) return Fail("screenshot needs a file name");
    } else if (verb == "activate") {
      command.kind = Kind::kActivate;
    } else if (verb == "deactivate") {
      command.kind = Kind::kDeactivate;
    } else if (verb == "quit") {
      command.kind = Kind::kQuit;
    } else if (verb == "end") {
      command.kind = Kind::kEnd;
    } else {
      return Fail(verb.empty() ? "missing command after the time"
                               : "unknown command " + Quoted(verb));
    }
    // Catches surplus arguments for all verbs in one place: "10 move 5 6 7" fails on the 7. The
    // command is stored only after this, once its line has proved valid.
    if (!TrimmedRest(rest).empty()) return Fail("unexpected text after the command");
    out_.commands.push_back(std::move(command));
    return true;
  }

 private:
  bool Time(const std::string& word, int64_t& timeMs) {
    // Reading the first character is allowed because Line has already returned for an empty word.
    const bool relative = word[0] == '+';
    int64_t value = 0;
    // A number too large to hold is beyond one day as well.
    const bool digits =
        word.find_first_not_of("0123456789", relative ? 1 : 0) == std::string::npos &&
        word.size() > (relative ? 1u : 0u);
    // Separates two messages. "abc" and "-5" are not times at all, while twenty nines overflow the
    // parse but consist of digits, so they pass here and are reported as too large by the next
    // check.
    if (!ParseInt(word, 0, INT64_MAX, value) && !digits)
      return Fail("a line starts with its time in milliseconds (or +milliseconds)");
    if (!ParseInt(word, 0, kScriptMaxTimeMs, value)) return Fail("time beyond one day");
    // Counts from the previous command, or from 0 on the first: after a command at 100, "+50"
    // means 150. Both parts are at most kScriptMaxTimeMs by now, and the sum is checked against it
    // once more.
    timeMs = relative ? lastTime_ + value : value;
    if (timeMs > kScriptMaxTimeMs) return Fail("time beyond one day");
    // Equal times are allowed and keep their order in the script, so the command list ends up
    // sorted by time.
    if (timeMs < lastTime_) return Fail("time goes backwards");
    lastTime_ = timeMs;
    return true;
  }

  // "pad connect", "pad disconnect", "pad axis NAME VALUE", "pad button NAME down|up|press".
  bool Pad(std::string_view& rest, ZGScriptCommand& command) {
    using Kind = ZGScriptCommand::Kind;
    // A pad command stores the axis or button index in `x`, and the axis position or the kind of
    // press in `value`.
    const std::string what = Lower(NextWord(rest));
    if (what == "connect") {
      command.kind = Kind::kPadConnect;
    } else if (what == "disconnect") {
      command.kind = Kind::kPadDisconnect;
    } else if (what == "axis") {
      command.kind = Kind::kPadAxis;
      const std::string name = NextWord(rest);
      if (!ScriptPadAxis(name, command.x))
        return Fail("unknown pad axis " + Quoted(name) +
                    " (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
      int64_t position = 0;
      if (!ParseInt(NextWord(rest), -32768, 32767, position))
        return Fail("expected an axis position from -32768 to 32767");
      command.value = static_cast<int>(position);
    } else if (what == "button") {
      command.kind = Kind::kPadButton;
      const std::string name = NextWord(rest);
      if (!ScriptPadButton(name, command.x)) return Fail("unknown pad button " + Quoted(name));
      const std::string move = Lower(NextWord(rest));
      if (move == "down")
        command.value = ZGScriptCommand::kPadDown;
      else if (move == "up")
        command.value = ZGScriptCommand::kPadUp;
      else if (move == "press")
        command.value = ZGScriptCommand::kPadPress;
      else
        return Fail("a pad button goes down, up or press");
    } else {
      return Fail(what.empty() ? "pad needs connect, disconnect, axis or button"
                               : "unknown pad command " + Quoted(what));
    }
    return true;
  }

  bool Coordinate(const std::string& word, int& out) {
    int64_t value = 0;
    if (!ParseInt(word, -32768, 32767, value)) return false;
    out = static_cast<int>(value);
    return true;
  }

  bool Fail(const std::string& what) {
    // Returns false so that a caller can report and leave in one statement.
    error_ = "line " + std::to_string(line_) + ": " + what;
    return false;
  }

  ZGHeadlessScript& out_;
  std::string& error_;
  int line_ = 0;
  int64_t lastTime_ = 0;
};

}  // namespace

bool ScriptKeyCode(const std::string& name, int& code) {
  // Tries the forms in a fixed order: a single character, a name from the table, f1 to f12, then a
  // decimal code. A lone digit is thus the character: "5" types a 5 and does not mean code 5.
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    if (c < 32) return false;
    code = static_cast<int32_t>(CharacterEventValue(c));
    return true;
  }
  const std::string lower = Lower(name);
  for (const KeyName& key : kKeyNames)
    if (lower == key.name) {
      code = key.code;
      return true;
    }
  int64_t n = 0;
  // ParseInt would accept a plus, so "f+5" is ruled out here. "f5" gives kKeyF1 + 4; "f0" and
  // "f13" fall through to the number parse, which refuses them.
  if (lower.size() >= 2 && lower[0] == 'f' && lower[1] != '+' &&
      ParseInt(lower.substr(1), 1, 12, n)) {
    code = kKeyF1 + static_cast<int>(n) - 1;
    return true;
  }
  // The plus is refused here as well, so a code has only digits; the limits keep it between 1 and
  // kKeyF12.
  if (name.empty() || name[0] == '+' || !ParseInt(name, 1, kKeyF12, n)) return false;
  // A character byte arrives sign-extended, as typed text does.
  code = n >= 128 && n < 256
             ? static_cast<int32_t>(CharacterEventValue(static_cast<unsigned char>(n)))
             : static_cast<int>(n);
  return true;
}

bool ScriptPadAxis(const std::string& name, int& axis) {
  return FindPadName(kPadAxisNames, name, axis);
}

bool ScriptPadButton(const std::string& name, int& button) {
  return FindPadName(kPadButtonNames, name, button);
}

bool ParseHeadlessScript(const std::string& text, ZGHeadlessScript& out, std::string& error) {
  out.commands.clear();
  Parser parser(out, error);
  size_t start = 0;
  int number = 1;
  // The "<=" gives the text after the last newline its own pass, even when it is empty. An empty
  // script is thus one blank line and succeeds with no commands; after the last line `start` is
  // size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A view into `text`, not a copy; the parser copies the words it keeps, so the commands do not
    // depend on `text` afterwards.
    const std::string_view line(text.data() + start, end - start);
    if (line.size() > kScriptMaxLineBytes) {
      error = "line " + std::to_string(number) + ": longer than " +
              std::to_string(kScriptMaxLineBytes) + " characters";
      out.commands.clear();
      return false;
    }
    if (line.find('\0') != std::string_view::npos) {
      error = "line " + std::to_string(number) + ": unexpected NUL byte";
      out.commands.clear();
      return false;
    }
    if (!parser.Line(line, number)) {
      // Drops the commands of the good lines before this one; Line has already filled in `error`.
      out.commands.clear();
      return false;
    }
    start = end + 1;
    ++number;
  }
  return true;
}

bool LoadHeadlessScript(const std::string& path, ZGHeadlessScript& out, std::string& error) {
  out.commands.clear();
  // Non-blocking, so that a FIFO named as the script cannot stall the start; only a regular
  // file is read, and only up to the size cap (a device such as /dev/zero never ends).
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "cannot open script \"" + path + "\" (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat info;
  // Asks about the open descriptor and not the path, so the file checked is the one that will be
  // read even if the path is replaced meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    error = "the script \"" + path + "\" is not a regular file";
    return false;
  }
  if (info.st_size > static_cast<off_t>(kScriptMaxBytes)) {
    close(fd);
    error = "the script \"" + path + "\" is larger than " +
            std::to_string(kScriptMaxBytes / (1024 * 1024)) + " MB";
    return false;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    // One read may return fewer bytes than asked for, so only 0 marks the end of the file.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before it delivered anything, so the read is simply
      // repeated.
      if (errno == EINTR) continue;
      // The message is built before close, which may change errno.
      error = "cannot read script \"" + path + "\" (" + std::strerror(errno) + ")";
      close(fd);
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
    // The size check above saw the file at one moment only; this one bounds memory, with at most
    // one buffer beyond the cap held before it gives up.
    if (text.size() > kScriptMaxBytes) {  // grew while being read
      close(fd);
      error = "the script \"" + path + "\" is larger than " +
              std::to_string(kScriptMaxBytes / (1024 * 1024)) + " MB";
      return false;
    }
  }
  close(fd);
  if (!ParseHeadlessScript(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
