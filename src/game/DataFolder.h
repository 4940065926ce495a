#pragma once
#include <string>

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
