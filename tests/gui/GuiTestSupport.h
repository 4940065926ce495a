#pragma once
// A registry with every framework class over a memory screen, a resource cache, a sound
// manager that counts what it plays and a temporary data folder, plus helpers to write
// pictures and definitions into that folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGBmpWriter.h"
#include "gfx/ZGImstWriter.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGGuiPrototypes.h"
#include "sound/ZGAudioOutput.h"
#include "sound/ZGMixerSoundManager.h"

// Counts the sounds played.
class CountingSoundManager : public ZGMixerSoundManager {
 public:
  CountingSoundManager() : ZGMixerSoundManager(std::make_unique<ZGOfflineAudioOutput>()) {}
  // Counts the call before passing it on, so a sound that fails to play is counted as well.
  bool PlayWave(int32_t wave, int32_t* voice, bool loop) override {
    ++plays;
    return ZGMixerSoundManager::PlayWave(wave, voice, loop);
  }
  int plays = 0;
};

// The mouse and the left button as a test sets them, and the scene tool tips go to.
struct FakeInput : ZGFrameInput {
  ZGPoint GetMousePosition() const override { return mouse; }
  bool IsLeftButtonHeld() const override { return left; }
  ZGEntityBase* GetCurrentEntityScene() const override { return scene; }
  // Starts off the screen, so no element placed on it is hovered until a test moves the pointer.
  ZGPoint mouse{-1, -1};
  bool left = false;
  // Not owned: the test keeps the scene alive for as long as elements may ask for it.
  ZGEntityBase* scene = nullptr;
};

class GuiFixture : public ::testing::Test {
 protected:
  GuiFixture() {
    // The counter goes up with each fixture in the process and the process id separates processes,
    // so no two tests share a folder.
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("corvent-gui-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder_);
    files_.AddManager(std::make_unique<ZGDiskFileManager>(), folder_.string() + "/");
    ZGScreenDescription description;
    screen_.Create(description, "Corvent");
    sound_.Init(8);
    sound_.SetSoundEnabled(true);
    ZGEntityServices services;
    services.screen = &screen_;
    services.resourceCache = &cache_;
    services.fileSystem = &files_;
    services.soundManager = &sound_;
    services.input = &input_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
  }
  ~GuiFixture() override {
    // The registry goes before the folder does. The removal takes an error code because an
    // exception must not leave a destructor.
    registry_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  // A 24-bit picture of one colour (never the colour key).
  void WriteImage(const std::string& name, int32_t w, int32_t h, uint8_t r = 200, uint8_t g = 100,
                  uint8_t b = 50) {
    ZGBitmap bitmap;
    bitmap.Allocate(w, h, 24);
    for (int32_t i = 0; i < w * h; ++i) {
      bitmap.pixels[size_t(i) * 3] = b;
      bitmap.pixels[size_t(i) * 3 + 1] = g;
      bitmap.pixels[size_t(i) * 3 + 2] = r;
    }
    const auto bytes = WriteBMP(bitmap);
    WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  // An 8-bit mask of one value.
  void WriteMask(const std::string& name, int32_t w, int32_t h, uint8_t value) {
    ZGBitmap bitmap;
    bitmap.Allocate(w, h, 8);
    bitmap.palette.resize(256);
    for (int i = 0; i < 256; ++i)
      bitmap.palette[i] = ZGColor::FromRGBA(uint8_t(i), uint8_t(i), uint8_t(i));
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), value);
    const auto bytes = WriteBMP(bitmap);
    WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }
  // A font "font,Test": printable ASCII in 16 columns of 8 x 10 cells, advance 8 (9 for
  // "W"), line height 10 + offsety.
  void WriteTestFont(const std::string& extra = "") {
    WriteImage("font.bmp", 128, 60, 240, 240, 240);
    std::string chars;
    for (int c = 32; c < 127; ++c) chars += static_cast<char>(c);
    std::string escaped;
    for (char c : chars) {
      if (c == '\\' || c == '"') escaped += '\\';
      escaped += c;
    }
    (void)escaped;
    Define(
        "class font\ntype Test\nimage font.bmp\ntransparent 1\ncharwidth 8\ncharheight 10\n"
        "chars \x7F" +
        chars.substr(1) + "\nnumfontelements 1\nFontWidth1 W,9\n" + extra);
  }
  // The test font, a 12-pixel arrow picture (sprite,Arrow) and a row text (text,Row): what
  // a list box is made of.
  void DefineListParts() {
    WriteTestFont();
    WriteImage("arrow.bmp", 12, 12);
    Define("class sprite\ntype Arrow\nimage arrow.bmp\n");
    Define("class text\ntype Row\nFontEnt font,Test\n");
  }
  ZGEntityRef Define(const std::string& text) {
    ZGDefinitionBlock block;
    block.LoadFromMemory(text.data(), text.size());
    return registry_->DefineType(block, false);
  }
  template <class T>
  std::unique_ptr<T> Make(const std::string& className, const std::string& typeName,
                          uint32_t kind = kKindUnknown) {
    return registry_->Create<T>({className, typeName}, kind);
  }

  uint16_t PixelAtFrame(int32_t x, int32_t y) {
    ZGLockInfo info;
    // A failed lock gives 0xFFFF, which no 5-5-5 pixel equals, as those end at 0x7FFF.
    if (!screen_.Lock(info)) return 0xFFFF;
    const uint16_t p =
        reinterpret_cast<const uint16_t*>(info.pixels + size_t(y) * size_t(info.pitch))[x];
    screen_.Unlock();
    return p;
  }

  std::filesystem::path folder_;
  ZGFileSystem files_;
  ZGMemoryScreen2D screen_;
  ZGResourceCache cache_{&screen_, &files_, &sound_};
  CountingSoundManager sound_;
  FakeInput input_;
  std::unique_ptr<ZGEntityRegistry> registry_;
};
