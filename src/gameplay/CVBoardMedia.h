#pragma once
#include <string>
#include <vector>

class CVBoardSet;

// Where board sets get their image lists and description texts from. The game installs
// one over the resource cache; without one, sets cache with no images (every brick is
// ordinary and nothing is drawn).
class CVBoardMedia {
 public:
  virtual ~CVBoardMedia() = default;
  // Loads the brick and background lists of `set` (the background at half brightness when
  // asked), keeps what it needs in set.media and reports the brick image names in list
  // order. False, with nothing kept, when either list fails to load.
  virtual bool LoadLists(CVBoardSet& set, bool halfBrightness,
                         std::vector<std::string>& brickNames) = 0;
  // Gives the lists back (clears set.media).
  virtual void ReleaseLists(CVBoardSet& set) = 0;
  // The whole content of a description file; false when missing.
  virtual bool ReadText(const std::string& path, std::string& text) = 0;
  // The background mode setting: 0 full picture, 1 half brightness, 2 none.
  virtual int BackgroundMode() { return 0; }
};

// The installed board media (not owned); nullptr when none.
CVBoardMedia* BoardMedia();
void SetBoardMedia(CVBoardMedia* media);
