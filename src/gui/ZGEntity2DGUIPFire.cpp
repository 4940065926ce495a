/*
 * Simulates fire as a grid of heat bytes, one per pixel, which a 256-colour palette turns into a
 * picture. Think moves a swarm of particles and sets burnDue_. The next Draw then lets Burn add
 * heat from the image, the particle trails and the edge, and spread it one row along, before
 * Output writes the result to the locked screen. An empty heat_ means that the effect is off, and
 * Think, Burn and Draw test for it first.
 */
#include "gui/ZGEntity2DGUIPFire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/ZGDefinitionBlock.h"
#include "files/ZGFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGBmpDecoder.h"
#include "gfx/ZGScreen2D.h"
#include "os/Clock.h"
#include "util/Random.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// A range of 0 or less gives 0 without drawing from the generator.
int32_t RandomBelow(ZGRandom& random, int32_t n) {
  return n <= 0 ? 0 : static_cast<int32_t>(random.Int(static_cast<uint32_t>(n)));
}

// Keeps the top five bits of each channel, with red highest. Red 255, green 128 and blue 0 become
// 31, 16 and 0, packed as 0x7E00.
uint16_t To555(ZGColor c) {
  return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}
}  // namespace

ZGEntity2DGUIPFireType::ZGEntity2DGUIPFireType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  int32_t value = 0;
  if (block->FindKey("Width")) block->GetInt(width);
  if (block->FindKey("Height")) block->GetInt(height);
  if (block->FindKey("NumParticles")) block->GetInt(numParticles);
  if (block->FindKey("FlameHalf")) block->GetInt(flameHalf);
  if (block->FindKey("GravTime")) block->GetInt(gravTime);
  if (block->FindKey("Gravity")) block->GetFloats(&gravity, 1);
  if (block->FindKey("KickStrength")) block->GetFloats(&kickStrength, 1);
  if (block->FindKey("BounceEnergy")) block->GetFloats(&bounceEnergy, 1);
  if (block->FindKey("ColorScheme")) block->GetInt(colorScheme);
  if (block->FindKey("RandEffectChance")) block->GetInt(randEffectChance);
  if (block->FindKey("BurnFade")) block->GetInt(burnFade);
  if (block->FindKey("BurnEdges") && block->GetInt(value)) burnEdges = value != 0;
  if (block->FindKey("BurnImage")) block->GetString(burnImageName);
  if (block->FindKey("Transparent") && block->GetInt(value)) transparent = value != 0;
  // Values a definition could use to break the arithmetic are brought into range.
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  numParticles = std::clamp(numParticles, 0, kMaxParticles);
  flameHalf = std::clamp(flameHalf, 0, 8);
  randEffectChance = std::clamp(randEffectChance, 0, 1 << 30);
  // Four heat bytes add up to 1020 at most, so a fade of that size already puts out any cell; a
  // negative fade adds heat.
  burnFade = std::clamp(burnFade, -1020, 1020);
  // The test for a finite number comes before the clamp, because clamp lets a NaN through.
  if (!std::isfinite(gravity)) gravity = 0.1f;
  gravity = std::clamp(gravity, -100.0f, 100.0f);
  if (!std::isfinite(kickStrength)) kickStrength = 0.5f;
  kickStrength = std::clamp(kickStrength, -100.0f, 100.0f);
  if (!std::isfinite(bounceEnergy)) bounceEnergy = 0.95f;
  bounceEnergy = std::clamp(bounceEnergy, -4.0f, 4.0f);
  if (colorScheme < 0 || colorScheme > 4) colorScheme = 0;
}

ZGEntityBase* ZGEntity2DGUIPFireType::CreateEntity() {
  return new ZGEntity2DGUIPFire(this);
}

int ZGEntity2DGUIPFireType::Load(bool reload) {
  if (!BeginPictureLoad(reload)) return 1;
  ZGTypeLoadScope scope(*this);
  if (!burnImage_ && !burnImageName.empty()) {
    if (ZGFileSystem* files = Services().Files()) {
      ZGScopedFile file(files, burnImageName, kZGOpenRead | kZGOpenBinary);
      auto image = std::make_unique<ZGBitmap>();
      // Burn reads one byte per pixel as heat, so only an 8-bit image is kept. With any other file
      // the fire burns without an image, and the type still counts as loaded.
      if (file && LoadBMP(*image, file.get(), 0) && image->bitsPerPixel == 8)
        burnImage_ = std::move(image);
    }
  }
  SetLoadedFlag(true);
  return 1;
}

void ZGEntity2DGUIPFireType::Unload() {
  burnImage_.reset();
  SetLoadedFlag(false);
}

// Each scheme ramps its channels from black at 0, without a jump where the two halves meet at 128.
// In the default scheme, heat 100 gives red 200, green 100 and blue 0, an orange.
std::array<ZGColor, 256> ZGEntity2DGUIPFire::MakePalette(int32_t scheme) {
  std::array<ZGColor, 256> p{};
  for (int32_t i = 0; i < 256; ++i) {
    int32_t b = 0, g = 0, r = 0;
    const bool low = i < 128;
    switch (scheme) {
      case 1:
        b = low ? 2 * i : 255, g = i, r = 0;
        break;
      case 2:
        b = i, g = low ? i / 2 : i - 64, r = low ? i / 2 : i - 64;
        break;
      case 3:
        b = low ? i / 4 : i - 96, g = i, r = low ? i / 4 : i - 96;
        break;
      case 4:
        b = low ? i / 2 : i - 64, g = low ? i / 2 : i - 64, r = low ? 2 * i : 255;
        break;
      default:
        b = 0, g = i, r = low ? 2 * i : 255;
        break;
    }
    p[i] = ZGColor{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 255};
  }
  // The top 32 entries fade to white whatever the scheme. A channel at 0 becomes 7 at entry 224
  // and 127 at entry 239, and entry 255 is 255 in all three channels.
  for (int32_t n = 0; n < 32; ++n) {
    ZGColor& c = p[224 + n];
    auto pull = [n](uint8_t v) {
      return static_cast<uint8_t>((v * (31 - n) + 255 * (n + 1)) / 32);
    };
    c.b = pull(c.b);
    c.g = pull(c.g);
    c.r = pull(c.r);
  }
  return p;
}

ZGEntity2DGUIPFire::ZGEntity2DGUIPFire(ZGEntityBaseType* type) : ZGEntity2DGUIElement(type) {
  // Each fire keeps its own generator, seeded from the run's clock (a virtual clock in
  // headless runs, so their pictures repeat). Seed 0 would leave the generator's whole state
  // zero, and every draw after it zero too: a fire made at the first millisecond of a run
  // would never move. Such a fire takes the generator's own default seed instead.
  const auto now = static_cast<uint32_t>(CurrentClock().NowMicroseconds() / 1000);
  random_.Seed(now != 0 ? now : ZGRandom::kDefaultSeed);
  ZGEntity2DGUIPFireType* t = FireType();
  if (!t) return;
  palette_ = MakePalette(t->colorScheme);
  for (int32_t i = 0; i < 256; ++i) pixels_[i] = To555(palette_[i]);
  // Too small an area has no room for the walls and the flames: the effect does nothing.
  if (t->width < ZGEntity2DGUIPFireType::kMinWidth ||
      t->height < ZGEntity2DGUIPFireType::kMinHeight)
    return;
  w_ = t->width;
  h_ = t->height;
  // Rounded up to a multiple of 4, since Propagate works on groups of four cells: a width of 101
  // gives 104.
  pitch_ = (w_ + 3) & ~3;
  width_ = w_;
  height_ = h_;
  particles_.resize(static_cast<size_t>(t->numParticles));
  for (Particle& p : particles_) {
    // The start lies inside the range that the trails accept. The previous position is set to the
    // same point, so no line is drawn from elsewhere.
    p.x = p.px = static_cast<float>(RandomBelow(random_, w_ - 10) + 5);
    p.y = p.py = static_cast<float>(RandomBelow(random_, h_ - 6) + 3);
    p.heat = static_cast<uint8_t>(127 + RandomBelow(random_, 128));
  }
  followLeaders_ = RandomBelow(random_, 2) == 0;
  groupsOf64_ = RandomBelow(random_, 2) == 0;
  steerWithGravity_ = RandomBelow(random_, 2) == 0;
  // The result is not used, but the draw moves the generator on. Without it, the draws after this
  // one would come out differently for the same seed.
  RandomBelow(random_, 2);
  heat_.assign(size_t(pitch_) * h_, 0);
  active_.assign(size_t(pitch_ / 4), 0);
}

ZGEntity2DGUIPFireType* ZGEntity2DGUIPFire::FireType() const {
  return dynamic_cast<ZGEntity2DGUIPFireType*>(GetType());
}

void ZGEntity2DGUIPFire::Invalidate() {
  MarkDirty(x_, y_, w_, h_);
}

// Throws the particles out in groups of eight that share a speed and a direction and start
// scattered around one point. A last group of fewer than eight is left alone: of 20 particles, 16
// move.
void ZGEntity2DGUIPFire::Burst() {
  for (size_t group = 0; group + 8 <= particles_.size(); group += 8) {
    const float speed = std::fabs(random_.Float(8.0f));
    const auto ox = static_cast<float>(RandomBelow(random_, w_ - 10) + 5);
    const auto oy = static_cast<float>(RandomBelow(random_, h_ - 6) + 3);
    const float theta = random_.Float(kPi);
    for (size_t j = group; j < group + 8; ++j) {
      Particle& p = particles_[j];
      p.x = ox + random_.Float(2.0f);
      p.y = oy + random_.Float(2.0f);
      p.vx = std::cos(theta) * speed;
      p.vy = std::sin(theta) * speed;
    }
  }
}

void ZGEntity2DGUIPFire::Fountain() {
  const float a = random_.Float(9.0f);
  const int32_t b = RandomBelow(random_, 2);
  const auto ox = static_cast<float>(RandomBelow(random_, w_ - 10) + 5);
  const auto oy = static_cast<float>(RandomBelow(random_, h_ - 6) + 3);
  // Takes every particle, every second or every third, so part of the swarm may carry on
  // undisturbed.
  const int32_t m = RandomBelow(random_, 3) + 1;
  for (size_t j = 0; j < particles_.size(); j += static_cast<size_t>(m)) {
    Particle& p = particles_[j];
    p.x = ox;
    p.y = oy;
    const float g = std::fabs(a) + 3.0f;
    // Either each particle gets its own speed, or they all get the same one and spread as a ring.
    const float speed = b != 1 ? std::fabs(random_.Float(g)) : g / 2.0f;
    const float dir = random_.Float(kPi);
    p.vx = std::cos(dir) * speed;
    p.vy = std::sin(dir) * speed;
  }
}

// The particles move one step per call, whatever elapsed is; elapsed only runs down the gravity
// timer. burnDue_ is set before the early return, so a call with no time passed still lets the
// fire burn a step.
int ZGEntity2DGUIPFire::Think(float elapsed) {
  burnDue_ = true;
  ZGEntity2DGUIPFireType* type = FireType();
  if (!type || elapsed <= 0.0f || heat_.empty()) return 1;
  type->EnsureLoaded();
  const float g = type->gravity;
  if (type->gravTime < 1) {
    gx_ = 0.0f;
    gy_ = flamesDown_ ? -g : g;
  } else {
    gravTimer_ -= elapsed;
    if (gravTimer_ <= 0.0f) {
      switch (RandomBelow(random_, 4)) {
        case 0:
          gx_ = 0, gy_ = g, flamesDown_ = false;
          break;
        case 1:
          gx_ = -g, gy_ = 0, flamesDown_ = false;
          break;
        case 2:
          // Gravity that pulls up the screen goes with flames that run down it. The other three
          // directions keep the flames rising.
          gx_ = 0, gy_ = -g, flamesDown_ = true;
          break;
        default:
          gx_ = g, gy_ = 0, flamesDown_ = false;
          break;
      }
      // Adding the period keeps the overshoot: with a period of 5, a timer at -2 restarts at 3. If
      // the delay was longer than a whole period, as at -7, the timer starts afresh at 5.
      gravTimer_ += static_cast<float>(type->gravTime);
      if (gravTimer_ <= 0.0f) gravTimer_ = static_cast<float>(type->gravTime);
    }
  }
  // The odds are one in randEffectChance + 1, so 0 brings an effect on every Think and 99 one in a
  // hundred.
  if (random_.Int(static_cast<uint32_t>(type->randEffectChance) + 1u) == 0) {
    switch (RandomBelow(random_, 10)) {
      case 0:
        for (Particle& p : particles_) p.vx -= gx_ * 40.0f, p.vy -= gy_ * 40.0f;
        break;
      case 1:
        for (Particle& p : particles_) p.vx = p.vy = 0.0f;
        break;
      case 2:
        Burst();
        break;
      case 3:
        // No visible effect: the draw only moves the generator on.
        RandomBelow(random_, 4);
        break;
      case 4:
      case 5:
        Fountain();
        break;
      case 6:
        groupsOf64_ = !groupsOf64_;
        break;
      case 8:
        steerWithGravity_ = !steerWithGravity_;
        break;
      case 9:
        followLeaders_ = !followLeaders_;
        break;
      default:
        break;
    }
    // Decided again after each effect, since that may have switched followLeaders_. Following
    // leaders rules out chasing the mouse.
    chaseMouse_ = !followLeaders_ && RandomBelow(random_, 4) == 0;
  }
  // A slowly turning angle, kept within one turn. It gives a direction where a particle has none
  // of its own, standing still or sitting on its target.
  wander_ += 0.01f;
  if (wander_ > kPi) wander_ -= 2.0f * kPi;

  const ZGPoint mouse = Services().MousePosition();
  const float k = type->kickStrength, e = type->bounceEnergy;
  for (size_t j = 0; j < particles_.size(); ++j) {
    Particle& p = particles_[j];
    // The mask picks the leader's index: in groups of 64, particle 70 follows 70 & ~63 = 64. A
    // leader has a lower index than its followers, so it has already moved in this pass.
    const size_t leaderMask = groupsOf64_ ? 63 : 32767;
    if (followLeaders_ && (j & leaderMask) != 0) {
      const Particle& leader = particles_[j & ~leaderMask];
      p.tx = leader.x;
      p.ty = leader.y;
      p.mode = steerWithGravity_ ? 3 : 2;
    } else if (chaseMouse_) {
      p.tx = static_cast<float>(mouse.x);
      p.ty = static_cast<float>(mouse.y);
      p.mode = steerWithGravity_ ? 3 : 2;
    } else {
      p.mode = steerWithGravity_ ? 1 : 0;
    }
    p.px = p.x;
    p.py = p.y;
    // Bit 0 of the mode applies gravity and bit 1 steers toward the target, so mode 3 does both.
    if (p.mode & 1) p.vx += gx_, p.vy += gy_;
    if (p.mode & 2) {
      float speed = std::sqrt(p.vx * p.vx + p.vy * p.vy);
      const bool still = speed == 0.0f;
      if (still) speed = 2.0f;
      const float heading = still ? wander_ : std::atan2(p.vy, p.vx);
      const bool atTarget = p.tx == p.x && p.ty == p.y;
      const float bearing = atTarget ? wander_ : std::atan2(p.ty - p.y, p.tx - p.x);
      float d = bearing - heading;
      // Brings the difference into half a turn either way, so the particle takes the shorter way
      // round. From heading 3.0 to bearing -3.0 the difference of -6.0 becomes about 0.28.
      if (d > kPi)
        d -= 2.0f * kPi;
      else if (d < -kPi)
        d += 2.0f * kPi;
      // Turns by a twentieth of the difference and keeps the speed, which makes the particles
      // swing round in curves.
      const float h2 = heading + 0.05f * d;
      p.vx = std::cos(h2) * speed;
      p.vy = std::sin(h2) * speed;
    }
    p.x += p.vx;
    p.y += p.vy;
    // Each wall puts the particle back inside, turns its speed inward for a positive bounceEnergy,
    // and adds a random kick along the wall. Using fabs rather than a change of sign means a
    // particle already heading inward is not sent back out.
    if (p.x < 5.0f) {
      p.x = 5.0f, p.vx = std::fabs(p.vx) * e, p.vy += random_.Float(k);
    }
    if (p.x >= static_cast<float>(w_ - 5)) {
      p.x = static_cast<float>(w_ - 6), p.vx = -std::fabs(p.vx) * e, p.vy += random_.Float(k);
    }
    if (p.y < 5.0f) {
      p.y = 5.0f, p.vy = std::fabs(p.vy) * e, p.vx += random_.Float(k);
    }
    if (p.y >= static_cast<float>(h_ - 3)) {
      p.y = static_cast<float>(h_ - 4), p.vy = -std::fabs(p.vy) * e, p.vx += random_.Float(k);
    }
    // A velocity that ran away (huge gravity or kicks) cannot leave the walls' range.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) p.x = 5.0f, p.y = 5.0f, p.vx = p.vy = 0.0f;
    p.vx = std::clamp(p.vx, -1.0e4f, 1.0e4f);
    p.vy = std::clamp(p.vy, -1.0e4f, 1.0e4f);
  }
  Invalidate();
  return 1;
}

// Draws each particle's last move as a line of heat with a dimmer cell on either side. Where
// trails cross, the hotter value stays.
void ZGEntity2DGUIPFire::Trails() {
  auto plot = [&](int32_t x, int32_t y, uint8_t value) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t& cell = heat_[size_t(y) * pitch_ + x];
    cell = std::max(cell, value);
  };
  for (const Particle& p : particles_) {
    int32_t x0 = static_cast<int32_t>(p.px), y0 = static_cast<int32_t>(p.py);
    // Burst can scatter a particle past a wall, so the starting point is checked before the line
    // is drawn.
    if (!(4 < x0 && x0 < w_ - 5 && 2 < y0 && y0 < h_ - 3)) continue;
    const int32_t x1 = static_cast<int32_t>(std::clamp(p.x, 0.0f, static_cast<float>(w_ - 1)));
    const int32_t y1 = static_cast<int32_t>(std::clamp(p.y, 0.0f, static_cast<float>(h_ - 1)));
    const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool horizontal = dx >= dy;
    const uint8_t side = static_cast<uint8_t>(p.heat / 2);
    // Integer line stepping along the longer axis. From (10,10) to (14,12), err starts at 2 and
    // the line visits (10,10), (11,10), (12,11), (13,11) and (14,12).
    int32_t err = (horizontal ? dx : dy) / 2;
    const int32_t steps = horizontal ? dx : dy;
    for (int32_t i = 0; i <= steps; ++i) {
      plot(x0, y0, p.heat);
      if (horizontal) {
        plot(x0, y0 - 1, side);
        plot(x0, y0 + 1, side);
        x0 += sx;
        err -= dy;
        if (err < 0) y0 += sy, err += dx;
      } else {
        plot(x0 - 1, y0, side);
        plot(x0 + 1, y0, side);
        y0 += sy;
        err -= dx;
        if (err < 0) x0 += sx, err += dy;
      }
    }
  }
}

void ZGEntity2DGUIPFire::EdgeFlames() {
  ZGEntity2DGUIPFireType* type = FireType();
  // The flames are fed from a row near the edge they start at, and the row near the far edge is
  // emptied so that heat does not pile up there.
  uint8_t* feed = &heat_[size_t(flamesDown_ ? 2 : h_ - 2) * pitch_];
  uint8_t* cleared = &heat_[size_t(flamesDown_ ? h_ - 2 : 2) * pitch_];
  std::fill(cleared, cleared + pitch_, 0);
  const int32_t cap = 254 >> type->flameHalf;
  int32_t o = RandomBelow(random_, 255 >> type->flameHalf);
  for (int32_t i = 4; i <= w_ - 5; ++i) {
    const int32_t t = feed[i];
    // Each cell wanders by up to 32 from its last value, or from its left neighbour if it was 0. A
    // result below 0 wraps to a high one and is then capped, so a dying cell flares up: 10 with a
    // draw of 5 gives -17, then 239, and with flameHalf 1 it is cut to 127.
    const int32_t u = (RandomBelow(random_, 64) + (t != 0 ? t : o) - 32) & 0xFF;
    o = std::min(cap, u);
    feed[i] = static_cast<uint8_t>(o);
  }
}

void ZGEntity2DGUIPFire::Propagate() {
  ZGEntity2DGUIPFireType* type = FireType();
  const int32_t fade = type->burnFade;
  // The first and last group of each row are left out, so the cells to the left and right can be
  // read without leaving the row. A pitch of 104 has 26 groups, of which 1 to 24 are worked on.
  const int32_t groups = pitch_ / 4 - 2;
  auto step = [&](int32_t r, int32_t into) {
    const uint8_t* row = &heat_[size_t(r) * pitch_];
    uint8_t* next = &heat_[size_t(into) * pitch_];
    for (int32_t gi = 1; gi <= groups; ++gi) {
      const int32_t k0 = gi * 4;
      const bool hot = (row[k0] | row[k0 + 1] | row[k0 + 2] | row[k0 + 3]) != 0;
      // active_ remembers whether this group was hot in the row stepped before, which within a
      // sweep is the row now being written. If both are cold, the group is skipped to save time.
      if (!hot && !active_[gi]) continue;
      active_[gi] = hot ? 1 : 0;
      for (int32_t k = k0; k < k0 + 4; ++k) {
        // Averages three cells of this row with the one being replaced. Heats of 100, 120 and 80
        // over 60 with a fade of 8 give 352 / 4 = 88.
        const int32_t sum = row[k - 1] + row[k] + row[k + 1] + next[k] - fade;
        next[k] = sum < 0 ? 0 : static_cast<uint8_t>(std::min(255, sum >> 2));
      }
    }
    if ((r & 1) && 2 < r && r < h_ - 3) {
      const int32_t k = RandomBelow(random_, w_ - 10) + 5;
      uint8_t* cell = &heat_[size_t(r) * pitch_ + k];
      const int32_t h = *cell;
      // Below 128 the doubled heat still fits in a byte. The spark goes to the four neighbours,
      // and the row limits above keep those inside the grid.
      if (32 < h && h < 128) {
        const auto spark = static_cast<uint8_t>(2 * h);
        cell[-1] = cell[1] = spark;
        cell[-static_cast<ptrdiff_t>(pitch_)] = spark;
        cell[pitch_] = spark;
      }
    }
  };
  if (!flamesDown_) {
    // The sweep runs against the flames, so each row is read before it is overwritten and heat
    // moves one row per pass. In the opposite order it would shoot across the whole area at once.
    for (int32_t r = 3; r <= h_ - 2; ++r) step(r, r - 1);
  } else {
    for (int32_t r = h_ - 4; r >= 2; --r) step(r, r + 1);
  }
}

// The sources go in before Propagate, so fresh heat already spreads in the same step.
void ZGEntity2DGUIPFire::Burn() {
  ZGEntity2DGUIPFireType* type = FireType();
  if (!type || heat_.empty()) return;
  type->EnsureLoaded();
  if (const ZGBitmap* image = type->BurnImage()) {
    const int32_t rows = std::min(image->height, h_), cols = std::min(image->width, w_);
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < cols; ++x) {
        const uint8_t v = image->pixels[size_t(y) * image->width + x];
        // The image is stamped in again at each step and replaces the heat there, so it keeps
        // burning. Values up to 10 count as background and leave the fire as it is.
        if (v > 10) heat_[size_t(y) * pitch_ + x] = v;
      }
  }
  Trails();
  if (type->burnEdges) EdgeFlames();
  Propagate();
}

void ZGEntity2DGUIPFire::Output() {
  ZGEntity2DGUIPFireType* type = FireType();
  ZGScreen2D* screen = Screen();
  ZGLockInfo info;
  if (!screen || !screen->Lock(info)) return;
  // Like every picture, the flames keep to the dirty parts they touch (the bounding box of
  // them): outside those, what was drawn above the fire stays as it is.
  const ZGRect area{x_, x_ + w_, y_, y_ + h_};
  ZGRect clip;
  if (screen->GetClipToDirty()) {
    for (const ZGRect& r : screen->GetDirtyRects())
      if (r.left < area.right && area.left < r.right && r.top < area.bottom && area.top < r.bottom)
        clip = BoundingRect(clip, r);
  } else {
    clip = area;
  }
  // Pixels are written only in 16-bit screen modes. If no dirty part touches the fire, clip stays
  // empty and the screen is just unlocked again.
  if (info.bytesPerPixel == 2 && !clip.IsEmpty()) {
    const int32_t top = std::max({0, y_, clip.top});
    const int32_t bottom = std::min({info.height, y_ + h_, clip.bottom});
    const int32_t left = std::max({0, x_, clip.left});
    const int32_t right = std::min({info.width, x_ + w_, clip.right});
    for (int32_t sy = top; sy < bottom; ++sy) {
      // info.pitch counts bytes, so it is added before the pointer is turned into one to 16-bit
      // pixels.
      auto* out = reinterpret_cast<uint16_t*>(info.pixels + size_t(sy) * info.pitch);
      const uint8_t* heat = &heat_[size_t(sy - y_) * pitch_];
      if (!type->transparent) {
        for (int32_t sx = left; sx < right; ++sx) out[sx] = pixels_[heat[sx - x_]];
        continue;
      }
      for (int32_t sx = left; sx < right; ++sx) {
        const int32_t g = heat[sx - x_];
        const uint16_t c = pixels_[g];
        // Cold cells and black entries leave the screen as it is, so the fire has no dark box
        // around it.
        if (g == 0 || c == 0) continue;
        const uint16_t old = out[sx];
        auto channel = [&](int shift) {
          const int32_t o = (old >> shift) & 31, n = (c >> shift) & 31;
          // Moves the old channel toward the flame's in proportion to the heat. From 10 toward 31
          // at heat 128 it adds 21 * 128 / 256, rounded down to 10, and gives 20.
          return static_cast<uint16_t>(((o + (((n - o) * g) >> 8)) & 31) << shift);
        };
        out[sx] = channel(10) | channel(5) | channel(0);
      }
    }
  }
  screen->Unlock();
}

int ZGEntity2DGUIPFire::Draw() {
  if (heat_.empty()) return 0;
  // Converted again at each draw, so a change to palette_ shows at once.
  for (int32_t i = 0; i < 256; ++i) pixels_[i] = To555(palette_[i]);
  // The fire burns one step a frame it thinks in: the same frame drawn again shows the same
  // flames, and under a modal dialog (no thinking) they keep still rather than change where
  // nothing is marked for drawing again.
  if (burnDue_) {
    Burn();
    burnDue_ = false;
  }
  // A hidden fire still burns its step above and only skips the output.
  if (visible_) Output();
  return 1;
}
