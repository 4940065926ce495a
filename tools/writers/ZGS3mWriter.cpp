/*
 * Builds the module in one growing buffer, with pointers written as zeros first and patched once
 * the block they name has a position. WriteS3m checks the limits, then emits the header, orders
 * and pointer table, followed by sample headers, packed patterns and sample data. Each of those
 * blocks is aligned to 16 bytes before its position is taken, because the pointers count
 * paragraphs and would lose the remainder.
 */
#include "writers/ZGS3mWriter.h"

#include <algorithm>
#include <cstring>

namespace {

void Put8(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  Put8(out, v);
  Put8(out, v >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The last byte of the field is always zero, so a 28-byte field keeps 27 bytes of text.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t field) {
  for (size_t i = 0; i < field; ++i)
    Put8(out, i < text.size() && i + 1 < field ? uint8_t(text[i]) : 0);
}
// Overwrites bytes already in the buffer, so the slot must have been reserved before.
void Set16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Blocks are addressed in 16-byte paragraphs.
void Align16(std::vector<uint8_t>& out) {
  while (out.size() % 16) out.push_back(0);
}

// Empty cells take no space and a zero byte ends each row. A written cell has at least one of the
// bits 32, 64 or 128 set, so channel 0 cannot be mistaken for a row end. Channel 2 with note 0x40
// and sample 1 becomes 0x22, 0x40, 0x01.
std::vector<uint8_t> PackPattern(const ZGS3mPattern& p) {
  std::vector<uint8_t> body;
  for (const auto& row : p.rows) {
    for (int ch = 0; ch < std::clamp(p.channels, 1, 16); ++ch) {
      const ZGS3mNote& n = row[ch];
      uint8_t what = static_cast<uint8_t>(ch);
      if (n.note != 255 || n.sample != 0) what |= 32;
      if (n.volume != 255) what |= 64;
      if (n.command != 0) what |= 128;
      if (what == ch) continue;
      body.push_back(what);
      if (what & 32) body.push_back(n.note), body.push_back(n.sample);
      if (what & 64) body.push_back(std::min<uint8_t>(n.volume, 64));
      if (what & 128) body.push_back(n.command), body.push_back(n.info);
    }
    body.push_back(0);
  }
  std::vector<uint8_t> out;
  // The stored length includes its own two bytes, so a pattern without notes has length 66.
  Put16(out, static_cast<uint32_t>(body.size() + 2));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

std::vector<uint8_t> WriteS3m(const ZGS3mSong& song) {
  if (song.order.empty() || song.order.size() > 254 || song.samples.size() > 99 ||
      song.patterns.empty() || song.patterns.size() > 100 || song.channels < 1 ||
      song.channels > 16)
    return {};
  // With at most 100 patterns, a valid order number can never equal the end marker 255.
  for (uint8_t o : song.order)
    if (o >= song.patterns.size()) return {};
  for (const ZGS3mSample& s : song.samples)
    if (s.data.size() > 64000 || s.loopEnd > s.data.size()) return {};

  std::vector<uint8_t> out;
  PutText(out, song.title, 28);
  Put8(out, 0x1A);
  Put8(out, 16);  // module type: S3M
  Put16(out, 0);
  // Three orders become 4 entries; four become 5 and then 6, with two end markers.
  size_t orders = song.order.size() + 1;  // with an end marker, rounded to even
  orders += orders & 1;
  Put16(out, static_cast<uint32_t>(orders));
  Put16(out, static_cast<uint32_t>(song.samples.size()));
  Put16(out, static_cast<uint32_t>(song.patterns.size()));
  Put16(out, 0);       // flags
  Put16(out, 0x1320);  // written as by Scream Tracker 3.20
  // Must agree with the +128 applied to the sample data at the end.
  Put16(out, 2);       // samples are unsigned
  out.insert(out.end(), {'S', 'C', 'R', 'M'});
  Put8(out, song.globalVolume);
  Put8(out, song.speed);
  Put8(out, song.tempo);
  Put8(out, 0x80 | 0x30);  // stereo, master volume
  Put8(out, 0);            // ultra-click removal
  Put8(out, 0);            // no panning table
  for (int i = 0; i < 8; ++i) Put8(out, 0);
  Put16(out, 0);  // no special data
  // Even channels take the left settings 0 to 7 and odd ones the right settings 8 to 15: channels
  // 0, 1, 2, 3 give 0, 8, 1, 9.
  for (int ch = 0; ch < 32; ++ch)
    Put8(out, ch < song.channels ? (ch % 2 == 0 ? ch / 2 : 8 + ch / 2) : 255);
  for (size_t i = 0; i < orders; ++i) Put8(out, i < song.order.size() ? song.order[i] : 255);
  // One table serves both kinds of block: sample pointers first, then pattern pointers.
  const size_t samplePointers = out.size();
  for (size_t i = 0; i < song.samples.size() + song.patterns.size(); ++i) Put16(out, 0);

  std::vector<size_t> sampleHeaders;
  for (size_t i = 0; i < song.samples.size(); ++i) {
    Align16(out);
    sampleHeaders.push_back(out.size());
    Set16(out, samplePointers + 2 * i, static_cast<uint32_t>(out.size() / 16));
    const ZGS3mSample& s = song.samples[i];
    Put8(out, 1);  // a sample
    PutText(out, "", 12);
    Put8(out, 0), Put16(out, 0);  // data pointer, filled in below
    Put32(out, static_cast<uint32_t>(s.data.size()));
    bool loop = s.loopEnd > s.loopStart;
    Put32(out, loop ? s.loopStart : 0);
    Put32(out, loop ? s.loopEnd : 0);
    Put8(out, std::min<uint8_t>(s.volume, 64));
    Put8(out, 0);
    Put8(out, 0);             // not packed
    Put8(out, loop ? 1 : 0);  // flags
    Put32(out, s.c2spd);
    for (int k = 0; k < 12; ++k) Put8(out, 0);
    PutText(out, s.name, 28);
    out.insert(out.end(), {'S', 'C', 'R', 'S'});
  }
  for (size_t i = 0; i < song.patterns.size(); ++i) {
    Align16(out);
    // Sixteen bits are enough here: a full pattern packs to 6210 bytes, so even 100 of them end
    // well below 65536 paragraphs.
    Set16(out, samplePointers + 2 * (song.samples.size() + i),
          static_cast<uint32_t>(out.size() / 16));
    std::vector<uint8_t> packed = PackPattern(song.patterns[i]);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (size_t i = 0; i < song.samples.size(); ++i) {
    Align16(out);
    // This pointer has 24 bits with the high byte first, then the low word in little-endian order:
    // paragraph 0x12345 is stored as 01 45 23.
    uint32_t para = static_cast<uint32_t>(out.size() / 16);
    out[sampleHeaders[i] + 13] = static_cast<uint8_t>(para >> 16);
    Set16(out, sampleHeaders[i] + 14, para & 0xFFFF);
    for (int8_t v : song.samples[i].data) Put8(out, static_cast<uint8_t>(v + 128));
  }
  if (out.size() >= (1u << 24) * 16) return {};
  return out;
}
