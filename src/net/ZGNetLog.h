#pragma once
#include <functional>
#include <string>

// Where the connection layer's diagnostic lines go. The default writes each line to standard
// output; tests install a sink that records or drops them.
using ZGNetLogSink = std::function<void(const std::string& line)>;

ZGNetLogSink StandardOutputNetLog();
// A sink that drops every line.
ZGNetLogSink SilentNetLog();
// Formats one line and hands it to `sink` (if any).
void NetLogF(const ZGNetLogSink& sink, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
