#include <algorithm>
#include <map>

#include "GameplayFixture.h"
#include "base/Systems.h"
#include "gameplay/CVBallImages.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "sound/ZGSoundManager.h"

using namespace fixtures;

namespace {

// Lists of plain coloured squares registered with the screen; every sound loads as a
// wave numbered 100 + its place in the sound table, except the ones named missing.
class SquareMedia : public CVPlayMedia {
 public:
  SquareMedia(ZGScreen2D& screen, std::map<std::string, int> counts)
      : screen_(screen), counts_(std::move(counts)) {}
  bool LoadImageList(const std::string& path, bool, CVImageList& out) override {
    auto it = counts_.find(path);
    // A path absent from the map is a failed load, so a test leaves a list out simply by not
    // naming it.
    if (it == counts_.end()) return false;
    out.clear();
    for (int i = 0; i < it->second; ++i) {
      auto image = std::make_unique<ZGImage>();
      // Sizes run 8, 9, 10 and then repeat, so a size taken from the wrong image usually shows:
      // image 32 is 8 + 32 % 3 = 10 pixels wide.
      image->width = image->height = 8 + static_cast<uint32_t>(i % 3);
      image->pixels.assign(image->width * image->height, static_cast<uint16_t>(0x1234 + i));
      CVListImage entry;
      entry.width = static_cast<int32_t>(image->width);
      entry.height = static_cast<int32_t>(image->height);
      // In a list whose path contains "Bricks", only index 4 gets the name "explo"; the drawing
      // test relies on this when it expects brick 5 to be explosive.
      entry.name = path.find("Bricks") != std::string::npos && i == 4 ? "explo" : "x";
      screen_.AddImage(std::move(image), entry.handle);
      out.push_back(entry);
    }
    return true;
  }
  void ReleaseImageList(const std::string&, CVImageList& list) override {
    // Each handle goes back to the screen before the list is emptied, which is what lets a test
    // count the images still registered.
    for (CVListImage& i : list) screen_.FreeImage(i.handle);
    list.clear();
  }
  int32_t LoadSound(const std::string& path) override {
    if (path.find("boing") != std::string::npos) return -1;  // a sound that did not load
    // The wave number is 100 plus the length of the path, so two paths of equal length share a
    // number; tests should not tell sounds apart by it.
    return 100 + static_cast<int32_t>(path.size());
  }
  void UnloadSound(int32_t) override {}
  bool ReadText(const std::string&, std::string&) override { return false; }

 private:
  ZGScreen2D& screen_;
  std::map<std::string, int> counts_;
};

// Records each started wave with its pan, pitch and volume. The setters ignore the voice number
// and change the newest record, so a sound's settings must arrive before the next PlayWave, and
// never before the first.
class RecordingSound : public ZGSilentSoundManager {
 public:
  bool PlayWave(int32_t wave, int32_t* play, bool) override {
    *play = next_++;
    // A play starts centred, at normal pitch and full volume, so a setter that is not called
    // leaves 0, 1 and 1 in the record.
    plays.push_back({wave, 0, 1, 1});
    return true;
  }
  bool SetVoicePan(int32_t, float pan) override {
    plays.back().pan = pan;
    return true;
  }
  bool SetVoiceFrequency(int32_t, float ratio) override {
    plays.back().pitch = ratio;
    return true;
  }
  bool SetVoiceVolume(int32_t, float v) override {
    plays.back().volume = v;
    return true;
  }
  struct Play {
    int32_t wave;
    float pan, pitch, volume;
  };
  std::vector<Play> plays;

 private:
  int32_t next_ = 1;
};

class PlayMediaTest : public GameplayTest {
 protected:
  void SetUp() override {
    ZGScreenDescription d;
    ASSERT_TRUE(screen_.Create(d, "test"));
    devices_.screen = &screen_;
    devices_.pointer = &screen_;
    devices_.sound = &sound_;
  }
  void TearDown() override {
    // The engine and the sets belong to the base class and would outlive the screen, sound and
    // media declared here, because derived members are destroyed first. They are therefore dropped
    // by hand.
    game_.reset();
    sets_.clear();
  }
  void Use(std::map<std::string, int> counts) {
    // media_ owns the lists while devices_ holds only a plain pointer, so both are replaced
    // together. The tests call this before NewEngine.
    media_ = std::make_unique<SquareMedia>(screen_, std::move(counts));
    devices_.media = media_.get();
  }
  ZGMemoryScreen2D screen_;
  RecordingSound sound_;
  std::unique_ptr<SquareMedia> media_;
};

}  // namespace

TEST_F(PlayMediaTest, MissingListsFailTheStart) {
  Use({{"common/images/PowerUps.img", 22}});
  sets_.push_back(MakeSet({BoardWith({{3, 3, 1}})}));
  session_.players.assign(1, CVPlayerState{});
  game_ = NewEngine();
  EXPECT_FALSE(game_->NewGame(false));
  EXPECT_EQ(screen_.GetImageCount(), 0u);  // what did load was given back
}

TEST_F(PlayMediaTest, DrawsEveryObjectAndSkipsPicturesTheListsLack) {
  // Short lists: the paddle list lacks most frames, the explosion lists image 46.
  Use({{"common/images/PowerUps.img", 3},
       {"common/images/Paddle.img", 17},
       {"common/images/FireExplosion.img", 2},
       {"common/images/IceExplosion.img", 2},
       {"images/Bricks.img", 6},
       {"images/Back.img", 1}});
  // Brick 5 has the picture named "explo", 900 lies far beyond the six brick pictures, and -2 is a
  // hidden brick, so drawing meets both valid and missing pictures.
  auto set = MakeSet({BoardWith({{3, 3, 1}, {4, 3, 5}, {5, 3, 900}, {6, 3, -2}, {20, 2, 1}}),
                      BoardWith({{1, 1, 1}})});
  set->brickListPath = "images/Bricks.img";
  set->backgroundListPath = "images/Back.img";
  set->boards[0].background = 5;  // beyond the background list
  sets_.push_back(std::move(set));
  session_.players.assign(1, CVPlayerState{});
  game_ = NewEngine();
  ASSERT_TRUE(game_->NewGame(false));
  EXPECT_EQ(Set().Kind(5), kBrickExplosive);
  Frame(10);
  game_->Click();
  Frame(10);
  game_->FireBall();
  game_->Laser();
  game_->Click();
  game_->ReleaseCapsuleWith(8, 8, kGrowBall);
  game_->ReleaseCapsuleWith(8, 8, kChainLightning);  // beyond the power-up list
  game_->ChainLightning();
  game_->HitBrick(4, 3, true);
  // Sixty frames of 16 ms give nearly a second for the explosions, capsules and lightning to run
  // through their pictures, including those the short lists lack.
  for (int i = 0; i < 60; ++i) Frame(16);
  game_->IceBall();
  game_->Death();
  for (int i = 0; i < 60; ++i) Frame(16);
  EXPECT_GT(screen_.GetDirtyRects().size(), 0u);
  ZGLockInfo info;
  ASSERT_TRUE(screen_.Lock(info));
  // The grey ramp at the screen edge: white at x = 9.
  EXPECT_EQ(reinterpret_cast<uint16_t*>(info.pixels)[9], 0x7FFF);
  screen_.Unlock();
}

TEST_F(PlayMediaTest, SoundsPanWithTheirPositionAndMissingOnesStaySilent) {
  Use({{"common/images/PowerUps.img", 22},
       {"common/images/Paddle.img", 60},
       {"common/images/FireExplosion.img", 47},
       {"common/images/IceExplosion.img", 47},
       {"b.img", 2}});
  sets_.push_back(MakeSet({BoardWith({{3, 3, 1}})}));
  sets_[0]->brickListPath = sets_[0]->backgroundListPath = "b.img";
  session_.players.assign(1, CVPlayerState{});
  game_ = NewEngine();
  ASSERT_TRUE(game_->NewGame(false));
  // Starting the game may already have played sounds; clearing them makes index 0 the first call
  // below.
  sound_.plays.clear();
  // Pan follows the position across the 640 pixel field: 0 gives -1, 320 gives 0 and 640 gives 1.
  EXPECT_GT(game_->PlaySound(kSndBassDrum, 0), 0);
  EXPECT_GT(game_->PlaySound(kSndBassDrum, 640, 0.5f, 0.25f), 0);
  EXPECT_GT(game_->PlaySound(kSndBassDrum, 320), 0);
  EXPECT_EQ(game_->PlaySound(kSndBoing, 320), -1);  // did not load
  EXPECT_EQ(game_->PlaySound(27, 320), -1);
  EXPECT_EQ(game_->PlaySound(-1, 320), -1);
  // Three of the six calls reach the sound manager. The ones that return -1 must not leave a
  // record either.
  ASSERT_EQ(sound_.plays.size(), 3u);
  EXPECT_FLOAT_EQ(sound_.plays[0].pan, -1);
  EXPECT_FLOAT_EQ(sound_.plays[1].pan, 1);
  EXPECT_FLOAT_EQ(sound_.plays[1].pitch, 0.5f);
  EXPECT_FLOAT_EQ(sound_.plays[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(sound_.plays[2].pan, 0);
  // With the real pictures the paddle takes its size from its image.
  Frame(10);
  // The expected picture is index 20 + 12 = 32, which is 10 pixels wide, so the half width is 5.
  // The division is done in whole numbers before the cast.
  EXPECT_FLOAT_EQ(game_->PaddleHalfWidth(), static_cast<float>((8 + (20 + 12) % 3) / 2));
}

TEST(BallImages, TheDiscIsPaintedTheRimDarkensAndTheCornersStayStill) {
  CVBallImages images;
  BuildBallImages(images);
  for (int variant = 0; variant < 4; ++variant) {
    for (int size = 0; size < 3; ++size) {
      SCOPED_TRACE(testing::Message() << "variant " << variant << " size " << size);
      const int n = kBallDiameters[size];
      const int side = BallImageSide(size);
      const auto& table = images.tables[static_cast<size_t>(variant)][static_cast<size_t>(size)];
      ASSERT_EQ(table.size(), static_cast<size_t>(side * side));
      const float f = static_cast<float>(n) / 2, c = static_cast<float>(side) / 2;
      for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
          const CVBallPixel& p = table[static_cast<size_t>(i * side + j)];
          const float gx = static_cast<float>(j) + 0.5f - c, gy = static_cast<float>(i) + 0.5f - c;
          const float d = std::sqrt(gx * gx + gy * gy);
          // Inside the disc: bright paint over nothing of the pixel's own picture.
          if (d <= f - 0.5f) {
            EXPECT_EQ(p.keep, 0) << i << "," << j;
            EXPECT_GE(p.r + p.g + p.b, 3 * 100) << i << "," << j;
          }
          // Just outside it the rim darkens what lies there; beyond the rim nothing changes.
          if (d >= f + 0.5f && d <= f + 1.0f) {
            EXPECT_LT(p.keep, 160) << i << "," << j;
          }
          if (d >= f + 2.0f) {
            EXPECT_TRUE(p.IsClear()) << i << "," << j;
          }
          if (d >= f + 0.5f) {
            EXPECT_EQ(p.glass, 0) << i << "," << j;
          }
          if (d > f) {  // the bent picture is read only under the disc
            EXPECT_EQ(p.dx, 0) << i << "," << j;
            EXPECT_EQ(p.dy, 0) << i << "," << j;
          }
          EXPECT_LE(p.keep + p.glass, 256);
          EXPECT_LE(std::abs(p.dx), 2 * n);
          EXPECT_LE(std::abs(p.dy), 2 * n);
        }
      }
      EXPECT_TRUE(table.front().IsClear());  // a corner
      const CVBallPixel& centre = table[static_cast<size_t>((side / 2) * side + side / 2)];
      EXPECT_GT(centre.glass, 0);  // the bent picture shows through the middle
      EXPECT_GE(centre.r + centre.g + centre.b, 3 * 180);
    }
  }
}

namespace {

constexpr uint16_t kMarker = 0x1234;

// The frame buffer's pixels in the square the ball covers; with `mark`, they are first set
// to a colour nothing draws, so what a later Draw leaves there shows.
std::vector<uint16_t> BallSquare(ZGScreen2D& screen, const CVPlayObject& ball, bool mark) {
  // The clamp keeps the size index within the three diameters whatever param holds.
  const int32_t n = kBallDiameters[std::clamp(ball.param, 0, 2)];
  const int32_t left = static_cast<int32_t>(ball.x) - n / 2;
  const int32_t top = static_cast<int32_t>(ball.y) - n / 2;
  std::vector<uint16_t> pixels;
  ZGLockInfo info;
  // A failed lock gives an empty list. Two empty lists compare equal, so a caller needs a check
  // that would notice this.
  if (!screen.Lock(info)) return pixels;
  for (int32_t y = top; y < top + n; ++y)
    for (int32_t x = left; x < left + n; ++x) {
      // Pitch counts bytes per row, so the row is found in bytes first and only then indexed in
      // 16-bit pixels. Nothing is clipped: the whole square must lie on the screen.
      uint16_t& p = reinterpret_cast<uint16_t*>(
          info.pixels + static_cast<size_t>(y) * static_cast<size_t>(info.pitch))[x];
      if (mark) p = kMarker;
      pixels.push_back(p);
    }
  screen.Unlock();
  return pixels;
}

// Draws the play field over a marked ball square and returns what is there afterwards.
std::vector<uint16_t> DrawnBallSquare(CVGameplay& game, ZGScreen2D& screen,
                                      const CVPlayObject& ball) {
  // Marking first removes what an earlier Draw left in the square, so the second read cannot pass
  // on old pixels as new ones.
  BallSquare(screen, ball, true);
  game.Draw();
  return BallSquare(screen, ball, false);
}

}  // namespace

TEST_F(PlayMediaTest, BallsAreDrawnAgainAfterTheResourcesAreReloadedMidGame) {
  Use({{"common/images/PowerUps.img", 22},
       {"common/images/Paddle.img", 60},
       {"common/images/FireExplosion.img", 47},
       {"common/images/IceExplosion.img", 47},
       {"images/Bricks.img", 6},
       {"images/Back.img", 1}});
  auto set = MakeSet({BoardWith({{3, 3, 1}, {20, 2, 1}})});
  set->brickListPath = "images/Bricks.img";
  set->backgroundListPath = "images/Back.img";
  sets_.push_back(std::move(set));
  session_.players.assign(1, CVPlayerState{});
  game_ = NewEngine();
  ASSERT_TRUE(game_->NewGame(false));
  game_->SetMouse(320, 240);
  Frame(10);
  // A free ball in open space, standing still, so every frame draws it at the same place.
  CVPlayObject ball = OnlyBall(300, 300, 0, 0, 2);
  // ball is a copy, so it still gives the square's place and size after the object list is emptied
  // of balls and restored.
  const std::vector<uint16_t> drawn = DrawnBallSquare(*game_, screen_, ball);

  // Without the ball the square shows only what lies behind it.
  auto& objects = game_->Objects();
  const auto kept = objects;
  std::erase_if(objects, [](const CVPlayObject& o) { return o.kind == kObjBall; });
  // Without this check the comparisons below would also hold if the ball were never drawn or the
  // screen could not be locked.
  ASSERT_NE(DrawnBallSquare(*game_, screen_, ball), drawn) << "the ball must show";
  objects = kept;

  // A background change or a full-screen switch reloads the play resources.
  game_->UnloadResources();
  // The reload is run with both values of the argument, each after its own unload, and each must
  // bring back exactly the same pixels.
  ASSERT_TRUE(game_->LoadResources(false));
  EXPECT_EQ(DrawnBallSquare(*game_, screen_, ball), drawn);
  game_->UnloadResources();
  ASSERT_TRUE(game_->LoadResources(true));
  EXPECT_EQ(DrawnBallSquare(*game_, screen_, ball), drawn);
}
