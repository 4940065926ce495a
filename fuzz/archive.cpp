// The ".zga" archive reader over arbitrary bytes: the directory, every lookup, every
// entry read and the suffix search.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/ZGArchiveManager.h"
#include "files/ZGBuffer.h"
#include "files/ZGFileSystem.h"

namespace {

// Serves the fuzz input under any name, from memory.
class InputManager : public ZGFileManager {
 public:
  InputManager(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  // Ignores the name and mode: each call builds a new stream with its own full copy of the input,
  // so streams opened side by side keep separate positions. The stream stays owned by open_, and
  // the returned pointer holds until Close, because growth of the vector moves the owners and not
  // the buffers.
  ZGFile* Open(const std::string&, int) override {
    auto stream = std::make_unique<ZGBuffer>();
    stream->Allocate(bytes_.size(), 0);
    if (!bytes_.empty()) stream->WriteBytes(bytes_.size(), bytes_.data());
    stream->Seek(kZGSeekSet, 0);
    open_.push_back(std::move(stream));
    return open_.back().get();
  }
  // Erasing the owner destroys the stream, so the pointer is dead after a return of 1. A pointer
  // that is not in open_ changes nothing and gives 2.
  int Close(ZGFile* stream) override {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (it->get() == stream) {
        open_.erase(it);
        return 1;
      }
    }
    return 2;
  }
  int FindFiles(const std::string&, const std::string&, bool, std::vector<std::string>&) override {
    return 0;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<std::unique_ptr<ZGBuffer>> open_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<InputManager>(data, size), "");
  auto archive = std::make_unique<ZGArchiveManager>(&fs, "input.zga");
  // Taken before the move below, which leaves archive null.
  ZGArchiveManager* manager = archive.get();
  fs.AddManager(std::move(archive), "");
  std::vector<std::string> names;
  manager->FindFiles("*", "", true, names);
  for (const std::string& name : names) {
    if (ZGFile* entry = manager->Open(name, kZGOpenRead)) {
      // Sized by what the entry itself reports; an empty entry skips the read.
      std::vector<uint8_t> bytes(static_cast<size_t>(entry->GetSize()));
      if (!bytes.empty()) entry->ReadBytes(bytes.size(), bytes.data());
      manager->Close(entry);
    }
  }
  return 0;
}
