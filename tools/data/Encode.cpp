#include <algorithm>

#include "Generator.h"
#include "Texts.h"
#include "sound/ZGWaveWriter.h"

namespace {

constexpr bool kPackArchives = false;

// Which archive a file goes into; songs and the user-editable config.cfg stay loose.
std::string ArchiveFor(const std::string& path) {
  if (!kPackArchives) return "";
  if (path.rfind("common/", 0) == 0) return "common.zga";
  if (path.rfind("Boards/", 0) == 0) return "boards.zga";
  if (path.size() > 5 && path.substr(path.size() - 5) == ".help") return "help.zga";
  if (path == "NotInstalled.txt") return "help.zga";
  return "";
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

}  // namespace

std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 20 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n')
      out += "\r\n";
    else
      out += text[i];
  }
  if (!out.empty() && (out.size() < 2 || out.substr(out.size() - 2) != "\r\n")) out += "\r\n";
  return out;
}

std::vector<DataFile> EncodeContent(const GameContent& content, std::vector<std::string>& errors) {
  std::vector<DataFile> files;
  auto add = [&](const std::string& path, std::vector<uint8_t> bytes) {
    files.push_back({ArchiveFor(path), path, std::move(bytes)});
  };
  for (const FontAsset& f : content.fonts) add(f.entPath, Bytes(f.definition));
  for (const NamedSound& s : content.sounds)
    add(s.path, WriteWave(s.pcm.samples.data(), s.pcm.samples.size(), 1, s.pcm.sampleRate,
                          s.bitsPerSample));
  for (const auto& [path, text] : content.boardTexts) add(path, Bytes(text));
  for (const auto& [path, text] : content.texts) add(path, Bytes(text));
  for (const auto& [path, bytes] : content.songs) add(path, bytes);
  (void)errors;
  std::stable_sort(files.begin(), files.end(),
                   [](const DataFile& a, const DataFile& b) { return a.path < b.path; });
  return files;
}

bool PackArchive(const std::vector<const DataFile*>& entries, std::vector<uint8_t>& out,
                 std::string& error) {
  (void)entries, (void)out;
  error = "archives are not packed yet";
  return false;
}
