#pragma once
#include <cstdint>
#include <string>

#include "entity/ZGEntityKind.h"
#include "entity/ZGEntityServices.h"
#include "util/ZGEntityRef.h"

class ZGEntityBase;
class ZGEntityRegistry;

// The settings one definition gives its entities, and the resources they name; shared by
// every entity made from it.
class ZGEntityBaseType {
 public:
  // The registry that made the type (null for a type made by hand, as in tests): child
  // entities and services are reached through it.
  explicit ZGEntityBaseType(ZGEntityRegistry* registry = nullptr) : registry_(registry) {}
  virtual ~ZGEntityBaseType() = default;
  ZGEntityBaseType(const ZGEntityBaseType&) = delete;
  ZGEntityBaseType& operator=(const ZGEntityBaseType&) = delete;

  // A new entity of this type, owned by the caller, or null.
  virtual ZGEntityBase* CreateEntity() { return nullptr; }
  // Hooks no class uses.
  virtual int Hook1(int32_t, int32_t) { return 0; }
  virtual int Hook2(int32_t, int32_t) { return 0; }
  virtual int Hook3(int32_t, int32_t) { return 0; }
  virtual int Hook4(int32_t, int32_t) { return 0; }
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
  // Loads a type that is not loaded. Per-frame paths use this; an explicit Load(false), as
  // when a screen is entered, also tries again whatever a first load could not get.
  void EnsureLoaded() {
    if (!loaded_ && !IsLoading()) Load(false);
  }
  // Set while the type's own Load runs: the registry refuses entities of a type that is
  // still loading, which is how a definition cycle shows itself.
  bool IsLoading() const { return loading_ > 0; }
  const std::string& GetClassName() const { return className_; }
  const std::string& GetTypeName() const { return typeName_; }
  ZGEntityRef GetRef() const { return {className_, typeName_}; }
  void SetNames(std::string className, std::string typeName) {
    className_ = std::move(className);
    typeName_ = std::move(typeName);
  }
  ZGEntityRegistry* GetRegistry() const { return registry_; }
  // The registry's services, or the process-wide defaults without a registry.
  const ZGEntityServices& Services() const;

 protected:
  void SetLoadedFlag(bool loaded) { loaded_ = loaded; }
  // Marks the span of a Load; use ZGTypeLoadScope.
  void EnterLoad() { ++loading_; }
  void LeaveLoad() { --loading_; }
  friend class ZGTypeLoadScope;

 private:
  ZGEntityRegistry* registry_;
  std::string className_;
  std::string typeName_;
  bool loaded_ = false;
  int loading_ = 0;
};

// Marks a type as loading for the life of the scope.
class ZGTypeLoadScope {
 public:
  explicit ZGTypeLoadScope(ZGEntityBaseType& type) : type_(type) { type_.EnterLoad(); }
  ~ZGTypeLoadScope() { type_.LeaveLoad(); }
  ZGTypeLoadScope(const ZGTypeLoadScope&) = delete;
  ZGTypeLoadScope& operator=(const ZGTypeLoadScope&) = delete;

 private:
  ZGEntityBaseType& type_;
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
    if (type_) type_->EnsureLoaded();
    return 1;
  }
  virtual int Draw() { return 1; }

  ZGEntityBaseType* GetType() const { return type_; }
  const ZGEntityServices& Services() const;

 private:
  ZGEntityBaseType* type_;
};
