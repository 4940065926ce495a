#pragma once
#include <functional>
#include <memory>
#include <string>

#include "entity/ZGEntityTypePrototype.h"
#include "gameplay/CVBoardSetList.h"

class ZGLobbyCallback;
class ZGRoomChat;
class ZGRoomGames;
class ZGRoomHosting;
class ZGRoomPlayers;
class ZGRoomSearch;
class ZGRoomView;
class ZGGame;
class ZGSettingsManager;
class ZGEntityRegistry;
struct CVSettings;

// What the lobby and its dialogs work with: the room engine's faces, the game (scene
// changes), the settings store and record (the remembered room) and the installed board
// sets. Any may be null; the screens then do without.
struct CVLobbyServices {
  // The whole room engine: it stands in for each face below that is not given.
  ZGLobbyCallback* engine = nullptr;
  // The engine by concern; a screen asks only for the faces it uses (a test may give a
  // small fake of one).
  ZGRoomView* view = nullptr;
  ZGRoomPlayers* players = nullptr;
  ZGRoomChat* chat = nullptr;
  ZGRoomGames* games = nullptr;
  ZGRoomHosting* hosting = nullptr;
  ZGRoomSearch* search = nullptr;
  ZGGame* game = nullptr;
  ZGSettingsManager* store = nullptr;
  CVSettings* settings = nullptr;
  const CVBoardSetList* boardSets = nullptr;
  // Writes the settings record to the store (the game's own save); may be empty.
  std::function<void()> saveSettings;

  // Each face: the one given, else the engine's (null when neither is).
  ZGRoomView* View() const;
  ZGRoomPlayers* Players() const;
  ZGRoomChat* Chat() const;
  ZGRoomGames* Games() const;
  ZGRoomHosting* Hosting() const;
  ZGRoomSearch* Search() const;
};

// Asked each time a screen needs them, so a screen never keeps a system that has gone.
using CVLobbyServicesSource = std::function<CVLobbyServices()>;

// The game's wiring: the systems the entry function published.
CVLobbyServices DefaultLobbyServices();

// Every lobby type carries the source its prototype was given.
struct CVLobbyServicesHolder {
  CVLobbyServicesSource source;
  CVLobbyServices Get() const { return source ? source() : CVLobbyServices{}; }
};

template <class T>
class CVLobbyTypePrototype : public ZGEntityTypePrototype {
 public:
  explicit CVLobbyTypePrototype(CVLobbyServicesSource source) : source_(std::move(source)) {}
  std::unique_ptr<ZGEntityBaseType> CreateType(ZGDefinitionBlock* block,
                                               ZGEntityRegistry& registry) override {
    auto type = std::make_unique<T>(block, registry);
    type->services.source = source_;
    return type;
  }

 private:
  CVLobbyServicesSource source_;
};

// Registers the lobby scene, the room dialogs and the player and chat dialogs with the
// given services.
void RegisterLobbyScreensWith(ZGEntityRegistry& registry, CVLobbyServicesSource source);
// The room chooser, finder and editor alone.
void RegisterRoomFinderScreensWith(ZGEntityRegistry& registry, CVLobbyServicesSource source);
