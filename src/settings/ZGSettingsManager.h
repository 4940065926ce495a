#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The storage interface of the settings store: a registry-shaped tree of keys under a
// company/product key, with integer and text values, plus the per-user data folders.
class ZGSettingsManager {
 public:
  ZGSettingsManager(std::string company, std::string product)
      : company_(std::move(company)), product_(std::move(product)) {}
  virtual ~ZGSettingsManager() = default;

  virtual int OpenDefault() { return OpenKey(company_, product_); }
  virtual int OpenSub(const std::string& subKey) {
    return OpenKey(company_, product_ + "\\" + subKey);
  }
  virtual int OpenKey(const std::string& first, const std::string& second) = 0;
  virtual int CloseKey() = 0;
  virtual int UseLocalMachine() = 0;
  virtual int UseCurrentUser() = 0;

  virtual int GetFloat(const std::string& name, float& out) = 0;
  virtual int GetUnsigned(const std::string& name, uint32_t& out) = 0;
  virtual int GetInt(const std::string& name, int32_t& out) = 0;
  virtual int GetString(const std::string& name, std::string& out) = 0;
  virtual int SetFloat(const std::string& name, float value) = 0;
  virtual int SetUnsigned(const std::string& name, uint32_t value) = 0;
  virtual int SetInt(const std::string& name, int32_t value) = 0;
  virtual int SetString(const std::string& name, const std::string& value) = 0;

  virtual int EnumSubKeys(std::vector<std::string>& out) = 0;
  virtual int DeleteSubKey(const std::string& name) = 0;

  // Brackets a run of writes that a store may keep together and commit once at the end
  // (the settings record writes all its values at once). Pairs nest.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

  // <user data root>/<company>/<product>/<sub>/, every missing folder created.
  virtual std::string GetUserDataFolder(const std::string& sub);
  virtual std::string GetCommonDataFolder(const std::string& sub);

  // Where the store tells the player about a settings file it could not read or write,
  // besides standard error and the log (a windowed game shows a message box).
  using NoticeHandler = std::function<void(const std::string& text)>;
  void SetNoticeHandler(NoticeHandler handler) { noticeHandler_ = std::move(handler); }

  const std::string& Company() const { return company_; }
  const std::string& Product() const { return product_; }

 protected:
  std::string DataFolderUnder(std::string root, const std::string& sub) const;
  // Standard error, the log and the notice handler.
  void TellPlayer(const std::string& text) const;

 private:
  std::string company_;
  std::string product_;
  NoticeHandler noticeHandler_;
};
