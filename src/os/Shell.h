#pragma once
#include <string>

// Opens a document or web address with the desktop's default handler (xdg-open, started
// directly, never through a shell). The handler's result is not awaited; returns 1.
int OpenWithShell(const std::string& pathOrAddress);
