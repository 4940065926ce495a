// Loading the settings record at start-up from a settings file of about 1 MB (a player
// with many stored room logins), once with the logins spread over many keys and once all
// in one key; the store reads the file once and looks each value up by name.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/CVSettings.h"
#include "settings/ZGFileSettingsManager.h"

namespace {

constexpr size_t kFileBytes = 1024 * 1024;

std::string SettingsText(bool manyKeys) {
  std::string text =
      "CORVENT SETTINGS STORE 1\n[Software\\Orvane\\Corvent]\n\"Sound Level\"=dword:00000002\n";
  if (!manyKeys) text += "[Software\\Orvane\\Corvent\\Logins]\n";
  char line[160];
  for (int i = 0; text.size() < kFileBytes; ++i) {
    if (manyKeys) {
      std::snprintf(line, sizeof line,
                    "[Software\\Orvane\\Corvent\\Logins\\Room-%05d]\n\"Player Name\"=\"p%05d\"\n"
                    "\"Last Seen\"=dword:%08x\n",
                    i, i, i);
    } else {
      std::snprintf(line, sizeof line, "\"Player %06d\"=\"%040d\"\n", i, i);
    }
    text += line;
  }
  return text;
}

void BM_LoadSettingsFromALargeFile(benchmark::State& state) {
  std::string folder =
      (std::filesystem::temp_directory_path() / "corvent-bench-settings-XXXXXX").string();
  if (!mkdtemp(folder.data())) std::abort();
  const std::string path = folder + "/settings.reg";
  std::ofstream(path, std::ios::binary) << SettingsText(state.range(0) != 0);
  for (auto _ : state) {
    ZGFileSettingsManager store("Orvane", "Corvent", path, folder + "/machine.reg");
    CVSettings settings;
    settings.Load(store);
    benchmark::DoNotOptimize(settings.soundLevel);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadSettingsFromALargeFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
