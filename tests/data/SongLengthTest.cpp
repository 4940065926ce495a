// The music rotation: enough songs, each long enough not to wear out, each built from
// sections rather than one loop.
#include <gtest/gtest.h>
#include <xmp.h>

#include <filesystem>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kMusic = fs::path(CORVENT_BINARY_DIR) / "data" / "music";

struct SongFacts {
  int milliseconds = 0;
  int orderLength = 0;
  int patterns = 0;
};

bool Measure(const fs::path& file, SongFacts& facts) {
  xmp_context ctx = xmp_create_context();
  const bool loaded = xmp_load_module(ctx, file.string().c_str()) == 0;
  if (loaded) {
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    facts.orderLength = info.mod->len;
    facts.patterns = info.mod->pat;
    xmp_start_player(ctx, 22050, 0);
    xmp_frame_info frame;
    xmp_get_frame_info(ctx, &frame);
    facts.milliseconds = frame.total_time;
    xmp_end_player(ctx);
    xmp_release_module(ctx);
  }
  xmp_free_context(ctx);
  return loaded;
}

TEST(Songs, AtLeastSixSongsOfTwoToFourMinutes) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kMusic))
    if (e.path().extension() == ".mod" || e.path().extension() == ".s3m" ||
        e.path().extension() == ".xm")
      files.push_back(e.path());
  EXPECT_GE(files.size(), 6u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    SongFacts facts;
    ASSERT_TRUE(Measure(file, facts));
    EXPECT_GE(facts.milliseconds, 120000);
    EXPECT_LE(facts.milliseconds, 240000);
    // Intro, themes, bridge and ending: many patterns, not one pattern repeated.
    EXPECT_GE(facts.patterns, 12);
    EXPECT_GE(facts.orderLength, 12);
  }
}

}  // namespace
