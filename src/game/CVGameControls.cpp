// The function keys and the music rotation of the game object.
#include "base/Systems.h"
#include "game/CVGame.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gfx/ZGScreen2D.h"
#include "settings/CVSettings.h"
#include "sound/ZGSoundManager.h"

// Function key codes follow one another from kKeyF1, so F5 is kKeyF1 + 4. The switches change only
// the settings in memory; ShutDown writes them to the store.
void CVGame::HandleFunctionKey(int32_t key) {
  ZGScreen2D* screen = Systems().screen;
  ZGSoundManager* sound = Systems().soundManager;
  CVSettings* settings = Systems().settings;
  switch (key) {
    case kKeyF1:
      f1Pressed_ = true;
      break;
    case kKeyF1 + 4:  // F5: music on or off
      if (settings) {
        settings->musicOff = !settings->musicOff;
        // Only switching off acts here. After switching on, CheckMusic starts the next song by
        // itself.
        if (settings->musicOff && sound) sound->StopSong();
      }
      break;
    case kKeyF1 + 5:  // F6: the next of five sound levels
      if (settings) {
        // Levels run 0 to 4 and then wrap to 0, which mutes. Each level adds a quarter of the
        // volume, so level 3 gives 0.75 and level 4 gives 1.0.
        settings->soundLevel = (settings->soundLevel + 1) % 5;
        if (sound) {
          if (settings->soundLevel == 0) {
            sound->SetSoundEnabled(false);
            sound->StopSong();
          } else {
            sound->SetSoundEnabled(true);
            sound->SetVolume(static_cast<float>(settings->soundLevel * 0.25));
          }
        }
      }
      break;
    case kKeyF1 + 6:  // F7: window or full screen
      // The setting flips only when the screen reports that it really switched.
      if (screen && screen->ToggleFullScreen() && settings)
        settings->fullScreen = !settings->fullScreen;
      break;
    case kKeyF1 + 7:  // F8: swap the stereo channels
      if (settings) {
        settings->stereoReversed = !settings->stereoReversed;
        if (sound) sound->SetStereoReversed(settings->stereoReversed != 0);
      }
      break;
    case kKeyF12:
      showFrameRate_ = !showFrameRate_;
      if (screen) screen->AddDirtyRect(kFrameRateRect, true);
      break;
    case kKeyF1 + 1:  // F2: the room engine's chat-message log
      if (ZGLobbyCallback* lobby = Systems().lobbyCallback) {
        lobby->SetChatLog(!lobby->IsChatLogOn());
        lobby->ShowStatus(lobby->IsChatLogOn() ? "Message Log On" : "Message Log Off");
      }
      break;
    case kKeyF1 + 8:  // F9: the hosted room's log file
      if (ZGLobbyCallback* lobby = Systems().lobbyCallback) {
        ZGLobby* room = lobby->Room();
        if (lobby->IsServing() && room) {
          room->SetLogging(!room->IsLogging());
          lobby->ShowStatus(room->IsLogging() ? "Log On" : "Log Off");
        }
      }
      break;
    case kKeyF1 + 10:  // F11: the room engine's statistics file
      if (ZGLobbyCallback* lobby = Systems().lobbyCallback)
        lobby->SetStatistics(!lobby->IsStatisticsOn());
      break;
    default:  // F3, F4 and F10 do nothing
      break;
  }
}

// The accumulator grows in every frame, pressed or not, and restarts at each change. A press 400
// ms after the last change is dropped, one after 1016 ms moves the mode on, so a held key steps
// about once a second through 0, 1, 2 and back to 0.
void CVGame::StepF1() {
  f1Accumulator_ += frameTime_;
  if (!f1Pressed_) return;
  if (f1Accumulator_ > 1000.0f) {
    f1Accumulator_ = 0.0f;
    if (CVSettings* settings = Systems().settings)
      settings->backgroundMode = (settings->backgroundMode + 1) % 3;
  } else {
    f1Pressed_ = false;
  }
}

void CVGame::CheckMusic() {
  ZGSoundManager* sound = Systems().soundManager;
  if (!sound) return;
  // The song is stopped, not paused: after the transition or on return to the window, the next one
  // in the list begins.
  if (transitionActive_ || inactive_) {
    sound->StopSong();
    return;
  }
  const CVSettings* settings = Systems().settings;
  if (sound->IsSongPlaying() || (settings && settings->musicOff) || playlist_.empty()) return;
  // The index moves on before playing, so a list of three starts with entry 1, then 2, then 0. The
  // empty list was ruled out above, which keeps the modulo valid.
  playlistIndex_ = (playlistIndex_ + 1) % static_cast<int32_t>(playlist_.size());
  sound->PlaySong(playlist_[playlistIndex_]);
}
