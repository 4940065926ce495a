/*
 * Breaks the local wall clock into the calendar fields the room keeps, and orders two such values.
 */
#include "gameroom/LobbyTypes.h"

#include <sys/time.h>

#include <ctime>
#include <tuple>

ZGLobbyTime ZGLobbyTime::Now() {
  timeval now{};
  gettimeofday(&now, nullptr);
  tm local{};
  const time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  ZGLobbyTime t;
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint16_t>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.day = static_cast<uint16_t>(local.tm_mday);
  t.hour = static_cast<uint16_t>(local.tm_hour);
  t.minute = static_cast<uint16_t>(local.tm_min);
  t.second = static_cast<uint16_t>(local.tm_sec);
  // 999999 microseconds give 999, so the value stays below a full second.
  t.millisecond = static_cast<uint16_t>(now.tv_usec / 1000);
  return t;
}

bool ZGLobbyTime::Before(const ZGLobbyTime& o) const {
  // dayOfWeek is left out because the date already settles the order; operator== does compare it.
  return std::tie(year, month, day, hour, minute, second, millisecond) <
         std::tie(o.year, o.month, o.day, o.hour, o.minute, o.second, o.millisecond);
}
