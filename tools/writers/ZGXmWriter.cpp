#include "writers/ZGXmWriter.h"

#include <algorithm>

namespace {

class Bytes {
 public:
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  // Text in a fixed field, padded with `pad`.
  void Text(const std::string& s, size_t size, uint8_t pad = 0) {
    for (size_t i = 0; i < size; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : pad);
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  void Append(const std::vector<uint8_t>& v) { out_.insert(out_.end(), v.begin(), v.end()); }
  std::vector<uint8_t>& Data() { return out_; }

 private:
  std::vector<uint8_t> out_;
};

// One row of one channel, packed: a flag byte says which of the five fields follow.
void PackNote(const ZGXmNote& n, Bytes& out) {
  uint8_t flags = 0x80;
  if (n.note) flags |= 0x01;
  if (n.instrument) flags |= 0x02;
  if (n.volume) flags |= 0x04;
  if (n.effect) flags |= 0x08;
  if (n.param) flags |= 0x10;
  out.U8(flags);
  if (n.note) out.U8(n.note);
  if (n.instrument) out.U8(n.instrument);
  if (n.volume) out.U8(n.volume);
  if (n.effect) out.U8(n.effect);
  if (n.param) out.U8(n.param);
}

}  // namespace

std::vector<uint8_t> WriteXm(const ZGXmSong& song) {
  Bytes out;
  const int channels = std::clamp(song.channels + (song.channels & 1), 2, 32);
  out.Text("Extended Module: ", 17);
  out.Text(song.title, 20);
  out.U8(0x1A);
  out.Text("corvent-data", 20, ' ');
  out.U16(0x0104);
  out.U32(20 + 256);  // header size, counted from this field
  const size_t orders = std::min<size_t>(song.order.size(), 256);
  out.U16(static_cast<uint16_t>(orders));
  out.U16(song.restart);
  out.U16(static_cast<uint16_t>(channels));
  out.U16(static_cast<uint16_t>(song.patterns.size()));
  out.U16(static_cast<uint16_t>(song.instruments.size()));
  out.U16(1);  // linear frequency table
  out.U16(song.speed);
  out.U16(song.bpm);
  for (size_t i = 0; i < 256; ++i) out.U8(i < orders ? song.order[i] : 0);

  for (const ZGXmPattern& p : song.patterns) {
    Bytes packed;
    for (const auto& row : p.rows)
      for (int c = 0; c < channels; ++c)
        PackNote(c < p.channels ? row[static_cast<size_t>(c)] : ZGXmNote{}, packed);
    out.U32(9);  // pattern header length
    out.U8(0);   // packing type
    out.U16(static_cast<uint16_t>(p.rows.size()));
    out.U16(static_cast<uint16_t>(packed.Data().size()));
    out.Append(packed.Data());
  }

  for (const ZGXmInstrument& in : song.instruments) {
    out.U32(263);  // instrument header size
    out.Text(in.name, 22);
    out.U8(0);
    out.U16(1);     // one sample
    out.U32(40);    // sample header size
    out.Zeros(96);  // every note plays sample 0
    // Volume envelope: off; two points kept for players that read them anyway.
    out.Zeros(48 + 48);
    out.U8(0);     // volume points
    out.U8(0);     // panning points
    out.Zeros(6);  // sustain and loop points
    out.U8(0);     // volume envelope type: off
    out.U8(0);     // panning envelope type: off
    out.Zeros(4);  // vibrato
    out.U16(0);    // fade-out
    out.Zeros(22);
    // The sample header.
    const uint32_t length = static_cast<uint32_t>(in.data.size());
    const bool looped = in.loopLength > 0 && in.loopStart + in.loopLength <= length;
    out.U32(length);
    out.U32(looped ? in.loopStart : 0);
    out.U32(looped ? in.loopLength : 0);
    out.U8(std::min<uint8_t>(in.volume, 64));
    out.U8(static_cast<uint8_t>(in.finetune));
    out.U8(looped ? 1 : 0);  // forward loop, 8-bit
    out.U8(0x80);            // centre
    out.U8(static_cast<uint8_t>(in.relativeNote));
    out.U8(0);
    out.Text(in.name, 22);
    // Sample data as differences from the previous sample.
    int8_t previous = 0;
    for (int8_t v : in.data) {
      out.U8(static_cast<uint8_t>(static_cast<int8_t>(v - previous)));
      previous = v;
    }
  }
  return out.Data();
}
