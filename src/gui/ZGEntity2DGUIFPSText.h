#pragma once
#include "gui/ZGEntity2DGUIText.h"

// The frame-rate readout: "DefaultText" with its one integer conversion filled in.
class ZGEntity2DGUIFPSTextType : public ZGEntity2DGUITextType {
 public:
  using ZGEntity2DGUITextType::ZGEntity2DGUITextType;
  ZGEntityBase* CreateEntity() override;
};

class ZGEntity2DGUIFPSText : public ZGEntity2DGUIText {
 public:
  explicit ZGEntity2DGUIFPSText(ZGEntityBaseType* type);
  int Think(float elapsed) override;

  float GetAverageFrameTime() const { return average_; }
  // Fills the first integer conversion of the pattern ("%d", "%5i", "%u" ...) with the
  // number and turns "%%" into "%"; everything else is copied as it stands. The pattern
  // comes from a definition file, so it is never handed to a formatter.
  static std::string FillPattern(const std::string& pattern, int32_t number);

 private:
  float average_ = 0.0f;
};
