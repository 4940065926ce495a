#pragma once
#include <cstdint>
#include <string>

class ZGSettingsManager;

// Where the room dialogs look for rooms; each a setting of the settings store.
struct RoomFinderSettings {
  // "Master Server": host[:port] of the master server (port 8080 when none is given).
  std::string masterServer = "localhost:8080";
  // "Broadcast Address": where the local-network search is sent.
  std::string broadcastAddress = "255.255.255.255";
  // "Finder Address": what the room finder offers to ask first.
  std::string finderAddress = "192.168.0.2";
};

RoomFinderSettings ReadRoomFinderSettings(ZGSettingsManager* settings);
// The broadcast address as a number (255.255.255.255 when the text is not a dotted address).
uint32_t BroadcastIpOf(const RoomFinderSettings& settings);
