#include "game/Entry.h"

#include <cstdio>
#include <cstdlib>

#include "base/Log.h"
#include "base/Systems.h"
#include "engine/FrameLoop.h"
#include "engine/ZGTimer.h"
#include "files/AtomicFile.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "game/CVGame.h"
#include "game/CommandLine.h"
#include "game/InstallationCode.h"
#include "gameroom/ZGHttpMasterServerReport.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gfx/ZGResourceCache.h"
#include "gfx/ZGScreen2D.h"
#include "net/ZGConnectionManager.h"
#include "os/Clock.h"
#include "screens/RoomFinderSettings.h"
#include "settings/CVSettings.h"
#include "settings/ZGSettingsManager.h"
#include "sound/ZGSoundManager.h"

namespace {

// Where the room engine speaks while no lobby is shown: the diagnostic log.
class LogLobbyUi : public ZGLobbyUi {
 public:
  void Status(const std::string& text) override { LogF("Room: %s", text.c_str()); }
  void MessageBox(const std::string& text) override { LogF("Room message: %s", text.c_str()); }
  // The question is only logged; no answer is given from here.
  void YesNoBox(Question, const std::string& text) override {
    LogF("Room question: %s", text.c_str());
  }
  void OpenDialog(const std::string& dialog, const std::vector<std::string>&) override {
    LogF("Room dialog: %s", dialog.c_str());
  }
  // Chat lines are dropped and do not reach the log.
  void ChatRoomLine(int32_t, const std::string&) override {}
  bool HasScene() const override { return false; }
};

// The room engine's collaborators: the connection manager, the settings store, this
// copy's installation code and the room files in the user data folder.
ZGLobbyEnvironment RoomEnvironment(ZGConnectionManager* connections, ZGSettingsManager* store,
                                   ZGLobbyUi* ui) {
  // The environment borrows its pointers, so their owners must outlive the room engine. Without a
  // store the paths and the installation code keep their defaults.
  ZGLobbyEnvironment env;
  env.connections = connections;
  env.ui = ui;
  env.settings = store;
  if (store) {
    const std::string userData = store->GetUserDataFolder("");
    // The names are appended directly, so the folder text has to end with a separator.
    env.roomFolder = userData + "GameRooms";
    env.loginFile = userData + "GameRooms/logins";
    env.statsFile = userData + "LobbyStats.txt";
    env.installationCode = LoadOrCreateInstallationCode(*store);
  }
  return env;
}

// The long-lived systems, members in order of creation. Destroy() takes them down in the
// exact reverse order and unpublishes each before it goes. The settings record outlives
// them all.
struct SystemSet {
  // Declared first and therefore destroyed last, after ~SystemSet has run Destroy().
  CVSettings settings;
  std::unique_ptr<CVGame> game;
  std::unique_ptr<ZGScreen2D> screen;
  std::unique_ptr<ZGFileSystem> fileSystem;
  std::unique_ptr<ZGSoundManager> soundManager;
  std::unique_ptr<ZGResourceCache> resourceCache;
  std::unique_ptr<ZGSettingsManager> settingsManager;
  std::unique_ptr<ZGTimer> timer;
  std::unique_ptr<ZGConnectionManager> connectionManager;
  std::unique_ptr<LogLobbyUi> lobbyUi;
  // Outlives the room engine: closing a hosted room reports it once more.
  std::unique_ptr<ZGHttpMasterServerReport> masterReport;
  std::unique_ptr<ZGLobbyCallback> lobbyCallback;

  void Create(ZGPlatform& platform) {
    game = std::make_unique<CVGame>();
    screen = platform.CreateScreen(*game);
    fileSystem = std::make_unique<ZGFileSystem>();
    soundManager = platform.CreateSoundManager();
    resourceCache =
        std::make_unique<ZGResourceCache>(screen.get(), fileSystem.get(), soundManager.get());
    settingsManager = platform.CreateSettingsManager("Orvane", "Corvent");
    // The log is there before anything reads the settings, so that what the store tells
    // the player about its file is kept in the log too.
    SetLogFile(settingsManager->GetUserDataFolder("") + "log.txt");
    settingsManager->SetNoticeHandler(
        [&platform](const std::string& text) { platform.ShowNotice(text); });
    timer = std::make_unique<ZGTimer>(&platform.Clock());
    connectionManager = platform.CreateConnectionManager();
    masterReport = std::make_unique<ZGHttpMasterServerReport>(
        [] { return ReadRoomFinderSettings(Systems().settingsManager).masterServer; });
    lobbyUi = std::make_unique<LogLobbyUi>();
    lobbyCallback = std::make_unique<ZGLobbyCallback>(
        RoomEnvironment(connectionManager.get(), settingsManager.get(), lobbyUi.get()));
    lobbyCallback->SetMasterServerReport(masterReport.get());
  }

  void Publish() {
    ZGSystems& systems = Systems();
    systems.game = game.get();
    systems.gameState = &game->State();
    systems.screen = screen.get();
    systems.resourceCache = resourceCache.get();
    systems.soundManager = soundManager.get();
    systems.settingsManager = settingsManager.get();
    const std::string userData = settingsManager->GetUserDataFolder("");
    // Saved games, score tables, replays and room files are written there; a writer killed
    // mid-write leaves its temporary file behind.
    for (const std::string& folder :
         {userData, userData + "Replays", userData + "GameRooms",
          settingsManager->GetCommonDataFolder("")})
      RemoveStaleTemporaryFiles(folder);
    systems.settings = &settings;
    systems.connectionManager = connectionManager.get();
    systems.lobbyCallback = lobbyCallback.get();
    connectionManager->SetCallback(lobbyCallback.get());
    // Hosted games set up the play session and switch to the game's scenes.
    lobbyCallback->SetPlaySession(&game->State().session, &game->State().boardSets);
    lobbyCallback->SetSceneSwitcher(
        [this](const std::string& className, const std::string& typeName) {
          game->QueueScene(className, typeName, 0);
        });
    // Data files are found relative to the working folder first, then in the archives
    // that start-up mounts.
    fileSystem->AddManager(std::make_unique<ZGDiskFileManager>(), "");
    SetCurrentFileSystem(fileSystem.get());
  }

  // Runs twice in a normal run: RunGame calls it, then the destructor does. The second pass finds
  // empty pointers, so a new step here must tolerate them too.
  void Destroy() {
    ZGSystems& systems = Systems();
    systems.lobbyCallback = nullptr;
    // Detached first, so that the connection manager cannot call into a room engine that is
    // already gone.
    if (connectionManager) connectionManager->SetCallback(nullptr);
    lobbyCallback.reset();
    lobbyUi.reset();
    masterReport.reset();
    systems.connectionManager = nullptr;
    connectionManager.reset();
    timer.reset();
    systems.settings = nullptr;
    systems.settingsManager = nullptr;
    SetLogFile("");
    settingsManager.reset();
    systems.resourceCache = nullptr;
    resourceCache.reset();
    systems.soundManager = nullptr;
    soundManager.reset();
    // Withdraws the current file system only if it is this one; another that was set in the
    // meantime stays.
    if (CurrentFileSystem() == fileSystem.get()) SetCurrentFileSystem(nullptr);
    fileSystem.reset();
    systems.screen = nullptr;
    screen.reset();
    systems.gameState = nullptr;
    systems.game = nullptr;
    game.reset();
  }

  ~SystemSet() { Destroy(); }
};

// Why a started game cannot do what the run asked, with the exit code that says so; an
// empty text when it can.
struct StartProblem {
  std::string text;
  int exitCode = 0;
};

// `dataChecked`: the run names its data folder (the program); without one (a bare test run)
// only the scene asked for is checked.
StartProblem CheckStartedGame(CVGame& game, bool dataChecked, const std::string& firstScene) {
  StartProblem problem;
  if (dataChecked && game.State().boardSets.empty()) {
    // Short lines: the message box does not wrap them.
    problem.text =
        "Corvent cannot start: no board set was found.\n\nNeither boards.zga in the data "
        "folder nor the folders\nnamed in dirs.cfg nor the per-user board folder\nhold one, "
        "so no game can be played.";
    problem.exitCode = kExitNothingPlayable;
  } else if (dataChecked && !game.GetScene()) {
    problem.text =
        "Corvent cannot start: its screens are missing.\n\ncommon.zga in the data folder holds "
        "no main menu,\nso there is nothing to show.";
    problem.exitCode = kExitNothingPlayable;
  } else if (!firstScene.empty() && !game.QueueSceneOfType(firstScene)) {
    problem.text = "corvent: --scene " + firstScene + ": no scene of that type";
    problem.exitCode = kExitBadCommandLine;
  }
  return problem;
}

}  // namespace

bool RepaintCheckWanted() {
  const char* value = std::getenv("CORVENT_REPAINT_CHECK");
  return value && *value && std::string(value) != "0";
}

int RunGame(ZGPlatform& platform, const std::string& commandLine, const ZGDataFolderCheck* data,
            const std::string& firstScene, std::optional<uint32_t> seed,
            const std::string& replayPath) {
  Trace("\r\n\r\n------ Starting Diagnostic ------");
  Trace("WinMain - Starting Program");
  ZGClock* previousClock = &CurrentClock();
  SetCurrentClock(&platform.Clock());

  SystemSet systems;
  systems.Create(platform);
  // Before start-up draws from it: a scripted run then plays the same game every time.
  if (seed) systems.game->State().random.Seed(*seed);
  Trace("WinMain - Created Primary Systems");
  systems.Publish();
  if (data) {
    for (const std::string& problem : data->problems) LogF("*** %s", problem.c_str());
    if (!data->playable) {
      std::string text = "Corvent cannot start: nothing playable was found.\n";
      for (const std::string& problem : data->problems) text += "\n" + problem;
      platform.ShowStartupError(text);
      systems.Destroy();
      SetCurrentClock(previousClock);
      return kExitNothingPlayable;
    }
  }

  ZGGameEventQueue queue;
  systems.game->SetRepaintCheck(RepaintCheckWanted());
  if (systems.game->StartGame()) {
    Trace("WinMain - Started Game");
    systems.timer->Reset();
    Trace("WinMain - Started Timer");
    if (IsNetLobbyCommandLine(commandLine)) systems.game->QueueScene("CVNetLobby", "CVNetLobby", 0);
    const StartProblem problem = CheckStartedGame(*systems.game, data != nullptr, firstScene);
    if (!problem.text.empty()) {
      std::string line = problem.text;  // one line in the log
      for (char& c : line)
        if (c == '\n') c = ' ';
      LogF("*** %s", line.c_str());
      std::fprintf(stderr, "%s\n", problem.text.c_str());
      if (problem.exitCode == kExitNothingPlayable) platform.ShowStartupError(problem.text);
      systems.game->ShutDown();
      systems.Destroy();
      SetCurrentClock(previousClock);
      return problem.exitCode;
    }
    if (!replayPath.empty()) {
      systems.game->State().replayToWatch = replayPath;
      systems.game->QueueScene("CVReplay", "replay", 0);
    }

    std::unique_ptr<ZGEventSource> events =
        platform.CreateEventSource(*systems.game, *systems.screen);
    queue.push_back({kEventFrameTick, 0});
    systems.game->SetEventSource(events.get());
    ZGFrameLoop loop(*systems.game, *systems.timer, *events, queue, systems.soundManager.get());
    loop.Run();
    systems.game->SetEventSource(nullptr);
  }

  Trace("WinMain - Exited Game Loop");
  const bool repaintFaults = !systems.game->RepaintFaults().empty();
  for (const std::string& fault : systems.game->RepaintFaults())
    std::fprintf(stderr, "corvent: %s\n", fault.c_str() + (fault.rfind("*** ", 0) == 0 ? 4 : 0));
  systems.game->ShutDown();
  Trace("WinMain - Finished Cleanup");
  queue.clear();
  systems.Destroy();
  SetCurrentClock(previousClock);
  return repaintFaults ? 1 : 0;
}
