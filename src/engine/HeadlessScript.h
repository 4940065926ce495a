#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One timed step of a headless script (the format is described in README.md under
// "Headless scripts").
struct ZGScriptCommand {
  enum class Kind {
    kMove,        // x, y
    kButtonDown,  // button
    kButtonUp,    // button
    kClick,       // x, y, button: move, down, up
    kWheel,       // value: notches, positive away from the player
    kKey,         // value: engine key code or character code; pressed and released
    kText,        // text: one character event per byte
    kActivate,
    kDeactivate,
    kScreenshot,  // text: file name
    kQuit,        // the window's close request
    kEnd,         // end of the run

    kKeyDown,        // value: as kKey; held until its kKeyUp
    kKeyUp,          // value: as kKey
    kPadConnect,     // a gamepad is plugged in
    kPadDisconnect,  // the gamepad is pulled out
    kPadAxis,        // x: ZGPadAxis, value: position -32768 to 32767
    kPadButton,      // x: ZGPadButton, value: PadButtonMove
  };
  enum Button { kLeft = 1, kRight = 2, kMiddle = 3 };
  enum PadButtonMove { kPadUp = 0, kPadDown = 1, kPadPress = 2 };

  int64_t timeMs = 0;
  Kind kind = Kind::kEnd;
  int x = 0;
  int y = 0;
  int button = kLeft;
  int value = 0;
  std::string text;
  int line = 0;
};

struct ZGHeadlessScript {
  std::vector<ZGScriptCommand> commands;  // in time order
};

// The longest run a script may ask for: one day.
constexpr int64_t kScriptMaxTimeMs = 24LL * 60 * 60 * 1000;

// Scripts are small: a longer file or line is refused rather than read.
constexpr size_t kScriptMaxBytes = 16u * 1024 * 1024;
constexpr size_t kScriptMaxLineBytes = 4096;

// Parses a script. On failure returns false and sets `error` to "line N: what is wrong".
bool ParseHeadlessScript(const std::string& text, ZGHeadlessScript& out, std::string& error);

// Reads and parses a script file; `error` names the file or the line on failure. Only a
// regular file of at most kScriptMaxBytes is read (a folder, FIFO or device is refused).
bool LoadHeadlessScript(const std::string& path, ZGHeadlessScript& out, std::string& error);

// The engine key code for a key name of a script ("up", "f5", "enter", "a", "233" ...);
// false when the name means nothing. Character bytes above 127 come out sign-extended.
bool ScriptKeyCode(const std::string& name, int& code);

// The pad axis / button of a script name, in the names of SDL's controller mappings
// ("leftx", "righttrigger", "a", "dpleft" ...); false when the name means nothing.
bool ScriptPadAxis(const std::string& name, int& axis);
bool ScriptPadButton(const std::string& name, int& button);
