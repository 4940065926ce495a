#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/InputState.h"
#include "engine/ZGGameEvent.h"
#include "entity/ZGEntityServices.h"
#include "util/ZGGeometry.h"

class ZGEntity2DScene;
class ZGEventSource;
struct ZGSoundEntry;

// The engine's application object: the quit and inactive state, the current scene, the
// input state the frame loop keeps (mouse position, left button) and the engine's own
// music tracks. The game derives from it.
class ZGGame : public ZGFrameInput {
 public:
  ZGGame();
  ~ZGGame() override;
  ZGGame(const ZGGame&) = delete;
  ZGGame& operator=(const ZGGame&) = delete;

  // An empty hook nothing calls.
  virtual void Hook() {}
  // Loads settings, opens the window and creates the first scene; 1 on success.
  virtual int StartGame() = 0;
  // One frame: input, sound, network, scene switch, think, draw, present.
  virtual void DoFrame(ZGGameEventQueue& queue) = 0;
  // Releases every music track.
  virtual void ShutDown();
  // Ends the frame loop.
  virtual void Quit() { quit_ = true; }
  // Asks for a scene change at the next frame; transition -1 picks one at random. Empty
  // names keep the current scene and turn the page from its last frame to its next.
  virtual void QueueScene(const std::string& className, const std::string& typeName,
                          int32_t transition) = 0;

  // Engine music tracks (the game plays its own playlist instead).
  virtual void AddMusicTrack(int32_t id, const std::string& fileName);
  virtual void PlayMusicTrack(int32_t id, int32_t argument);
  virtual void StopMusicTrack(int32_t argument);
  virtual void MusicHook(int32_t, int32_t) {}
  virtual bool IsMusicTrackPlaying() const;

  // Where a screen that was opened from another returns to when the player goes back (the
  // settings menu opened from the lobby returns to the lobby). Taking it clears it; empty
  // means the screen's own way back.
  void SetReturnScene(const std::string& className, const std::string& typeName) {
    returnClass_ = className;
    returnType_ = typeName;
  }
  bool TakeReturnScene(std::string& className, std::string& typeName) {
    className = std::move(returnClass_);
    typeName = std::move(returnType_);
    returnClass_.clear();
    returnType_.clear();
    return !className.empty();
  }

  bool IsQuitting() const { return quit_; }
  bool IsInactive() const { return inactive_; }
  ZGEntity2DScene* GetScene() const { return scene_.get(); }
  // Makes `scene` current, destroying the one before.
  void SetScene(std::unique_ptr<ZGEntity2DScene> scene);

  // Appends an input event as if the window had sent it: during DoFrame it joins the queue
  // being drained (and is handled in the same frame), otherwise the next frame's queue.
  void PostEvent(const ZGGameEvent& event);

  // Pointer hold: while a scene steers with the mouse (a game in play) the window keeps the
  // pointer and reports its motion relatively, so the paddle never stops at the window's
  // edge. Scenes ask for it and give it up (on pause and at the end of play); the game also
  // lets go while it is in the background and whenever the scene changes.
  void SetPointerHeld(bool held);
  bool IsPointerHoldWanted() const { return pointerHoldWanted_; }
  bool IsPointerHeld() const { return pointerHeld_; }
  // Where input comes from; the frame loop's owner sets it for the run (null: none).
  void SetEventSource(ZGEventSource* source);

  // The input state the frame loop keeps for everyone.
  bool IsLeftButtonHeld() const override { return leftButtonHeld_; }
  ZGPoint GetMousePosition() const override { return mouse_; }
  ZGEntityBase* GetCurrentEntityScene() const override;
  // The keys and the gamepad as held now (for steering with them).
  const ZGInputState& Input() const { return input_; }

 protected:
  struct MusicTrack {
    ZGSoundEntry* resource = nullptr;
    int32_t voice = -1;
  };

  bool quit_ = false;
  bool inactive_ = false;
  std::map<int32_t, MusicTrack> musicTracks_;
  int32_t currentTrack_ = -1;
  std::unique_ptr<ZGEntity2DScene> scene_;
  // The queue DoFrame drains (null outside it) and what was posted between frames.
  ZGGameEventQueue* drainingQueue_ = nullptr;
  ZGGameEventQueue posted_;

  // Tells the event source whether to hold the pointer: wanted, active and running.
  void ApplyPointerHold();
  bool pointerHoldWanted_ = false;
  bool pointerHeld_ = false;
  ZGEventSource* eventSource_ = nullptr;

  ZGPoint mouse_;
  bool leftButtonHeld_ = false;
  std::string returnClass_;
  std::string returnType_;
  ZGInputState input_;
};
