#pragma once
#include <string>

struct sqlite3;

// Opens (creating when missing) the master's SQLite file as every part of the master uses
// it: write-ahead log, a wait of up to 2 s for a lock. Null, with the reason, on failure.
sqlite3* OpenMasterDatabase(const std::string& path, std::string& error);
