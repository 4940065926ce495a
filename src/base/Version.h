#pragma once

// The project's version, one number for the program, its screens, its replays and its
// package: the version in the top CMakeLists.txt.
const char* ProjectVersion();
