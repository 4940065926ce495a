#pragma once
#include <string>
#include <vector>

// The game reads its data (archives, config.cfg, songs, board sets) relative to the working
// folder, so it starts by finding its data folder and changing into it.

// The data folder to use: `explicitDir` when given (from "--data DIR"), else a "data"
// folder beside the executable (the build tree), else the installed copy in
// "../share/corvent" from the executable's folder. A folder counts when it holds
// "config.cfg". Returns an empty text when none does.
std::string FindDataFolder(const std::string& explicitDir, const std::string& executablePath);

// The "--data DIR" value of a command line, or empty.
std::string DataFolderArgument(int argc, char** argv);

// Finds the data folder for this process and makes it the working folder. Returns false
// when no data folder exists or it cannot be entered; the working folder is then unchanged.
bool EnterDataFolder(int argc, char** argv, std::string* chosen = nullptr);

// The folders FindDataFolder looks at when no "--data" is given, in order.
std::vector<std::string> DataFolderCandidates(const std::string& executablePath);

// What start-up found in the data folder, told to the player before the game starts.
struct ZGDataFolderCheck {
  std::string folder;                 // the data folder in use; empty when none was found
  std::vector<std::string> problems;  // one sentence each, naming the folder and the file
  bool playable = true;               // false: nothing to play with; the game stops
};

// Looks at the archives the game mounts from `folder`: "common.zga" (pictures, fonts,
// screens) and "boards.zga" (the board sets) must be whole for a game to be played;
// "help.zga" only adds the help pages.
ZGDataFolderCheck CheckDataFolder(const std::string& folder);

// Finds and enters the data folder as EnterDataFolder does and checks it. `exitCode` is
// set to 2 (and the result's problems say why) when "--data" names a folder that does not
// exist; the game must not start then.
ZGDataFolderCheck EnterAndCheckDataFolder(int argc, char** argv, int& exitCode);
