/*
 * Reads the room dialogs' addresses from the settings store, keeping the built-in default for a
 * missing or empty value, and turns the broadcast address into a number.
 */
#include "screens/RoomFinderSettings.h"

#include "net/ZGNetAddress.h"
#include "settings/ZGSettingsManager.h"

RoomFinderSettings ReadRoomFinderSettings(ZGSettingsManager* settings) {
  RoomFinderSettings values;
  if (!settings || !settings->OpenDefault()) return values;
  std::string text;
  if (settings->GetString("Master Server", text) && !text.empty()) values.masterServer = text;
  if (settings->GetString("Broadcast Address", text) && !text.empty()) {
    values.broadcastAddress = text;
  }
  if (settings->GetString("Finder Address", text) && !text.empty()) values.finderAddress = text;
  settings->CloseKey();
  return values;
}

uint32_t BroadcastIpOf(const RoomFinderSettings& settings) {
  uint32_t ip = kBroadcastIp;
  // Set again on failure, because the parser may have changed ip.
  if (!ParseDottedIp(settings.broadcastAddress, ip)) ip = kBroadcastIp;
  return ip;
}
