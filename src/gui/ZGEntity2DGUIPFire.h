#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gfx/ZGBitmap.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "util/Random.h"

// Settings of the particle fire: area, swarm, gravity, palette, burn sources.
class ZGEntity2DGUIPFireType : public ZGEntity2DGUIElementType {
 public:
  static constexpr int32_t kMinWidth = 16;
  static constexpr int32_t kMinHeight = 12;
  static constexpr int32_t kMaxSide = 4096;
  static constexpr int32_t kMaxParticles = 65536;

  ZGEntity2DGUIPFireType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;
  const ZGBitmap* BurnImage() const { return burnImage_.get(); }

  int32_t width = 0;
  int32_t height = 0;
  int32_t numParticles = 0;
  int32_t flameHalf = 0;
  int32_t gravTime = 20000;
  float gravity = 0.1f;
  float kickStrength = 0.5f;
  float bounceEnergy = 0.95f;
  int32_t colorScheme = 0;
  int32_t randEffectChance = 4;
  int32_t burnFade = 6;
  bool burnEdges = false;
  std::string burnImageName;
  bool transparent = false;

 private:
  std::unique_ptr<ZGBitmap> burnImage_;
};

// Glowing particles that leave fire trails in an 8-bit heat buffer, which burns, rises and
// fades like flame and is shown through a 256-colour palette.
class ZGEntity2DGUIPFire : public ZGEntity2DGUIElement {
 public:
  struct Particle {
    float x = 0, y = 0, vx = 0, vy = 0, px = 0, py = 0, tx = 0, ty = 0;
    int32_t mode = 0;
    uint8_t heat = 0;
  };

  explicit ZGEntity2DGUIPFire(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int Draw() override;
  void Invalidate() override;

  // The palette of a scheme (blue, green, red, 255 each).
  static std::array<ZGColor, 256> MakePalette(int32_t scheme);

  bool HasHeatBuffer() const { return !heat_.empty(); }
  uint8_t HeatAt(int32_t x, int32_t y) const { return heat_[size_t(y) * pitch_ + x]; }
  void SetHeat(int32_t x, int32_t y, uint8_t value) { heat_[size_t(y) * pitch_ + x] = value; }
  std::vector<Particle>& Particles() { return particles_; }
  float GravityX() const { return gx_; }
  float GravityY() const { return gy_; }
  bool FlamesDownward() const { return flamesDown_; }
  // The heat simulation of one Draw without the output (burn image, trails, flames,
  // propagation); Draw runs it before it paints.
  void Burn();

 private:
  ZGEntity2DGUIPFireType* FireType() const;
  ZGRandom random_;
  void Burst();
  void Fountain();
  void Trails();
  void EdgeFlames();
  void Propagate();
  void Output();

  int32_t w_ = 0;
  int32_t h_ = 0;
  int32_t pitch_ = 0;
  std::vector<Particle> particles_;
  std::vector<uint8_t> heat_;
  std::vector<uint8_t> active_;
  std::array<ZGColor, 256> palette_{};
  std::array<uint16_t, 256> pixels_{};
  bool followLeaders_ = false;
  bool groupsOf64_ = false;
  bool steerWithGravity_ = false;
  bool flamesDown_ = false;
  bool chaseMouse_ = false;
  float gx_ = 0.0f;
  float gy_ = 0.0f;
  float gravTimer_ = 0.0f;
  float wander_ = 3.0f;
  bool burnDue_ = true;  // a Think came since the last burn
};
