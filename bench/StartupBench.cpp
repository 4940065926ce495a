// Start-up: the game from its first system to the first drawn main-menu frame and out
// again, headless, in the generated data folder (the process start itself, the dynamic
// loader and the window are measured by scripts/startup-time.sh); and loading the shipped
// songs, which start-up does with an audio device.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/HeadlessPlatform.h"
#include "game/Entry.h"
#include "sound/ZGSong.h"

namespace {

namespace fs = std::filesystem;

// The data folder as the working folder and a fresh home for settings and files, for the
// time of one benchmark.
class StartupFolders {
 public:
  StartupFolders() {
    std::string pattern = (fs::temp_directory_path() / "corvent-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) home_ = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, home_.c_str(), 1);
    }
    std::error_code ignored;
    previous_ = fs::current_path(ignored);
    fs::current_path(CORVENT_DATA_DIR, ignored);
  }
  ~StartupFolders() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    if (!home_.empty()) fs::remove_all(home_, ignored);
  }

 private:
  std::string home_;
  fs::path previous_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void BM_StartToFirstMainMenuFrameHeadless(benchmark::State& state) {
  StartupFolders folders;
  for (auto _ : state) {
    ZGRunScript run;
    run.quitAfterMs = 1;
    ZGHeadlessPlatform platform(run);
    benchmark::DoNotOptimize(RunGame(platform, "", nullptr, "", 1u));
  }
}
BENCHMARK(BM_StartToFirstMainMenuFrameHeadless)->Unit(benchmark::kMillisecond);

void BM_LoadShippedSongs(benchmark::State& state) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(CORVENT_DATA_DIR) / "music"))
    files.push_back(entry.path().string());
  for (auto _ : state) {
    for (const std::string& file : files) benchmark::DoNotOptimize(ZGSong::LoadFile(file));
  }
  state.counters["songs"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadShippedSongs)->Unit(benchmark::kMillisecond);

}  // namespace
