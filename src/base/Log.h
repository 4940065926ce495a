#pragma once

#include <string>

// The file the log lines go to: "log.txt" in the user data folder, set by whoever owns that
// folder (the entry function once the settings store exists). Empty: lines are dropped.
void SetLogFile(std::string path);
std::string LogFile();

// Appends a formatted line (cut at 2048 bytes, CR LF added) to the log file. Does nothing
// while no log file is set. Safe from any thread.
void LogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the text unchanged (no line end) to the same file.
void Log(const char* text);

// Start-up and frame milestones. The default hook discards them; a test or a debugging
// session may install its own.
using ZGTraceHook = void (*)(const char* text);
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetTraceHook(ZGTraceHook hook);
