#pragma once
#include <string>

// The SDL version the program runs against, for --version and the log.
std::string SDLVersionText();
