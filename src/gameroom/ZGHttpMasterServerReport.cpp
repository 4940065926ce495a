/*
 * Turns a room's state into a URL-encoded form and posts it to the master server's update script.
 * The host is looked up anew for each report, and the same line goes to the program log and to the
 * optional sink before the request starts.
 */
#include "gameroom/ZGHttpMasterServerReport.h"

#include "base/Log.h"
#include "util/UrlEncode.h"

namespace {
constexpr uint16_t kMasterServerPort = 8080;
constexpr const char* kReportPath = "/cgi-bin/cvupdateserver.pl";
}  // namespace

ZGHttpMasterServerReport::ZGHttpMasterServerReport(std::function<std::string()> host,
                                                   ZGHttpLimits limits)
    : host_(std::move(host)), request_(kMasterServerPort, limits) {}

ZGHttpLimits ZGHttpMasterServerReport::ReportLimits() {
  ZGHttpLimits limits;
  limits.connectTimeoutMs = 3000;
  limits.readTimeoutMs = 3000;
  limits.maxBodyBytes = 4096;
  return limits;
}

std::string ZGHttpMasterServerReport::FormBody(const ZGMasterRoomReport& report) {
  // The free texts are encoded so that an "&" or "=" typed into a room name cannot start another
  // field.
  return "id=" + GuidToString(report.guid) + "&name=" + UrlEncode(report.name, true) +
         "&location=" + UrlEncode(report.location, true) +
         "&notes=" + UrlEncode(report.notes, true) + "&port=" + std::to_string(report.port) +
         "&totalplayers=" + std::to_string(report.totalPlayers) +
         "&onlineplayers=" + std::to_string(report.onlinePlayers) +
         "&active=" + (report.active ? "1" : "0");
}

void ZGHttpMasterServerReport::SetLogSink(std::function<void(const std::string&)> sink) {
  // Copied first, because the move on the next line gives the original away.
  logSink_ = sink;
  request_.SetLogSink(std::move(sink));
}

void ZGHttpMasterServerReport::Report(const ZGMasterRoomReport& report) {
  const std::string host = host_ ? host_() : std::string();
  // An empty host means no report is sent and nothing is logged.
  if (host.empty()) return;
  const std::string body = FormBody(report);
  LogF("Updating Master Server: %s", body.c_str());
  if (logSink_) logSink_("Updating Master Server: " + body);
  request_.Post(host + kReportPath, body);
}
