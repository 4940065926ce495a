#pragma once
#include <cctype>
#include <functional>
#include <string>

class ZGGame;
class ZGSettingsManager;
class ZGSoundManager;
struct CVSettings;

// What the main and settings menus act on: the game object (scene changes, quitting, posted
// input), the settings record and its store, the sound manager, and the desktop's opener of
// web addresses. Members left empty fall back to the process-wide systems and the shell.
struct CVMenuServices {
  ZGGame* game = nullptr;
  CVSettings* settings = nullptr;
  ZGSettingsManager* store = nullptr;
  ZGSoundManager* sound = nullptr;
  // Opens a web address in the player's browser; 1 when it was handed over.
  std::function<int(const std::string&)> openAddress;

  ZGGame* Game() const;
  CVSettings* Settings() const;
  ZGSettingsManager* Store() const;
  ZGSoundManager* Sound() const;
  int OpenAddress(const std::string& address) const;
  // Writes the settings record to its store (nothing without either).
  void SaveSettings() const;
};

// True for the addresses the web page button may open: http and https addresses without
// blanks or control characters. Anything else (a local file, a program, an option for the
// opener) is refused, whatever the settings file says.
bool IsWebAddress(const std::string& address);
