/*
 * Holds a definition text in memory and reads typed values from it by key. A load replaces the
 * text; FindKey then records where the key's value starts and ends, and the Get readers parse that
 * range, so they must follow a successful FindKey, and a new look-up replaces the last result.
 * Plain keys come from an index built at the first look-up, others from a walk over the text, and
 * both must give the same offsets. An inline definition is copied into a block of its own and
 * handed to the handler.
 */
#include "files/ZGDefinitionBlock.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "files/ZGFile.h"
#include "util/NoCase.h"

namespace {

// Keys are cut to this many characters before the blank that must follow them.
constexpr size_t kMaxKeyLength = 254;
// Numbers are converted from a copy of at most this many characters.
constexpr size_t kMaxNumberText = 99;

bool IsWordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_';
}

bool IsAlnumByte(char c) {
  return IsWordByte(c) && c != '_';
}

// A NUL ends a line too, so a value stops at a zero byte inside the text.
bool IsLineEnd(char c) {
  return c == '\0' || c == '\r' || c == '\n';
}

// A key of letters, digits and "_" and its trailing blank: the keys the game looks up.
bool IsPlainKey(const std::string& key) {
  return key.size() > 1 && std::all_of(key.begin(), key.end() - 1, IsWordByte);
}

// Decimal integer conversion: optional leading blanks and sign, digits up to the first
// other character, 0 when there are none; clamped to 32 bits.
int32_t ToInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(
      std::clamp<long long>(value, -kDefinitionNumberLimit, kDefinitionNumberLimit));
}

float ToFloat(const std::string& text) {
  // The "C" locale keeps the dot as decimal sign whatever the program's locale is; it is made once
  // and kept.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const double value = strtod_l(text.c_str(), nullptr, cLocale);
  if (std::isnan(value)) return 0.0f;
  const double limit = kDefinitionNumberLimit;
  return static_cast<float>(std::clamp(value, -limit, limit));
}

}  // namespace

int ZGDefinitionBlock::LoadFromFile(ZGFile& stream) {
  Clear();
  const int64_t size = stream.GetSize();
  if (size < 0 || static_cast<uint64_t>(size) >= SIZE_MAX) return 0;
  stream.Seek(0, 0);
  try {
    text_.assign(static_cast<size_t>(size) + 1, '\0');
  } catch (const std::exception&) {
    Clear();
    return 0;
  }
  length_ = size > 0 ? stream.ReadBytes(static_cast<size_t>(size), text_.data()) : 0;
  // After a short read the text shrinks to the bytes received and one NUL, left from the zero
  // fill. An empty stream thus still counts as loaded, unlike an empty memory block.
  text_.resize(length_ + 1);
  return 1;
}

// The old text goes first, so bytes must not point into this block.
int ZGDefinitionBlock::LoadFromMemory(const void* bytes, size_t count) {
  Clear();
  if (!bytes || count == 0) return 0;
  try {
    text_.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + count);
    text_.push_back('\0');
  } catch (const std::exception&) {
    Clear();
    return 0;
  }
  length_ = count;
  return 1;
}

// Drops the text, the index and the last look-up together, since the offsets in the latter two
// hold for this text alone. The inline handler stays.
void ZGDefinitionBlock::Clear() {
  indexed_ = false;
  keyEnds_.clear();
  text_.clear();
  text_.shrink_to_fit();
  length_ = 0;
  found_ = false;
  keyOffset_ = valueStart_ = valueEnd_ = valueLength_ = 0;
}

int ZGDefinitionBlock::FindKey(const std::string& name) {
  found_ = false;
  keyOffset_ = valueStart_ = valueEnd_ = valueLength_ = 0;
  if (text_.empty()) return 0;

  std::string key = name.substr(0, kMaxKeyLength);
  std::transform(key.begin(), key.end(), key.begin(), LowerAscii);
  if (key.empty() || key.back() != ' ') key += ' ';

  // The index holds whole words only; a key such as "a-b" needs the walk. Both return the offset
  // just past the key's blank, which is at least 1, so 0 is free to mean not found.
  const size_t i = IsPlainKey(key) ? IndexedKeyEnd(key) : ScanForKey(key);
  if (i == 0) return 0;

  keyOffset_ = i - key.size();
  // For "speed = 12" at offset 0 the key ends at 6, the "=" and the blank are skipped, and the
  // value runs from 8 to 10.
  size_t start = i;
  while (start < length_ && (text_[start] == ' ' || text_[start] == '\t' || text_[start] == '=')) {
    ++start;
  }
  size_t end = start;
  while (end < length_ && !IsLineEnd(text_[end])) ++end;
  valueStart_ = start;
  valueEnd_ = end;
  valueLength_ = end - start;
  found_ = true;
  return 1;
}

size_t ZGDefinitionBlock::ScanForKey(const std::string& key) const {
  bool comment = false;
  int depth = 0;
  int word = 0;  // 0 no word yet on this line, 1 inside the first word, 2 after it
  size_t matched = 0;
  size_t i = 0;
  for (; i < length_ && matched < key.size(); ++i) {
    const char c = text_[i];
    if (c == '#') {
      comment = true;
    } else if (!comment) {
      if (c == '{') ++depth;
      if (c == '}') --depth;
    }
    if (depth < 0) return 0;
    // Text inside braces is passed over. Leaving a block starts afresh, so a key may follow its
    // "}" on the same line; a "#" in a block hides no braces.
    if (depth > 0) {
      word = 0;
      matched = 0;
      comment = false;
      continue;
    }
    if (IsLineEnd(c)) {
      comment = false;
      word = 0;
      matched = 0;
    }
    if (comment) continue;
    // A match may start only before the line's first word and go on only inside it, so "speed" is
    // not found in "max speed 5" or "maxspeed 5".
    const bool mayMatch = (matched == 0 && word == 0) || (matched > 0 && word == 1);
    if (LowerAscii(c) == key[matched] && mayMatch) {
      ++matched;
    } else {
      matched = 0;
    }
    if (IsWordByte(c)) word = std::max(word, 1);
    // Set after the comparison, because the key's own closing blank must still be matched in state
    // 1.
    if ((c == ' ' || c == '\t') && word == 1) word = 2;
  }
  return matched == key.size() ? i : 0;
}

size_t ZGDefinitionBlock::IndexedKeyEnd(const std::string& key) {
  if (!indexed_) BuildKeyIndex();
  const auto found = keyEnds_.find(key);
  return found == keyEnds_.end() ? 0 : found->second;
}

// The same walk as the scan, once for every key: a plain key can only match at the first
// word byte of a line (or after a block closes) at depth 0 outside a comment, when that
// word runs exactly as long as the key and a blank follows it. The walk stops where the
// scan would give up, at a "}" that closes nothing.
void ZGDefinitionBlock::BuildKeyIndex() {
  indexed_ = true;
  keyEnds_.clear();
  bool comment = false;
  int depth = 0;
  bool wordSeen = false;
  for (size_t i = 0; i < length_; ++i) {
    const char c = text_[i];
    if (c == '#') {
      comment = true;
    } else if (!comment) {
      if (c == '{') ++depth;
      if (c == '}') --depth;
    }
    if (depth < 0) return;
    if (depth > 0) {
      wordSeen = false;
      comment = false;
      continue;
    }
    if (IsLineEnd(c)) {
      comment = false;
      wordSeen = false;
    }
    if (comment || wordSeen || !IsWordByte(c)) continue;
    wordSeen = true;
    size_t end = i;
    while (end < length_ && IsWordByte(text_[end])) ++end;
    const size_t keyLength = std::min(end - i, kMaxKeyLength);
    if (end < length_ && text_[end] == ' ' && end - i == keyLength) {
      std::string key(text_.data() + i, keyLength);
      std::transform(key.begin(), key.end(), key.begin(), LowerAscii);
      key += ' ';
      // Stores the same offset the scan returns, one past the blank; emplace keeps the first of
      // repeated keys.
      keyEnds_.emplace(std::move(key), end + 1);
    }
  }
}

std::string ZGDefinitionBlock::FoundValue() const {
  if (!HasValue()) return {};
  return std::string(text_.data() + valueStart_, valueLength_);
}

std::vector<std::string> ZGDefinitionBlock::SplitItems(int count) const {
  std::vector<std::string> items;
  size_t start = valueStart_;
  // The value's end serves as the last comma. "1,,3" gives "1" and ",3", and the second reads as
  // 0.
  for (size_t p = valueStart_; p <= valueEnd_ && static_cast<int>(items.size()) < count; ++p) {
    if (p != valueEnd_ && text_[p] != ',') continue;
    // An empty item is not stored; its comma stays in front of the next item's text.
    if (p > start) {
      items.emplace_back(text_.data() + start, std::min(p - start, kMaxNumberText));
      start = p + 1;
    }
  }
  return items;
}

int ZGDefinitionBlock::GetString(std::string& out) const {
  if (!HasValue()) return 0;
  std::string text;
  size_t p = valueStart_;
  const bool quoted = p < valueEnd_ && text_[p] == '"';
  if (quoted) ++p;
  for (; p < valueEnd_; ++p) {
    const char c = text_[p];
    if (quoted && c == '"') break;
    // A doubled backslash gives one and "\n" gives CR and LF; both are taken as pairs, so the
    // second character is not read again.
    if (c == '\\' && p + 1 < valueEnd_ && text_[p + 1] == '\\') {
      text += '\\';
      ++p;
    } else if (c == '\\' && p + 1 < valueEnd_ && text_[p + 1] == 'n') {
      text += "\r\n";
      ++p;
    } else if (c != '\t') {
      text += c;
    }
  }
  out = std::move(text);
  return 1;
}

// Writes one element per item found, so out needs room for count, and elements past the last item
// keep their values. A null out only asks whether a value was found.
int ZGDefinitionBlock::GetInts(int32_t* out, int count) const {
  if (!HasValue()) return 0;
  if (!out) return 1;
  const std::vector<std::string> items = SplitItems(count);
  for (size_t i = 0; i < items.size(); ++i) out[i] = ToInt(items[i]);
  return 1;
}

int ZGDefinitionBlock::ReadInt(const std::string& key, int32_t& out, int32_t lo, int32_t hi) {
  // An empty value yields no number yet counts as read, so out's present value goes in and comes
  // back clamped; lo must not exceed hi.
  int32_t value = out;
  if (!FindKey(key) || !GetInt(value)) return 0;
  out = std::clamp(value, lo, hi);
  return 1;
}

int ZGDefinitionBlock::GetFloats(float* out, int count) const {
  if (!HasValue()) return 0;
  if (!out) return 1;
  const std::vector<std::string> items = SplitItems(count);
  for (size_t i = 0; i < items.size(); ++i) out[i] = ToFloat(items[i]);
  return 1;
}

int ZGDefinitionBlock::GetColor(ZGColor& out) const {
  int32_t rgba[4] = {0, 0, 0, 0};
  if (!GetInts(rgba, 4)) return 0;
  out.r = static_cast<uint8_t>(rgba[0]);
  out.g = static_cast<uint8_t>(rgba[1]);
  out.b = static_cast<uint8_t>(rgba[2]);
  out.a = static_cast<uint8_t>(rgba[3]);
  return 1;
}

int ZGDefinitionBlock::GetCharAndInt(char& character, int32_t& number) const {
  if (!HasValue()) return 0;
  size_t p = valueStart_;
  // Skips control and non-ASCII bytes. "A,12" gives 'A' and 12; without a character or a comma the
  // outputs not reached keep their values, and the result is still 1.
  while (p < valueEnd_ && !(static_cast<unsigned char>(text_[p]) >= 32 &&
                            static_cast<unsigned char>(text_[p]) <= 127)) {
    ++p;
  }
  if (p == valueEnd_) return 1;
  character = text_[p];
  while (p < valueEnd_ && text_[p] != ',') ++p;
  if (p == valueEnd_) return 1;
  ++p;
  number = ToInt(std::string(text_.data() + p, std::min(valueEnd_ - p, kMaxNumberText)));
  return 1;
}

int ZGDefinitionBlock::GetEntityRef(ZGEntityRef& out, ZGInlineDefinitionHandler* handler) const {
  if (!HasValue()) return 0;
  ZGEntityRef ref;
  bool afterComma = false;
  for (size_t p = valueStart_; p < valueEnd_; ++p) {
    const char c = text_[p];
    if (c == ',') {
      if (afterComma || ref.className.empty()) return 0;
      afterComma = true;
    } else if (c == '@') {
      if (!ref.className.empty()) return 0;
      // An inline definition: the braced block after the "@", wherever it starts.
      size_t open = p + 1;
      while (open < length_ && text_[open] != '{') ++open;
      if (open >= length_) return 0;
      int depth = 0;
      size_t close = open;
      for (; close < length_; ++close) {
        if (text_[close] == '{') ++depth;
        if (text_[close] == '}' && --depth == 0) break;
      }
      if (close >= length_) return 0;
      // Its own inline definitions go to the same handler.
      ZGDefinitionBlock inner;
      // The copy takes in the closing "}", so "@{}" still loads one byte, and a key search in it
      // ends at that brace.
      inner.LoadFromMemory(text_.data() + open + 1, close - open);
      inner.SetInlineHandler(handler);
      out = handler ? handler->DefineInline(inner) : ZGEntityRef{};
      return 1;
    } else if (IsAlnumByte(c)) {
      (afterComma ? ref.typeName : ref.className) += c;
    }
  }
  // Only letters and digits were collected, so "My_Car, Red 2" is read as "MyCar" and "Red2".
  if (ref.className.empty() || ref.typeName.empty()) return 0;
  out = std::move(ref);
  return 1;
}

int ZGDefinitionBlock::GetEnum(int32_t& out, const ZGEnumEntry* table, size_t size) const {
  std::string text;
  if (!GetString(text) || !table) return 0;
  for (size_t i = 0; i < size; ++i) {
    if (table[i].name && EqualNoCase(text, table[i].name)) {
      out = table[i].value;
      return 1;
    }
  }
  return 0;
}
