// Start-up and shut-down of the game object.
#include <algorithm>

#include "base/Log.h"
#include "base/Systems.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDefinitionBlock.h"
#include "files/ZGFileManager.h"
#include "files/ZGFileSystem.h"
#include "game/BoardFolders.h"
#include "game/CVGame.h"
#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVCachePlayMedia.h"
#include "gameplay/CVDifficultyProfile.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGGuiPrototypes.h"
#include "net/ZGConnectionManager.h"
#include "screens/ScreenPrototypes.h"
#include "screens/WorldScores.h"
#include "settings/CVSettings.h"
#include "settings/ZGSettingsManager.h"
#include "sound/ZGSoundManager.h"

// Brings the game from published systems to a first scene with songs and boards, and takes it down
// again. StartGame drives the sequence: settings, screen, archives and board folders, sound,
// config.cfg, entity registry, main menu, songs, board sets. The steps share the Systems() record
// and state_, and later ones rely on earlier ones, since config.cfg, definitions and songs are
// looked up once the archives are mounted. ShutDown releases scene, registry, board sets and media
// in dependency order, withdrawing the pointers published here. The registry built first copies
// showFrameRate_, so ReadConfig must run before it.
std::unique_ptr<ZGEntityRegistry> CVGame::CreateEntityRegistry() {
  ZGEntityServices services;
  services.input = this;
  services.showFrameRate = showFrameRate_;
  auto registry = std::make_unique<ZGEntityRegistry>(services);
  RegisterGuiPrototypes(*registry);
  RegisterScreenPrototypes(*registry);
  registry->LoadDefinitions();
  return registry;
}

// Returns 1 when the game can run and 0 when the screen could not be created. Missing settings,
// store, file system, sound or lobby are tolerated and their steps skipped or given defaults.
int CVGame::StartGame() {
  Trace("StartGame - Enter Function");
  CVSettings* settings = Systems().settings;
  ZGSettingsManager* store = Systems().settingsManager;
  // This draws from the run's random generator, so adding or moving a draw here changes what a
  // seeded run plays.
  if (settings) settings->DrawClientPortOffset(state_.random);
  if (settings && store) settings->Load(*store);
  state_.highScores.store = store;
  const bool fullScreen = settings && settings->fullScreen != 0;
  Trace("StartGame - Loaded Settings (FullScreen: %d)", settings ? settings->fullScreen : 0);

  ZGScreen2D* screen = Systems().screen;
  int created = 0;
  if (screen) {
    ZGScreenDescription description;
    description.width = 640;
    description.height = 480;
    description.pixelFormat = PixelFormatForDepth(16);
    description.fullScreen = fullScreen;
    created = screen->Create(description, "Corvent");
  }
  Trace("StartGame - Created Screen (%d)", created);
  // A missing screen leaves created at 0 and also ends here, which is why screen is used further
  // down without a null check.
  if (created != 1) return 0;

  MountArchives();
  Trace("StartGame - Loaded ArchiveManagers");
  if (ZGFileSystem* fileSystem = CurrentFileSystem()) {
    if (store) {
      const CVUserBoardFolders user = UserBoardFolders(*store);
      AddBoardFolders(*fileSystem, store, "dirs.cfg", &user);
      state_.ownBoardFolder = user.boardFolder;
      // The own board folder is either empty or ends in a slash: "a/b" becomes "a/b/", while
      // "a/b/" stays as it is.
      if (!user.boardFolder.empty() && user.boardFolder.back() != '/') state_.ownBoardFolder += '/';
    } else {
      AddBoardFolders(*fileSystem, nullptr);
    }
  }

  if (ZGSoundManager* sound = Systems().soundManager) {
    sound->Init(8);
    const int32_t level = settings ? settings->soundLevel : 0;
    if (level > 0) {
      sound->SetSoundEnabled(true);
      // Each level adds a quarter of volume, so 1 gives 0.25 and 4 gives 1.0. Level 0, or no
      // settings record, switches sound off instead.
      sound->SetVolume(static_cast<float>(level * 0.25));
    } else {
      sound->SetSoundEnabled(false);
    }
    sound->SetStereoReversed(settings && settings->stereoReversed != 0);
  }
  Trace("StartGame - Initalized Sound");
  // Must precede the copy of replaysKept into state_ below, because config.cfg may still change
  // that setting.
  ReadConfig();
  if (settings) state_.replaysKept = settings->replaysKept;

  // Before the screens are defined: they take it from the systems record.
  worldScores_ = std::make_unique<CVWorldScores>(settings);
  Systems().worldScores = worldScores_.get();
  entityRegistry_ = CreateEntityRegistry();
  Systems().entityRegistry = entityRegistry_.get();
  Trace("StartGame - Loaded Entity Types");
  SetDefaultProfiles();

  std::unique_ptr<ZGEntityBase> owned =
      entityRegistry_->CreateEntity("CVMainMenu", "mainmenu", kKindUnknown);
  // Ownership passes to the game only if the entity really is a 2D scene. Otherwise owned frees it
  // on return and scene_ stays empty, which RunGame reports as missing screens when it was given a
  // data folder check.
  if (auto* scene = dynamic_cast<ZGEntity2DScene*>(owned.get())) {
    owned.release();
    SetScene(std::unique_ptr<ZGEntity2DScene>(scene));
  }
  Trace("StartGame - Loaded Menu Entity (%d)", scene_ ? 1 : 0);

  screen->ShowSystemCursor(false);

  LoadSongs();
  Trace("StartGame - Load Songs");
  LoadBoardSets();
  Trace("StartGame - Loaded Boards");

  if (ZGLobbyCallback* lobby = Systems().lobbyCallback) {
    lobby->SetPorts(static_cast<uint16_t>(settings ? settings->clientPort : kDefaultClientPort),
                    static_cast<uint16_t>(settings ? settings->lobbyPort : kDefaultLobbyPort));
  }
  SaveSettings();
  Trace("StartGame - Exiting Function");
  return 1;
}

void CVGame::MountArchives() {
  ZGFileSystem* fileSystem = CurrentFileSystem();
  if (!fileSystem) return;
  std::vector<std::string> names;
  // The names are collected before the first archive is added, so archives mounted here are not
  // themselves searched for more archives.
  fileSystem->FindFiles("*.zga", "", false, names);
  for (const std::string& name : names) {
    fileSystem->AddManager(std::make_unique<ZGArchiveManager>(fileSystem, name), "");
    Trace("StartGame - Loaded ArchiveManager (%s)", name.c_str());
  }
}

void CVGame::ReadConfig() {
  ZGScopedFile file(CurrentFileSystem(), "config.cfg", kZGOpenRead | kZGOpenBinary);
  if (!file) {
    Trace("StartGame - Unable to load config.cfg");
    return;
  }
  ZGDefinitionBlock config;
  config.LoadFromFile(*file.get());
  file.Close();
  int32_t value = 0;
  // A missing or unreadable key leaves the flag as it was; any nonzero number turns the readout
  // on.
  if (config.FindKey("ShowFPS") && config.GetInt(value)) showFrameRate_ = value != 0;
  if (config.FindKey("HighPriorityClass") && config.GetInt(value)) {
    if (ZGScreen2D* screen = Systems().screen) screen->SetHighPriority(value != 0);
  }
  // How many replays the replays folder keeps is the player's setting ("Replays Kept", in
  // the settings menu); an older config.cfg's "ReplaysKept" stands in until one is chosen.
  CVSettings* settings = Systems().settings;
  ZGSettingsManager* store = Systems().settingsManager;
  int32_t chosen = 0;
  // Asks the store directly, because the settings record alone cannot tell a chosen value from a
  // default one.
  const bool stored = store && store->OpenDefault() && store->GetInt("Replays Kept", chosen);
  // The value is kept within 1 to 10000: 0 becomes 1, 50 stays 50 and 20000 becomes 10000.
  if (settings && !stored && config.FindKey("ReplaysKept") && config.GetInt(value))
    settings->replaysKept = std::clamp(value, 1, 10000);
  Trace("StartGame - Loaded config.cfg");
}

void CVGame::LoadSongs() {
  playlist_.clear();
  playlistIndex_ = 0;
  std::vector<std::string> names;
  if (ZGFileSystem* fileSystem = CurrentFileSystem()) {
    for (const char* pattern : {"*.mod", "*.s3m", "*.xm"})
      fileSystem->FindFiles(pattern, "", true, names);
  }
  ZGSoundManager* sound = Systems().soundManager;
  size_t failed = 0;
  for (const std::string& name : names) {
    // Only songs that loaded join the playlist: a dead entry would be "played" (and fail)
    // every frame, leaving the game silent.
    int32_t handle = -1;
    // A load that reports success but leaves the handle at -1 counts as failed too. Without a
    // sound manager every song found is counted as failed, so five files give "5 of 5" in the log
    // and an empty playlist.
    if (!sound || !sound->LoadSong(name, &handle) || handle < 0) {
      ++failed;
      continue;
    }
    playlist_.push_back(handle);
    Trace("LoadSongs - Song Loaded (%s)", name.c_str());
  }
  // Without an audio device no song loads; one line says so.
  if (failed > 0)
    LogF("*** LoadSongs - %zu of %zu songs could not be loaded", failed, names.size());
}

// Needs state_.ownBoardFolder, which StartGame fills in earlier, for the folder policy. The media
// is created and published before LoadBoards runs.
void CVGame::LoadBoardSets() {
  // Board pictures, sounds and description texts come through the resource cache.
  playMedia_ = std::make_unique<CVCachePlayMedia>(Systems().resourceCache, CurrentFileSystem(),
                                                  Systems().settings);
  Systems().playMedia = playMedia_.get();
  CVFileSystemBoardFiles files(CurrentFileSystem());
  LoadBoards(files, state_.boardSets, OwnFolderPolicy(state_.ownBoardFolder));
}

// RunGame calls this even after StartGame returned 0, so the scene, registry, media and scores may
// never have been created.
void CVGame::ShutDown() {
  SetPointerHeld(false);
  if (ZGScreen2D* screen = Systems().screen) screen->ShowSystemCursor(true);
  state_.session.players.clear();
  FreeSnapshots();
  if (scene_) {
    // The type is unloaded while its scene still exists, and both are dealt with before the
    // registry clears its types.
    if (ZGEntityBaseType* type = scene_->GetType()) type->Unload();
    scene_.reset();
  }
  if (entityRegistry_) {
    entityRegistry_->ClearTypes();
    // The published pointer is cleared only if it is this game's own registry; the media and world
    // scores below follow the same rule.
    if (Systems().entityRegistry == entityRegistry_.get()) Systems().entityRegistry = nullptr;
    entityRegistry_.reset();
  }
  // Board sets hand their pictures back to the play media as they go, so they must be emptied
  // before playMedia_ is reset.
  state_.boardSets.clear();
  if (Systems().playMedia == playMedia_.get()) Systems().playMedia = nullptr;
  playMedia_.reset();
  if (Systems().worldScores == worldScores_.get()) Systems().worldScores = nullptr;
  worldScores_.reset();
  // Works only while the settings record and store are still published, so ShutDown has to come
  // before SystemSet::Destroy.
  SaveSettings();
  playlist_.clear();
  playlistIndex_ = 0;
  if (ZGConnectionManager* connections = Systems().connectionManager) connections->StopNetworking();
  state_.session.rememberedBoardOrder.reset();
}

int CVGame::FindBoardSetByName(const std::string& name) const {
  return FindBoardSetByTitle(state_.boardSets, name);
}

int CVGame::FindBoardSetById(uint32_t id) const {
  // The leading :: is needed because the member of the same name hides the free function. The cast
  // turns ids above 2147483647 negative, so 4294967295 is searched for as -1.
  return ::FindBoardSetById(state_.boardSets, static_cast<int32_t>(id));
}

// Does nothing unless both the record and the store are published. It runs at the end of start-up
// as well as at shut-down.
void CVGame::SaveSettings() {
  if (Systems().settings && Systems().settingsManager)
    Systems().settings->Save(*Systems().settingsManager);
}
