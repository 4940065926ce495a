/*
 * Holds keys and their values in memory and turns them into text and back. Parse builds a tree
 * line by line through CreateKey and SetValue, and Serialize walks the same map to write it out.
 * Paths pass through NormalizePath before lookup, and one case-folding comparison orders both keys
 * and value names. Two things must hold after each change: a key's parents have entries of their
 * own, and a key's index gives the position of each name in its values.
 */
#include "settings/ZGRegistryTree.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr std::string_view kHeader = "CORVENT SETTINGS STORE 1";

// Folds ASCII letters only, so other bytes, such as those of accented letters in UTF-8, match
// exactly and no locale plays a part.
unsigned char Fold(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// "A\B\C" gives "A\B", and "A" gives an empty view, which ends the loop in CreateKey.
std::string_view Parent(std::string_view path) {
  const size_t split = path.rfind('\\');
  return split == std::string_view::npos ? std::string_view() : path.substr(0, split);
}

// Quotes and brackets are escaped so that the parser can end a text at the first plain quote; a
// line feed becomes %0A, so a value stays on one line.
void AppendEscaped(std::string& out, std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '%' || c == '"' || c == '[' || c == ']') {
      out += '%';
      out += digits[u >> 4];
      out += digits[u & 15];
    } else {
      out += c;
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes AppendEscaped; false for a broken escape.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two more characters: "%4" at the end fails, "%41" passes.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]);
    const int lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// A quoted, escaped text at the start of `line`; the rest after the closing quote.
bool TakeQuoted(std::string_view& line, std::string& out) {
  if (line.empty() || line.front() != '"') return false;
  // A quote inside the text was written as %22, so the next plain quote is the closing one.
  const size_t close = line.find('"', 1);
  if (close == std::string_view::npos) return false;
  if (!Unescape(line.substr(1, close - 1), out)) return false;
  line.remove_prefix(close + 1);
  return true;
}

// Empty text is valid and gives no bytes, matching what AppendValue writes for a value without
// data.
bool ParseHexBytes(std::string_view text, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (i + 1 >= text.size()) return false;
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
    if (i < text.size()) {
      if (text[i] != ',') return false;
      ++i;
      if (i == text.size()) return false;
    }
  }
  return true;
}

bool ParseUnsigned(std::string_view text, int base, uint32_t& out) {
  // The length limit keeps value within 64 bits, so the range check below sees the true number:
  // 4294967296 has ten digits and is refused there.
  if (text.empty() || text.size() > (base == 16 ? 8u : 10u)) return false;
  uint64_t value = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0 || digit >= base) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  if (value > UINT32_MAX) return false;
  out = static_cast<uint32_t>(value);
  return true;
}

// The value part after "=".
bool ParseValue(std::string_view text, ZGRegistryValue& value) {
  if (text.substr(0, 6) == "dword:") {
    uint32_t number = 0;
    if (!ParseUnsigned(text.substr(6), 16, number)) return false;
    value.type = kZGRegDword;
    value.data.assign(4, '\0');
    for (int i = 0; i < 4; ++i) value.data[i] = static_cast<char>(number >> (8 * i));
    return true;
  }
  if (!text.empty() && text.front() == '"') {
    std::string body;
    if (!TakeQuoted(text, body) || !text.empty()) return false;
    value.type = kZGRegString;
    value.data = body + '\0';
    return true;
  }
  if (text.substr(0, 4) == "hex(") {
    const size_t close = text.find("):");
    if (close == std::string_view::npos) return false;
    if (!ParseUnsigned(text.substr(4, close - 4), 10, value.type)) return false;
    return ParseHexBytes(text.substr(close + 2), value.data);
  }
  return false;
}

// A short form is used only when ParseValue gets the same bytes back from it. A string without its
// NUL, or with another NUL inside, goes out as hex, so the bytes ab alone become hex(1):61,62.
void AppendValue(std::string& out, const ZGRegistryValue& value) {
  out += '"';
  AppendEscaped(out, value.name);
  out += "\"=";
  const std::string& data = value.data;
  if (value.type == kZGRegDword && data.size() == 4) {
    uint32_t number = 0;
    for (int i = 0; i < 4; ++i)
      number |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", number);
    out += text;
  } else if (value.type == kZGRegString && !data.empty() && data.find('\0') == data.size() - 1) {
    out += '"';
    AppendEscaped(out, std::string_view(data).substr(0, data.size() - 1));
    out += '"';
  } else {
    char text[24];
    std::snprintf(text, sizeof text, "hex(%u):", value.type);
    out += text;
    for (size_t i = 0; i < data.size(); ++i) {
      std::snprintf(text, sizeof text, i ? ",%02x" : "%02x", static_cast<uint8_t>(data[i]));
      out += text;
    }
  }
  out += '\n';
}

}  // namespace

// With an equal common part the shorter name comes first, so a key sorts ahead of its sub-keys.
bool ZGRegistryTree::FoldedLess::operator()(std::string_view a, std::string_view b) const {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = Fold(a[i]);
    const unsigned char y = Fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

std::string ZGRegistryTree::NormalizePath(std::string_view path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

ZGRegistryTree::Key* ZGRegistryTree::FindKey(std::string_view normalizedPath) {
  const auto it = keys_.find(normalizedPath);
  return it == keys_.end() ? nullptr : &it->second;
}

const ZGRegistryTree::Key* ZGRegistryTree::FindKey(std::string_view normalizedPath) const {
  const auto it = keys_.find(normalizedPath);
  return it == keys_.end() ? nullptr : &it->second;
}

// The empty path is the root itself, which exists even without an entry.
bool ZGRegistryTree::HasKey(std::string_view path) const {
  const std::string normalized = NormalizePath(path);
  return normalized.empty() || FindKey(normalized) != nullptr;
}

void ZGRegistryTree::CreateKey(std::string_view path) {
  std::string normalized = NormalizePath(path);
  // Climbs from the deepest key and stops at the first that exists, since its parents then exist
  // too. With only "A" present, "A\B\C" adds itself and "A\B".
  for (std::string_view p = normalized; !p.empty(); p = Parent(p)) {
    if (FindKey(p)) break;
    keys_.emplace(std::string(p), Key{std::string(p), {}, {}});
  }
}

bool ZGRegistryTree::DeleteKey(std::string_view path) {
  const std::string normalized = NormalizePath(path);
  if (normalized.empty()) return false;
  const auto it = keys_.find(normalized);
  if (it == keys_.end()) return false;
  // The trailing backslash keeps "AB" from counting as below "A".
  const std::string below = normalized + "\\";
  // The whole map is walked because sub-keys need not follow their key directly: a space sorts
  // before a backslash, so "A B" lies between "A" and "A\C".
  for (auto at = keys_.begin(); at != keys_.end();) {
    const std::string& key = at->first;
    const bool isBelow = key.size() > below.size() &&
                         EqualFolded(std::string_view(key).substr(0, below.size()), below);
    at = (isBelow || EqualFolded(key, normalized)) ? keys_.erase(at) : std::next(at);
  }
  return true;
}

std::vector<std::string> ZGRegistryTree::SubKeyNames(std::string_view path) const {
  const std::string normalized = NormalizePath(path);
  const std::string below = normalized.empty() ? "" : normalized + "\\";
  std::vector<std::string> names;
  for (const auto& [key, entry] : keys_) {
    if (key.size() <= below.size()) continue;
    if (!EqualFolded(std::string_view(key).substr(0, below.size()), below)) continue;
    const std::string_view rest = std::string_view(entry.path).substr(below.size());
    // A further backslash means a deeper key, whose ancestors have their own entries: below "A",
    // "A\B\C" is passed over and "A\B" gives "B".
    if (rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

// The pointer goes into the key's vector, so adding or deleting a value there can make it dangle.
const ZGRegistryValue* ZGRegistryTree::FindValue(std::string_view path,
                                                 std::string_view name) const {
  const Key* key = FindKey(NormalizePath(path));
  if (!key) return nullptr;
  const auto found = key->index.find(name);
  return found == key->index.end() ? nullptr : &key->values[found->second];
}

bool ZGRegistryTree::SetValue(std::string_view path, std::string_view name, uint32_t type,
                              std::string data) {
  const std::string normalized = NormalizePath(path);
  if (const ZGRegistryValue* old = FindValue(normalized, name);
      old && old->type == type && old->data == data) {
    return false;
  }
  if (!normalized.empty()) CreateKey(normalized);
  Key* key = FindKey(normalized);
  // Only the empty path gets here without a key, as CreateKey adds no entry for it.
  if (!key) key = &keys_.emplace(normalized, Key{normalized, {}, {}}).first->second;
  const auto found = key->index.find(name);
  if (found != key->index.end()) {
    ZGRegistryValue& value = key->values[found->second];
    value.type = type;
    value.data = std::move(data);
    return true;
  }
  // The size before push_back is the position the new value gets.
  key->index.emplace(std::string(name), key->values.size());
  key->values.push_back({std::string(name), type, std::move(data)});
  return true;
}

bool ZGRegistryTree::DeleteValue(std::string_view path, std::string_view name) {
  Key* key = FindKey(NormalizePath(path));
  if (!key) return false;
  const auto it = std::find_if(key->values.begin(), key->values.end(),
                               [&](const ZGRegistryValue& v) { return EqualFolded(v.name, name); });
  if (it == key->values.end()) return false;
  key->values.erase(it);
  // Erasing shifts the later values down, so the positions are numbered afresh.
  key->index.clear();
  for (size_t i = 0; i < key->values.size(); ++i) key->index.emplace(key->values[i].name, i);
  return true;
}

std::string ZGRegistryTree::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  // Keys go out in folded order and values in the order they were added. A key without values
  // still gets its line, so it survives a reload.
  for (const auto& [folded, key] : keys_) {
    out += "\n[";
    AppendEscaped(out, key.path);
    out += "]\n";
    for (const ZGRegistryValue& value : key.values) AppendValue(out, value);
  }
  return out;
}

ZGRegistryTree ZGRegistryTree::Parse(std::string_view text, bool* damaged) {
  ZGRegistryTree tree;
  std::string currentKey;
  bool inKey = false;
  size_t start = 0;
  bool skipped = !text.empty() && text.back() != '\n';
  // A wrong first line marks the text as damaged, but the lines after it are still read.
  if (!text.empty() && text.substr(0, text.find('\n')) != kHeader &&
      text.substr(0, text.find('\n')) != std::string(kHeader) + "\r")
    skipped = true;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without its line feed was cut short: what it says may be cut too
    // ("dword:0000" of "dword:00000002"), so it is not taken.
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The header counts only as the first line; repeated later it is a line not understood.
    if (std::exchange(first, false) && line == kHeader) continue;
    // Blank and semicolon lines are passed over without counting as damage.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // Cleared before the path is checked, so values under a broken key line are skipped instead
      // of landing in the key before it.
      inKey = false;
      std::string path;
      if (line.back() != ']' || line.size() < 2 ||
          !Unescape(line.substr(1, line.size() - 2), path)) {
        skipped = true;
        continue;
      }
      currentKey = NormalizePath(path);
      tree.CreateKey(currentKey);
      inKey = true;
    } else if (line.front() == '"' && inKey) {
      ZGRegistryValue value;
      if (!TakeQuoted(line, value.name) || line.empty() || line.front() != '=') {
        skipped = true;
        continue;
      }
      line.remove_prefix(1);
      if (!ParseValue(line, value)) {
        skipped = true;
        continue;
      }
      // When a name comes twice under a key, the later line wins.
      tree.SetValue(currentKey, value.name, value.type, std::move(value.data));
    } else {
      skipped = true;
    }
  }
  if (damaged) *damaged = skipped;
  return tree;
}
