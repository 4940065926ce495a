#pragma once
#include <cstdint>
#include <string>

#include "entity/ZGEntityKind.h"

class ZGEntityBase;

// The settings one definition gives its entities, and the resources they name; shared by
// every entity made from it.
class ZGEntityBaseType {
 public:
  virtual ~ZGEntityBaseType() = default;

  // A new entity of this type, owned by the caller, or null.
  virtual ZGEntityBase* CreateEntity() { return nullptr; }
  // Loads what the definition names (after an Unload when reload is set).
  virtual int Load(bool reload) {
    if (reload) Unload();
    loaded_ = true;
    return 1;
  }
  // Releases what Load acquired.
  virtual void Unload() { loaded_ = false; }
  virtual bool IsA(uint32_t kind) const { return kind == kKindUnknown; }

  bool IsLoaded() const { return loaded_; }
  const std::string& GetClassName() const { return className_; }
  const std::string& GetTypeName() const { return typeName_; }
  void SetNames(std::string className, std::string typeName) {
    className_ = std::move(className);
    typeName_ = std::move(typeName);
  }

 private:
  std::string className_;
  std::string typeName_;
  bool loaded_ = false;
};

// A live instance made by a type. Properties are numbered; each operation returns 1 when the
// entity handled the identifier.
class ZGEntityBase {
 public:
  explicit ZGEntityBase(ZGEntityBaseType* type) : type_(type) {}
  virtual ~ZGEntityBase() = default;
  ZGEntityBase(const ZGEntityBase&) = delete;
  ZGEntityBase& operator=(const ZGEntityBase&) = delete;

  virtual int SetUInt(uint32_t, uint32_t) { return 0; }
  virtual int SetInt(uint32_t, int32_t) { return 0; }
  virtual int SetString(uint32_t, const std::string&) { return 0; }
  virtual int SetValue(uint32_t, const void*) { return 0; }
  virtual int GetUInt(uint32_t, uint32_t&) { return 0; }
  virtual int GetInt(uint32_t, int32_t&) { return 0; }
  virtual int GetString(uint32_t, std::string&) { return 0; }
  virtual int GetValue(uint32_t, void*) { return 0; }
  virtual int Command(uint32_t, int32_t, int32_t) { return 0; }
  // Per-frame update with the frame time in milliseconds; makes sure the type is loaded.
  virtual int Think(float) {
    if (type_) type_->Load(false);
    return 1;
  }
  virtual int Draw() { return 1; }

  ZGEntityBaseType* GetType() const { return type_; }

 private:
  ZGEntityBaseType* type_;
};
