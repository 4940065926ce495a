#include "entity/ZGEntityRegistry.h"

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "entity/ZGEntityBase.h"
#include "files/ZGFileSystem.h"

namespace {
// Services of entities and types made without a registry: the process-wide systems.
const ZGEntityServices kDefaultServices{};
}  // namespace

const ZGEntityServices& ZGEntityBaseType::Services() const {
  return registry_ ? registry_->Services() : kDefaultServices;
}

const ZGEntityServices& ZGEntityBase::Services() const {
  return type_ ? type_->Services() : kDefaultServices;
}

ZGEntityRegistry::ZGEntityRegistry(ZGEntityServices services) : services_(services) {}

ZGEntityRegistry::~ZGEntityRegistry() {
  ClearTypes();
}

int ZGEntityRegistry::RegisterPrototype(std::unique_ptr<ZGEntityTypePrototype> prototype,
                                        const std::string& className) {
  if (!prototype || prototypes_.count(className)) return 0;
  prototypes_[className] = std::move(prototype);
  return 1;
}

ZGEntityRef ZGEntityRegistry::DefineType(ZGDefinitionBlock& block, bool anonymous) {
  std::string className, typeName;
  if (block.FindKey("class")) block.GetString(className);
  // An anonymous type takes its number before its own block is read, so the inline types
  // nested inside it get later numbers and never the same name.
  if (anonymous)
    typeName = "Anon" + std::to_string(createdTypes_++);
  else if (block.FindKey("type"))
    block.GetString(typeName);

  auto prototype = prototypes_.find(className);
  if (prototype == prototypes_.end()) {
    Trace("%s - unknown class.\n", className.c_str());
    return {};
  }
  const std::string key = className + "|" + typeName;
  if (types_.count(key)) {
    Trace("%s - already defined.\n", key.c_str());
    return {};
  }
  std::vector<ZGEntityRef> inlineRefs;
  std::vector<ZGEntityRef>* outer = collecting_;
  collecting_ = &inlineRefs;
  std::unique_ptr<ZGEntityBaseType> type = prototype->second->CreateType(&block, *this);
  collecting_ = outer;
  if (!type) return {};
  // Inline definitions read by the constructor may have filed a type under this key.
  if (types_.count(key)) {
    Trace("%s - already defined.\n", key.c_str());
    return {};
  }
  if (!anonymous) ++createdTypes_;
  type->SetNames(className, typeName);
  ZGEntityRef ref = type->GetRef();
  types_[key] = std::move(type);
  blueprints_[key] = Blueprint{block, std::move(inlineRefs)};
  return ref;
}

std::vector<ZGEntityBaseType*> ZGEntityRegistry::TypesOfKind(uint32_t kind) const {
  std::vector<ZGEntityBaseType*> found;
  for (const auto& [key, type] : types_)
    if (type->IsA(kind)) found.push_back(type.get());
  return found;
}

std::unique_ptr<ZGEntityBaseType> ZGEntityRegistry::CloneType(const ZGEntityRef& ref) {
  auto blueprint = blueprints_.find(ref.className + "|" + ref.typeName);
  auto prototype = prototypes_.find(ref.className);
  if (blueprint == blueprints_.end() || prototype == prototypes_.end()) return nullptr;
  ZGDefinitionBlock block = blueprint->second.block;
  Replay replay{&blueprint->second.inlineRefs, 0};
  Replay* outer = replay_;
  replay_ = &replay;
  std::vector<ZGEntityRef>* collecting = collecting_;
  collecting_ = nullptr;
  std::unique_ptr<ZGEntityBaseType> type = prototype->second->CreateType(&block, *this);
  collecting_ = collecting;
  replay_ = outer;
  if (type) type->SetNames(ref.className, ref.typeName);
  return type;
}

ZGEntityRef ZGEntityRegistry::DefineInline(ZGDefinitionBlock& block) {
  // A clone names the inline types its original defined, in the same order.
  if (replay_) {
    if (replay_->next >= replay_->refs->size()) return {};
    return (*replay_->refs)[replay_->next++];
  }
  if (inlineDepth_ >= kMaxInlineDepth) {
    LogF("*** Inline definitions nested deeper than %d - refused.", kMaxInlineDepth);
    if (collecting_) collecting_->push_back({});
    return {};
  }
  ++inlineDepth_;
  ZGEntityRef ref = DefineType(block, true);
  --inlineDepth_;
  if (collecting_) collecting_->push_back(ref);
  return ref;
}

int ZGEntityRegistry::LoadDefinitions() {
  ZGFileSystem* files = services_.Files();
  if (!files) return 0;
  std::vector<std::string> names;
  files->FindFiles("*.ent", "", true, names);
  for (const std::string& name : names) {
    ZGScopedFile file(files, name, kZGOpenRead | kZGOpenBinary);
    if (!file) continue;
    ZGDefinitionBlock block;
    block.LoadFromFile(*file.get());
    file.Close();
    if (block.IsLoaded()) DefineType(block, false);
  }
  return 1;
}

ZGEntityBaseType* ZGEntityRegistry::FindType(const std::string& className,
                                             const std::string& typeName) const {
  auto it = types_.find(className + "|" + typeName);
  return it == types_.end() ? nullptr : it->second.get();
}

ZGEntityRef ZGEntityRegistry::FindTypeNamed(const std::string& typeName, uint32_t kind) const {
  for (const auto& [key, type] : types_)
    if (type->GetTypeName() == typeName && type->IsA(kind)) return type->GetRef();
  return {};
}

std::unique_ptr<ZGEntityBase> ZGEntityRegistry::CreateEntity(const std::string& className,
                                                             const std::string& typeName,
                                                             uint32_t kind) {
  ZGEntityBaseType* type = FindType(className, typeName);
  if (!type) {
    if (!className.empty() || !typeName.empty())
      LogF("*** %s|%s - no such type, entity not created.", className.c_str(), typeName.c_str());
    return nullptr;
  }
  if (!type->IsA(kind)) return nullptr;
  // An entity of a type that is still loading can only be asked for by its own load: the
  // definitions refer to each other in a circle.
  if (type->IsLoading()) {
    LogF("*** %s|%s - definition cycle, entity not created.", className.c_str(), typeName.c_str());
    return nullptr;
  }
  // A type loads what it names as it is loaded itself, so a circle of references meets a
  // type that is still loading here instead of nesting entities without end.
  type->Load(false);
  // A type whose entities make one of their own kind (a list box whose arrow is that list
  // box) is a circle too, met while the entity is made rather than while its type loads:
  // one level inside itself is made (a dialog's own rule stops there), a second is not.
  const std::string key = className + "|" + typeName;
  if (std::count(making_.begin(), making_.end(), key) >= 2) {
    LogF("*** %s|%s - entity made inside its own making, not created.", className.c_str(),
         typeName.c_str());
    return nullptr;
  }
  making_.push_back(key);
  std::unique_ptr<ZGEntityBase> made(type->CreateEntity());
  making_.pop_back();
  return made;
}

void ZGEntityRegistry::ClearTypes() {
  prototypes_.clear();
  // Types own entities of other types: every type lets go of what it holds before any
  // type goes away.
  for (auto& [key, type] : types_) type->Unload();
  for (auto& [key, type] : types_) type.reset();
  types_.clear();
  blueprints_.clear();
}

int ReadEntityRef(const ZGDefinitionBlock& block, ZGEntityRegistry& registry, ZGEntityRef& out) {
  return block.GetEntityRef(out, &registry);
}
