#pragma once
#include <string>
#include <vector>

#include "settings/ZGSettingsManager.h"

// A settings store that holds nothing: every read and write fails, so tests that only need
// the store's data folder (or its lifetime) subclass it and override what they watch.
class EmptySettingsStore : public ZGSettingsManager {
 public:
  EmptySettingsStore() : ZGSettingsManager("Orvane", "Corvent") {}
  int OpenKey(const std::string&, const std::string&) override { return 0; }
  int CloseKey() override { return 0; }
  int UseLocalMachine() override { return 0; }
  int UseCurrentUser() override { return 0; }
  int GetFloat(const std::string&, float&) override { return 0; }
  int GetUnsigned(const std::string&, uint32_t&) override { return 0; }
  int GetInt(const std::string&, int32_t&) override { return 0; }
  int GetString(const std::string&, std::string&) override { return 0; }
  int SetFloat(const std::string&, float) override { return 0; }
  int SetUnsigned(const std::string&, uint32_t) override { return 0; }
  int SetInt(const std::string&, int32_t) override { return 0; }
  int SetString(const std::string&, const std::string&) override { return 0; }
  int EnumSubKeys(std::vector<std::string>&) override { return 0; }
  int DeleteSubKey(const std::string&) override { return 0; }
};
