#pragma once
#include <cstdint>

#include "entity/ZGEntityBase.h"
#include "util/ZGGeometry.h"

class ZGEntity2DGUIFont;

// Mouse buttons as scenes receive them.
enum : int32_t { kMouseButtonLeft = 1 };

// One screen of the game. The frame loop holds exactly one current scene, passes it the
// input events of every frame and then lets it think and draw. The input operations return
// 1 when something took the event.
class ZGEntity2DScene : public ZGEntityBase {
 public:
  // The scene loads its type as it is made.
  explicit ZGEntity2DScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int Draw() override;
  // Draws the elements of priority 500 and above.
  virtual int DrawTop() { return 1; }
  virtual int MouseUp(ZGPoint point, int32_t button);
  virtual int AuxInput(int32_t, int32_t) { return 0; }
  virtual int MouseDown(ZGPoint point, int32_t button);
  virtual int MouseWheel(int32_t delta);
  virtual int KeyPress(int32_t key);
  virtual int AuxInput2(int32_t) { return 0; }

  // The font the frame-rate readout uses: the tool-tip text's font; null without one.
  virtual ZGEntity2DGUIFont* GetDefaultFont() { return nullptr; }
};
