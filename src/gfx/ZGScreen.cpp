/*
 * Switches between window and full screen by closing the window and creating it again.
 */
#include "gfx/ZGScreen.h"

bool ZGScreen::ToggleFullScreen() {
  if (!created_ || lockCount_ > 0) return false;
  ZGScreenDescription description{width_, height_, pixelFormat_, !fullScreen_};
  const bool wanted = description.fullScreen;
  // Copied first, since Create needs it after Close.
  const std::string title = title_;
  Close();
  ++remakeCount_;
  if (!Create(description, title)) return false;
  const bool switched = IsFullScreen() == wanted;
  if (switched) fullScreenSwitchInProgress_ = true;
  return switched;
}
