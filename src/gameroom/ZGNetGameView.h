#pragma once
#include <cstdint>
#include <string>

// The network game screen as the room engine sees it: the engine raises the game's message
// boxes there while a game runs. The box's close comes back through the screen.
class ZGNetGameView {
 public:
  // Box ids the screen knows.
  enum : int32_t {
    kBoxStartTimedOut = 11,
    kBoxOpponentLeft = 12,
    kBoxServerTimedOut = 14,
    kBoxQuit = 98,
    kBoxOpponentFinished = 100,
    kBoxNoAcknowledgement = 101,
  };

  virtual ~ZGNetGameView() = default;
  // A box with an OK button (Yes and No when `yesNo`) that closes itself after `timeOutMs`
  // when that is above 0.
  virtual void ShowGameBox(int32_t id, const std::string& text, bool yesNo, int32_t timeOutMs) = 0;
  // Closes the open box of that id as if its OK button was pressed.
  virtual void CloseGameBox(int32_t id) = 0;
};
