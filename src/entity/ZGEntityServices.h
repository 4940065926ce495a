#pragma once
#include "util/ZGGeometry.h"

class ZGScreen2D;
class ZGResourceCache;
class ZGFileSystem;
class ZGSoundManager;
class ZGEntityBase;

// The input state the frame loop keeps for everyone, and the scene it shows.
class ZGFrameInput {
 public:
  virtual ~ZGFrameInput() = default;
  virtual ZGPoint GetMousePosition() const = 0;
  virtual bool IsLeftButtonHeld() const = 0;
  // The scene the frame loop shows (tool tips go there); null when there is none.
  virtual ZGEntityBase* GetCurrentEntityScene() const = 0;
};

// What entities draw on, load from and play through. Members left null fall back to the
// process-wide systems when they are used (the default wiring of the game).
struct ZGEntityServices {
  ZGScreen2D* screen = nullptr;
  ZGResourceCache* resourceCache = nullptr;
  ZGFileSystem* fileSystem = nullptr;
  ZGSoundManager* soundManager = nullptr;
  ZGFrameInput* input = nullptr;
  // The frame-rate readout shows only while this is set ("ShowFPS" in config.cfg).
  bool showFrameRate = false;

  ZGScreen2D* Screen() const;
  ZGResourceCache* Cache() const;
  ZGFileSystem* Files() const;
  ZGSoundManager* Sound() const;
  ZGPoint MousePosition() const;
  bool LeftButtonHeld() const;
  ZGEntityBase* CurrentScene() const;
};
