#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's own options, and the game's command line: every argument that is not one
// of the options, joined by single blanks.
struct ZGCommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool realTime = false;   // --real-time: a headless run keeps pace with the real clock
  std::string scriptPath;  // empty: no script
  std::string sceneType;   // "--scene NAME": the scene type shown first; empty: main menu
  std::string dataFolder;  // "--data DIR"; empty: look beside the program
  long quitAfterMs = -1;   // end the run after this many milliseconds; -1: never
  // "--seed N": the game's random generator starts from N, so a scripted run plays the
  // same game every time; unset: seeded from the clock.
  std::optional<uint32_t> seed;
  std::string replayPath;  // "--replay FILE": play this replay, then end
  std::string gameCommandLine;
  std::string error;  // set when the arguments make no sense
};

// `args` excludes the program name.
ZGCommandLine ParseCommandLine(const std::vector<std::string>& args);

// True when the game's command line asks for the network lobby: exactly "/net".
bool IsNetLobbyCommandLine(const std::string& commandLine);

// The text of --help.
std::string UsageText();
