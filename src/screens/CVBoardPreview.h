#pragma once
#include <cstdint>
#include <vector>

#include "gui/ZGEntity2DGUIElement.h"
#include "screens/StdGameWiring.h"

class CVBoardSet;

// A scaled picture of a board set's first board (background and bricks) that turns over
// line by line to the next set it is asked to show.
class CVBoardPreviewType : public ZGEntity2DGUIElementType {
 public:
  CVBoardPreviewType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  int32_t width = 256;
  int32_t height = 192;
  CVStdGameWiring wiring;
};

class CVBoardPreview : public ZGEntity2DGUIElement {
 public:
  static constexpr int32_t kPictureW = 640;
  static constexpr int32_t kPictureH = 480;

  explicit CVBoardPreview(ZGEntityBaseType* type);

  // Shows the set of this index in the board-set list (-1: none), turning over from the
  // picture shown before.
  void Show(int32_t setIndex);
  int Think(float elapsed) override;
  int Draw() override;
  void Invalidate() override;

  int32_t ShownSet() const { return shown_; }
  int32_t PreviousSet() const { return previous_; }
  bool IsAnimating() const { return animating_; }
  const std::vector<float>& Angles() const { return angles_; }
  const std::vector<uint16_t>& NewPicture() const { return new_; }
  const std::vector<uint16_t>& OldPicture() const { return old_; }

 private:
  CVBoardPreviewType* PreviewType() const;
  // Draws the set's first board (background, bricks, the mirrored upper half when it is
  // empty) into the new picture.
  void Render(CVBoardSet& set);
  void CopyImage(int32_t handle, int32_t x, int32_t y, bool colorKey);

  int32_t shown_ = -1;
  int32_t previous_ = -1;
  std::vector<uint16_t> old_;
  std::vector<uint16_t> new_;
  std::vector<float> angles_;
  bool animating_ = false;
  std::vector<uint16_t> frame_;  // the composed element, reused
};
