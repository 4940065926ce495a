#pragma once
#include <functional>
#include <string>

#include "gameroom/ZGLobbyUi.h"
#include "net/ZGHttpRequest.h"

// Posts room reports to the master server over HTTP ("host[:port]", port 8080 when none is
// given). The answer is not read. A report started while another is in flight replaces it.
class ZGHttpMasterServerReport : public ZGMasterServerReport {
 public:
  // `host` is asked at each report, so a changed setting takes effect at the next one.
  explicit ZGHttpMasterServerReport(std::function<std::string()> host,
                                    ZGHttpLimits limits = ReportLimits());
  void Report(const ZGMasterRoomReport& report) override;
  bool InFlight() const override { return request_.IsRunning(); }
  // Hears each report line and the HTTP worker's texts (on the worker thread too); set it
  // before the first report.
  void SetLogSink(std::function<void(const std::string&)> sink);

  // The form body of a report.
  static std::string FormBody(const ZGMasterRoomReport& report);
  // Short waits: a closing room must not hold the program long.
  static ZGHttpLimits ReportLimits();
  const ZGHttpRequest& Request() const { return request_; }

 private:
  std::function<std::string()> host_;
  ZGHttpRequest request_;
  std::function<void(const std::string&)> logSink_;
};
