#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVNetGameLink.h"
#include "gameroom/LobbyGameProtocol.h"
#include "gameroom/LobbyProtocol.h"
#include "gameroom/PasswordHash.h"
#include "gameroom/PasswordWorkers.h"
#include "gameroom/RateLimiter.h"
#include "gameroom/RoomLimits.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyUi.h"
#include "gameroom/ZGLoginStore.h"
#include "gameroom/ZGNetGameView.h"
#include "gameroom/ZGRoomChat.h"
#include "gameroom/ZGRoomGames.h"
#include "gameroom/ZGRoomHosting.h"
#include "gameroom/ZGRoomPlayers.h"
#include "gameroom/ZGRoomSearch.h"
#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"
#include "net/PacketProcessorCallback.h"
#include "net/ZGIcmpPing.h"

class ZGClock;
class ZGConnectionManager;
class ZGSettingsManager;
class LobbyReader;
class CVGameplayNet;
struct CVGameSession;

// What the room engine works with. Everything not given gets a harmless default (a silent
// UI, no master-server report, no remembered logins, no room files).
struct ZGLobbyEnvironment {
  ZGConnectionManager* connections = nullptr;
  const ZGClock* clock = nullptr;  // the process-wide clock when null
  ZGLobbyUi* ui = nullptr;
  ZGSettingsManager* settings = nullptr;
  ZGMasterServerReport* master = nullptr;
  std::string roomFolder;  // the "GameRooms" folder
  std::string loginFile;   // remembered passwords (0600); empty: none are kept
  std::string statsFile;   // "LobbyStats.txt"
  ZGPasswordCost passwordCost = ZGPasswordCost::Interactive();
  std::string installationCode;  // this copy's code (15 characters)
  uint32_t broadcastIp = 0xFFFFFFFFu;
  uint32_t roomKey = 0x5EC0A11Du;  // the handshake mask too
  uint32_t loginDeadlineMs = 60000;
  // Ports above the room port tried when it is taken (a headless host wants none).
  int serverBindRetries = 20;
  int queueCapBytes = 256 * 1024;
  ZGRoomLimits limits;
  // Receives every log line ("<<<", ">>>", "***" and the printed lines); may be empty.
  std::function<void(const std::string&)> logSink;
  // Starts an ICMP echo of an address on a worker thread (IPv4, host order); empty: the
  // real ICMP socket.
  std::function<std::shared_ptr<ZGPingCell>(uint32_t ip)> startIcmpPing;
  // How long a chat room invitation or join request waits for the local player's answer
  // before it is answered "timed out" (3).
  float chatRoomAnswerTimeoutMs = 30000;
};

// The game room engine: builds and handles every room message in server mode (the
// authoritative room) or client mode (a copy of it), over the connection manager. The
// screens see it through its narrow faces, one a concern (ZGRoomView, ZGRoomPlayers,
// ZGRoomChat, ZGRoomGames, ZGRoomHosting, ZGRoomSearch).
class ZGLobbyCallback : public ZG2::PacketProcessorCallback,
                        public CVNetGameLink,
                        public ZGRoomSearch,
                        public ZGRoomView,
                        public ZGRoomPlayers,
                        public ZGRoomChat,
                        public ZGRoomGames,
                        public ZGRoomHosting {
 public:
  explicit ZGLobbyCallback(ZGConnectionManager* connections = nullptr);
  explicit ZGLobbyCallback(ZGLobbyEnvironment environment);
  ~ZGLobbyCallback() override;

  void OnConnected(int slot) override;
  void OnDisconnected(int slot, int reason) override;
  void ProcessPacket(int slot, const uint8_t* bytes, int length) override;
  void ProcessOutOfBand(const ZGNetAddress& from, const uint8_t* bytes, int length) override;
  void ConnectionTimeoutWarning(int slot) override;

  virtual void OnTimedStateExpired(ZGTimedState& state);
  virtual void SendRoomUpdateNumber(int connection);
  virtual void RequestRoomDetails();
  virtual void SendRoomDetails(int connection);
  // Advances timed states and pumps the connection manager; elapsed is the frame time in ms.
  virtual void Pulse(float elapsedMs);
  void OpenRoom(const ZGGuid& room, const std::string& name, const std::string& serverAddress,
                uint16_t port) override;
  void SetLocalPlayer(ZGLobbyPlayer* player) override;
  void UpdateMasterServer(bool active) override;
  bool ValidatePlayerName(const std::string& name, std::string& message) override;
  virtual void PingPlayer(ZGLobbyPlayer& player, bool preferLocalNetwork);
  // Measures a player's round trip with ICMP echo on a worker thread; the result lands in
  // the player's ping during a later Pulse. When the echo gets no answer (or the system
  // refuses unprivileged ICMP) the room's own PING/PONG measures it instead.
  virtual void IcmpPingPlayer(int32_t playerId);
  virtual void FindLocalPlayer(int32_t playerId, uint16_t port);
  virtual void ProbeForSafePort();
  // Starts the connection state on the open room (client mode): without a connection it
  // connects and logs in; connected without a logged-in player it logs in the way a new
  // connection would (the last login, the one remembered login, or asks for a player); a
  // player logged in or a login under way is left as it is.
  void StartConnection() override;
  // Connects to the open room again at once (client mode), as if it had just been opened.
  void RetryConnection() override;
  void SendLogin(const ZGGuid& room, const std::string& name, const std::string& password,
                 const std::string& installationCode, uint32_t version, bool newPlayer,
                 bool remember) override;
  virtual void SaveLogin(const ZGLobby& room, const ZGLobbyPlayer& player);
  std::vector<ZGRememberedLogin> ListLocalLogins(const ZGGuid& room) override;
  virtual void ForgetLogin(const ZGLobby& room, int32_t playerId);
  void Logout(bool stayConnected) override;
  virtual void HandleLogout(int connection, int32_t playerId, const std::string& name,
                            bool stayConnected);
  virtual void HandleLogin(int connection, const ZGGuid& room, uint32_t version,
                           const std::string& name, const std::string& password,
                           const std::string& installationCode, bool newPlayer);
  virtual void HandleLoginAnswer(uint32_t code, int32_t playerId, const std::string& text);
  std::unique_ptr<ZGLobbyPlayer> CreatePlayerRecord() override;
  void RemovePlayer(int32_t playerId, bool byPlayer) override;
  void RequestPlayerUpdate(int32_t playerId, int32_t updateCount) override;
  virtual void SendPlayerUpdate(int connection, int32_t playerId);
  virtual void SendPlayerUpdates(int connection, bool full);
  virtual void HandlePlayerUpdate(int32_t playerId, int32_t updateCount, uint16_t status);
  void SendPlayerEdit(ZGLobbyPlayer& player, const std::string& password,
                      const std::string& notes) override;
  void SendPlayerDelete(int32_t playerId) override;
  virtual void HandleFindPlayerResult(int32_t, uint16_t, int32_t) {}
  virtual void SendLocalPlayerDetails();
  virtual void SendPlayerDetails(int connection, int32_t playerId);

  // Chat.
  void SendChatMessage(int32_t recipientId, const std::string& text, uint8_t response) override;
  virtual void ForwardChatMessage(int connection, int32_t recipientId, int32_t senderId,
                                  const std::string& senderName, uint8_t response,
                                  const std::string& text);
  virtual void ShowChatMessage(uint8_t response, int32_t senderId, const std::string& senderName,
                               const std::string& text);
  void OpenChatRoom(const std::vector<int32_t>& invitees, const std::string& name) override;
  virtual void CreateChatRoom(int32_t ownerId, const std::vector<int32_t>& invitees,
                              const std::string& name);
  void InviteToChatRoom(int32_t playerId) override;
  void AnswerChatRoomInvite(int32_t inviterId, int32_t chatRoomId, uint32_t answer) override;
  virtual void AskToJoinChatRoom(int32_t chatRoomId);
  void AnswerChatRoomJoinRequest(int32_t askingId, int32_t chatRoomId, uint32_t answer) override;
  void SendChatRoomMessage(const std::string& text) override;
  void LeaveChatRoom() override;
  virtual void BootFromChatRoom(int32_t playerId);
  virtual void RequestChatRoomList();
  virtual void RequestChatRoomInfo(int32_t chatRoomId);

  virtual std::unique_ptr<ZGLobbyGame> CreateGameRecord();
  std::unique_ptr<ZGLobby> CreateRoomModel(const ZGGuid& room, const std::string& name) override;

  // News.
  void RequestNews() override;
  void PostNews(const std::string& recipientName, const std::string& subject,
                const std::string& body) override;
  virtual void AddNewsItem(const ZGLobbyNewsItem& item);

  // Broadcasts ROOM_QUERY to `port` (the search of the room finder).
  void SearchLocalNetwork(uint16_t port);
  // Sends ROOM_QUERY to one address (a broadcast address or a typed one), opening the client
  // socket first when none is open. False when nothing could be sent.
  bool SendRoomQuery(const ZGNetAddress& to) override;
  // Hears every ROOM_ANSWER carrying our room key (besides the UI); empty to stop.
  void SetRoomSearchListener(std::function<void(const ZGLobbyRoomEntry&)> listener) override {
    roomSearchListener_ = std::move(listener);
  }
  // Reports the open room to this master server from now on (null: no reports). The report
  // must outlive the engine or be taken back first: closing the room reports once more.
  void SetMasterServerReport(ZGMasterServerReport* master);
  uint32_t BroadcastIp() const { return env_.broadcastIp; }
  // The "GameRooms" folder the room files are kept in.
  const std::string& RoomFolder() const override { return env_.roomFolder; }
  uint16_t RoomPort() const override { return serverPort_; }
  uint32_t RoomKey() const { return env_.roomKey; }
  // Saves and closes the open room (the room file is written, the master server told).
  void CloseRoom() override;
  void DiscardRoom() override;
  // Drops the open room without saving it (its files stay as they are on disk).
  void AbandonRoom();
  // The answer to a yes/no box (the name offer, a chat room invitation or join request).
  void AnswerQuestion(ZGLobbyUi::Question question, bool yes) override;

  // ---- Hosted games (the lobby and create-game screens and the network game scene) ----
  // Hosts a game with these options (a game already hosted and not started is cancelled).
  ZGLobbyGame* HostGame(int32_t difficulty, bool randomBoards, int32_t timeLimit,
                        int32_t boardSetNumber) override;
  virtual void SendGameInfo(ZGLobbyGame& game);
  void RequestCancelGame() override;
  virtual void RequestGameList();
  virtual void RequestGameInfo(int32_t gameId);
  void SendJoinRequest(int32_t ownId, int32_t hostId, int32_t gameId) override;
  virtual void HandleJoinRequest(int32_t opponentId, int32_t hostId, int32_t gameId);
  // The host's answer to the join request being asked (activity state 6 only).
  void SendJoinAnswer(uint32_t answer) override;
  virtual void HandleJoinAnswer(uint32_t answer, int32_t opponentId, int32_t hostId,
                                int32_t gameId);
  virtual void InitGame(int32_t opponentId, int32_t hostId, int32_t gameId);
  virtual void FinishGame(int32_t playerId, int32_t gameId, int32_t reason);
  virtual void HandleFinishGame(int32_t playerId, int32_t gameId, int32_t reason);
  // The box telling that the opponent forfeited or dropped out closed: the game ends here.
  void ContinueAfterOpponentLeft();
  // Leaves the game without final scores (a cancelled start or a lost server).
  void LeaveGame();

  // CVNetGameLink: the running game's reports.
  void SendScoreUpdate(uint32_t score) override;
  void SendBoardState(int32_t boardNumber, const CVBoard& board) override;
  void SendBoardFinished(uint32_t newPosition) override;
  void SendBoardAck(uint32_t position) override;

  // Where a started game's options go (the play session and the board sets to pick from).
  void SetPlaySession(CVGameSession* session, CVBoardSetList* boardSets) {
    playSession_ = session;
    boardSets_ = boardSets;
  }
  // Switches scenes (class name, type name); the game's QueueScene.
  void SetSceneSwitcher(std::function<void(const std::string&, const std::string&)> switcher) {
    switchScene_ = std::move(switcher);
  }
  // The network game scene registers its screen and play engine while it exists.
  void SetNetGame(ZGNetGameView* view, CVGameplayNet* gameplay);
  ZGLobbyGame* CurrentGame() const override { return currentGame_; }
  int32_t OpponentId() const { return opponentId_; }
  const std::string& LocalPlayerName() const { return localName_; }
  const std::string& OpponentName() const { return opponentName_; }
  float& StartCountdown() { return startCountdown_; }
  uint32_t BoardOrderSeed() const { return boardOrderSeed_; }
  ZGLobbyGame* PendingHostedGame() const { return ownGame_.get(); }

  // Where the engine shows what it has to say: the lobby scene while it exists; null goes
  // back to the sink the environment gave.
  void SetUi(ZGLobbyUi* ui) override;
  // The sink reports go to: the screen's, or the one the environment gave.
  ZGLobbyUi* Ui() const override { return ui_ == &holding_ ? env_.ui : ui_; }
  // True while an ICMP ping of the player runs.
  bool IcmpPingPending(int32_t playerId) const { return icmpPings_.count(playerId) != 0; }

  void SetMode(Mode mode) override { mode_ = mode; }
  Mode GetMode() const override { return mode_; }
  void SetPorts(uint16_t clientPort, uint16_t lobbyPort);
  void SetClientPortOffset(int offset) { clientPortOffset_ = offset; }
  int GetClientPortOffset() const { return clientPortOffset_; }
  void SetStatistics(bool on) { statisticsOn_ = on; }
  void SetChatLog(bool on) { chatLog_ = on; }
  // The game's debug keys turn these on and off and say so in a status line.
  bool IsChatLogOn() const { return chatLog_; }
  bool IsStatisticsOn() const { return statisticsOn_; }
  void ShowStatus(const std::string& text) { Status(text); }

  ZGConnectionManager* GetConnections() const { return env_.connections; }
  // This copy's installation code (given new players it creates).
  const std::string& InstallationCode() const override { return env_.installationCode; }
  uint16_t GetClientPort() const { return clientPortBase_; }
  uint16_t GetLobbyPort() const { return serverPort_; }
  ZGLobby* Room() const override { return lobby_.get(); }
  ZGLobbyPlayer* LocalPlayer() const override { return localPlayer_; }
  const ZGTimedState& ConnectionState() const override { return connState_; }
  ZGTimedState& ActivityState() { return activity_; }
  const ZGTimedState& ActivityState() const override { return activity_; }
  const ZGTimedState& ChatRoomState() const override { return chatState_; }
  int ServerSlot() const { return serverSlot_; }
  bool IsServing() const;
  int SafePortState() const { return safePortState_; }
  uint32_t MessagesSent() const { return messagesSent_; }
  // Waits for the password work under way (tests step the room as if hashing were instant).
  void SettlePasswordWork();
  // The room's password workers (made when first needed).
  ZGPasswordWorkers& PasswordWorkers();

 protected:
  // Sending. Each refuses a message that overflowed its buffer. kLocalConnection delivers
  // straight to this copy's own client side.
  bool SendOrdered(int connection, const LobbyMessage& message);
  bool SendReliable(int connection, const LobbyMessage& message);
  bool SendUnreliable(int connection, const LobbyMessage& message);
  bool SendOutOfBand(const ZGNetAddress& to, const LobbyMessage& message);
  // A client's message to its server (in server mode: handled here as the local player's).
  bool SendToServer(const LobbyMessage& message, int channel);
  bool Send(int connection, int channel, const LobbyMessage& message);
  // PLAYER_DETAILS of the player as it would be with these notes (not Ok when they do not
  // fit), and the longest notes that fit.
  LobbyMessage PlayerDetailsMessage(const ZGLobbyPlayer& p, const std::string& notes) const;
  int MaxNotesFor(const ZGLobbyPlayer& p) const;
  // False (and logged) when the notes would make the player's details unsendable.
  bool NotesFit(const ZGLobbyPlayer& p, const std::string& notes);
  // Passes a player's message on to another: limited per sender, and a recipient's queue
  // takes what others send it only while it is less than half full.
  bool Relay(int from, int to, int channel, const LobbyMessage& message);
  // False (and the message is dropped) when the sender on `connection` has sent too many
  // messages for other players lately.
  bool RelayAllowed(int connection);
  // False when the message being relayed would fill too much of the recipient's queue.
  bool RelayFits(int to, int length);

  void DispatchServer(int connection, LobbyReader& in);
  void DispatchClient(LobbyReader& in);

  // Closes the open room, saving it first when asked.
  void EndRoom(bool save);

  void Log(const std::string& line);
  void LogF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Status(const std::string& text) { ui_->Status(text); }
  uint32_t NowMs() const;

  // The player logged in on `connection` (the local player for kLocalConnection).
  ZGLobbyPlayer* PlayerOn(int connection) const;
  // True when `claimedId` is the player bound to `connection`; logs the attempt otherwise.
  bool Bound(int connection, int32_t claimedId, const char* what);
  bool IsConnected(int connection) const;

 private:
  // Server side.
  void ServeLoginAnswer(int connection, uint32_t code, int32_t id, const std::string& text,
                        bool hasId, bool hasText);
  // A login (or password change) waiting for its password work.
  struct PendingPassword {
    enum Kind { kExisting, kNewTaken, kNewPlayer, kEdit };
    Kind kind = kExisting;
    int connection = 0;
    uint32_t epoch = 0;
    int32_t playerId = 0;
    std::string name;
    std::string code;  // normalised when valid
    bool codeValid = false;
    uint32_t version = 0;
    std::string notes;  // kEdit
  };
  bool LoginAllowed(const PendingPassword& login, const ZGLobbyPlayer* player);
  bool RefuseDeletedOrBanned(const PendingPassword& login, const ZGLobbyPlayer& player);
  void LoginFailed(const PendingPassword& login);
  bool StartPasswordWork(PendingPassword pending, ZGPasswordJob job);
  void CollectPasswordWork();
  void FinishPasswordWork(const PendingPassword& pending, const ZGPasswordResult& result);
  void ContinueNewPlayer(const PendingPassword& login, ZGLobbyPlayer* existing,
                         const std::string& password);
  void CreateNewPlayer(const PendingPassword& login, const std::string& hash);
  void LoginExisting(const PendingPassword& login, ZGLobbyPlayer& player, bool passwordOk);
  std::string AddressKey(int connection) const;
  void ServerPlayerDetails(int connection, LobbyReader& in);
  void ServerPlayerUpdateRequest(int connection, LobbyReader& in);
  void ServerPlayerEdit(int connection, LobbyReader& in);
  void ServerPlayerDelete(int connection, LobbyReader& in);
  void ServerAdministrator(int connection, LobbyReader& in);
  void ServerFindPlayer(int connection, LobbyReader& in);
  void ServerDisconnected(int connection, int reason);
  void LeaveAnyChatRoom(ZGLobbyPlayer& player);
  void WriteStatistics();
  void StartServing();
  void ServerPulse(float elapsedMs);
  void DropQueuedConnections();

  // Client side.
  void ClientPulse(float elapsedMs);
  void ClientConnected();
  void ClientDisconnected(int reason);
  void ClientAutoLogin();
  void ClientRoomUpdateNumber(LobbyReader& in);
  void ClientRoomDetails(LobbyReader& in);
  void ClientPlayerDetails(LobbyReader& in);
  void ClientPlayerUpdates(LobbyReader& in);
  void ClientAdminResult(uint32_t type, LobbyReader& in);
  void RequestUnknownGames();
  void OpenClientSocket();
  void ClearLocalSession();

  // Chat and news, both sides.
  void ServerChatMessage(int connection, LobbyReader& in);
  void ClientChatMessage(LobbyReader& in);
  void ServerOpenChatRoom(int connection, LobbyReader& in);
  void ServerChatRoomInvite(int connection, LobbyReader& in);
  void ClientChatRoomInvite(LobbyReader& in);
  void ServerChatRoomAnswer(int connection, LobbyReader& in, bool joinAnswer);
  void ClientChatRoomInviteAnswer(LobbyReader& in);
  void ClientChatRoomJoinAnswer(LobbyReader& in);
  void ClientChatRoomMember(LobbyReader& in);
  void ServerLeaveChatRoom(int connection, LobbyReader& in);
  void ServerChatRoomMessage(int connection, LobbyReader& in);
  void ClientChatRoomMessage(LobbyReader& in);
  void ServerChatRoomJoinRequest(int connection, LobbyReader& in);
  void ClientChatRoomJoinRequest(LobbyReader& in);
  void ServerChatRoomBoot(int connection, LobbyReader& in);
  void ClientChatRoomBoot(LobbyReader& in);
  void ServerChatRoomInfoRequest(int connection, LobbyReader& in);
  void ServerChatRoomListRequest(int connection);
  void ClientChatRoomInfo(LobbyReader& in);
  void AddChatRoomMember(ZGLobbyChatRoom& room, ZGLobbyPlayer& player);
  void RemoveChatRoomMember(ZGLobbyChatRoom& room, int32_t playerId);
  void SendChatAnswer(int connection, int32_t recipientId, uint8_t code);
  bool ActivityAllowsChat() const;
  void ServerNewsRequest(int connection, LobbyReader& in);
  void ServerPostNews(int connection, LobbyReader& in);
  void ClientNews(LobbyReader& in);
  void ClientNewsResult(LobbyReader& in);

  // Local network.
  void HandlePing(int connection, const ZGNetAddress* from, LobbyReader& in);
  void HandlePong(int connection, const ZGNetAddress* from, LobbyReader& in);
  void SafePortStep(float elapsedMs);
  void CollectIcmpPings();
  // Answers "timed out" for an invitation or join request nobody answered in time.
  void ChatRoomAnswerTimeouts(float elapsedMs);
  void SendProbes(int offset);

  // Hosted games, both sides.
  void DispatchGameServer(int connection, LobbyReader& in);
  void DispatchGameClient(LobbyReader& in);
  void ProcessInGame(int connection, const uint8_t* bytes, int length);
  void HandleInGame(LobbyReader& in);
  void ServerGameInfo(int connection, LobbyReader& in);
  void ClientGameInfo(LobbyReader& in);
  void ServerCancelGame(int connection, LobbyReader& in);
  void ServerJoinRequest(int connection, LobbyReader& in);
  void ForwardJoinAnswer(int connection, uint32_t answer, int32_t opponentId, int32_t hostId,
                         int32_t gameId);
  void ReplyToJoin(uint32_t answer, int32_t opponentId, int32_t hostId, int32_t gameId);
  void ServerGameInit(int connection, LobbyReader& in);
  void HandleStartGame(LobbyReader& in);
  void ServerEndGame(int connection, LobbyReader& in);
  void ServerFinishGame(ZGLobbyGame& game, ZGLobbyPlayer* player, int32_t reason);
  void ServerEndStats(int connection, LobbyReader& in);
  void JudgeGame(ZGLobbyGame& game);
  void HandleVerdict(LobbyReader& in);
  void GamePulse(float elapsedMs);
  void OnGameStateExpired(ZGTimedState& state);
  void EndLocalGame(int32_t gameId, bool sendStats);
  void SendGameInfoTo(int connection, const ZGLobbyGame& game);
  // Sends an in-game message toward `receiverId` (through the server, or straight to the
  // receiver's connection when this copy hosts the room).
  void SendInGame(int32_t receiverId, int channel, const LobbyMessage& message);
  void ShowGameBox(int32_t id, const std::string& text, bool yesNo, int32_t timeOutMs);
  void QueueScene(const std::string& className, const std::string& typeName);
  bool IsGamePlayer(const ZGLobbyGame& game, const ZGLobbyPlayer* player) const;

  ZGLobbyEnvironment env_;
  std::unique_ptr<ZGLobbyUi> ownUi_;
  ZGHoldingLobbyUi holding_;
  std::unique_ptr<ZGMasterServerReport> ownMaster_;
  ZGLobbyUi* ui_ = nullptr;
  ZGMasterServerReport* master_ = nullptr;
  std::function<void(const ZGLobbyRoomEntry&)> roomSearchListener_;
  ZGLoginStore logins_;

  Mode mode_ = kClient;
  uint16_t serverPort_ = lobby::kDefaultServerPort;
  uint16_t clientPortBase_ = lobby::kDefaultClientPortBase;
  int clientPortOffset_ = 0;
  int serverSlot_ = lobby::kNoConnection;
  ZGTimedState connState_;
  ZGTimedState activity_;
  ZGTimedState chatState_;

  ZGGuid instance_;
  int safePortState_ = 0;
  bool portAvailable_[100] = {};
  float probeWait_ = 0;
  std::map<int32_t, std::shared_ptr<ZGPingCell>> icmpPings_;
  float inviteWait_ = 0;
  float joinRequestWait_ = 0;

  float updateCountdown_ = 15000;
  float statsCountdown_ = 10000;
  bool statisticsOn_ = false;
  float masterCountdown_ = 0;
  bool masterPending_ = false;
  bool chatLog_ = false;
  uint32_t gamesStarted_ = 0;
  uint32_t gamesFinished_ = 0;
  uint32_t messagesSent_ = 0;

  std::unique_ptr<ZGLobby> lobby_;
  ZGLobbyPlayer* localPlayer_ = nullptr;
  ZGLobbyGame* currentGame_ = nullptr;
  ZGLobbyGame* joiningGame_ = nullptr;
  bool autoLogin_ = false;
  bool serverStarted_ = false;
  bool clientSocketTried_ = false;
  bool roomDetailsHeard_ = false;  // on this connection
  bool noAnswerTold_ = false;      // the UI heard that the open room does not answer

  // Safety limits.
  ZGFailureBackoff loginFailuresByAddress_{env_.limits.freeFailures, env_.limits.backoffFirstMs,
                                           env_.limits.backoffMaxMs};
  ZGFailureBackoff loginFailuresByName_{env_.limits.freeFailures, env_.limits.backoffFirstMs,
                                        env_.limits.backoffMaxMs};
  ZGRateLimiter loginsByConnection_{env_.limits.loginsPerConnection / 60.0,
                                    static_cast<double>(env_.limits.loginsPerConnection)};
  ZGRateLimiter loginsByAddress_{env_.limits.loginsPerAddress / 60.0,
                                 static_cast<double>(env_.limits.loginsPerAddress)};
  ZGRateLimiter newPlayersByAddress_{env_.limits.newPlayersPerHour / 3600.0,
                                     static_cast<double>(env_.limits.newPlayersPerHour)};
  ZGRateLimiter chatBySender_{env_.limits.chatPerSecond,
                              static_cast<double>(env_.limits.chatBurst)};
  std::unique_ptr<ZGPasswordWorkers> passwordWorkers_;
  std::map<uint64_t, PendingPassword> pendingPasswords_;
  std::set<int> passwordBusy_;  // connections with password work outstanding
  std::map<int, uint32_t> connectionEpoch_;
  int relayFrom_ = lobby::kNoConnection;  // the sender while Relay sends
  std::set<int32_t> relayThrottled_;      // players whose flood has been logged
  std::set<int> relayOverflowed_;  // senders whose overflow has been logged  // raised whenever a
                                   // slot changes hands
  uint64_t nextTicket_ = 1;
  ZGRateLimiter outOfBand_{5.0, 10.0};
  std::map<int, uint32_t> awaitingLogin_;
  std::set<int> toDrop_;
  std::string lastLoginPassword_;

  // Hosted games.
  std::unique_ptr<ZGLobbyGame> ownGame_;  // hosted, waiting for the server's game ID
  CVGameSession* playSession_ = nullptr;
  CVBoardSetList* boardSets_ = nullptr;
  std::function<void(const std::string&, const std::string&)> switchScene_;
  ZGNetGameView* netView_ = nullptr;
  CVGameplayNet* netGameplay_ = nullptr;
  int32_t opponentId_ = 0;
  std::string localName_;
  std::string opponentName_;
  float startCountdown_ = 0;
  uint32_t boardOrderSeed_ = 1;
  int32_t verdictHeardFor_ = -1;  // the game whose verdict came last
};
