#pragma once
// The game's one connection to its server: builds the hub address, opens, checks, closes and
// reopens the hub connection, watches internet reachability, speaks the room protocol inside the
// encrypted envelope, and turns hub notifications into overridable operations and class-level
// events. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "envelope/Key.h"
#include "network/MainThread.h"
#include "network/NetworkConstent.h"
#include "network/hub/HubConnection.h"
#include "platform/Device.h"
#include "records/Records.h"

namespace ludo::network {

enum class InternetState { Connect = 0, Disconnect = 1 };

// What a connection is built on; the program wires real ones, tests scripted ones.
struct ConnectionServices {
  http::HttpClient& http;
  hub::TransportFactory transports;
  Timers& timers;
  platform::Device& device;
  envelope::Key key;  // the shared envelope key from the configuration
};

class SignalRConnection {
 public:
  using Callback = std::function<void()>;
  using FailureCallback = std::function<void(const std::string&)>;

  explicit SignalRConnection(ConnectionServices services);
  virtual ~SignalRConnection();
  SignalRConnection(const SignalRConnection&) = delete;
  SignalRConnection& operator=(const SignalRConnection&) = delete;

  // Class-level events; listeners add and remove themselves.
  inline static engine::Event<const records::BaseDataModel&> EventResponse;
  inline static engine::Event<const records::BroadcastDataModel&> BrodcastResponse;
  inline static engine::Event<InternetState> InternetStateChange;
  inline static engine::Event<> ReconnectedToServer;
  inline static engine::Event<SignalRConnection&, hub::ConnectionState, hub::ConnectionState> ConnectionStateChanged;

  // The same server messages for this connection alone, for programs that hold several
  // connections (bots, tests); the connection manager listens here.
  engine::Event<const records::BaseDataModel&> Received;
  engine::Event<const records::BroadcastDataModel&> BroadcastReceived;

  // Configuration, set before activation.
  std::string ServerAddress() const;  // trimmed
  void SetServerAddress(std::string address);
  void SetIsAllowHttp(bool allow) { IsAllowHttp = allow; }
  std::string HubAddress() const;

  bool IsOfflineMode() const { return _IsOfflineMode; }
  void SetIsOfflineMode(bool offline);
  hub::ConnectionState ConnectionState() const;
  bool IsDisconnected() const { return isDisconnected; }
  bool IsDisconnectedToInternet() const { return IsDisconnectToInternet; }

  // Activation hook: creates and configures the hub connection (once). Deactivation is the destructor.
  virtual void Awake();
  // Once per frame: the internet watch.
  void Update();

  void Connect(Callback on_connected, FailureCallback on_failed);
  // The gate in front of every send.
  void IsAlive(Callback on_connected, FailureCallback on_failed);
  virtual void Disconnect(Callback on_closed);
  virtual void ClearBuffer();

  // Client → server calls of the room protocol (fire and forget; replies arrive as server calls).
  virtual void RaiseEvent(const records::RoomInfo& room, const std::string& method, const records::Any& data,
                          int action_code, records::RequestType type);
  void PublicBrodcast(const records::RoomInfo& room, const std::string& method, const records::Any& data);
  void ConnectUser(const records::Actor& actor);
  void JoinOrCreateRoom(const records::Text& lobby_name, const records::Text& room_name,
                        const records::Text& plugin_name, const records::RoomOptions& options, bool is_public_room);
  void JoinRandomRoom(const records::Text& lobby_name, const records::Text& room_name,
                      const records::Text& plugin_name, const records::RoomOptions& options, bool is_public_room);
  void JoinRoom(const records::Text& lobby_id, const records::Text& room_id, const records::Text& plugin_name,
                const records::Text& lobby_name, const records::Text& room_name, const records::RoomOptions& options);
  void ReJoinRoom(const records::Text& lobby_id, const records::Text& room_id);
  void SwitchRoom(const records::Text& lobby_id, const records::Text& room_id);
  void LeaveRoom(const records::Text& lobby_id, const records::Text& room_id);

  hub::HubConnection* signalR() { return signalR_.get(); }

 protected:
  // Hub notifications, forwarded to these in the order the hub reports them.
  virtual void OnConnected();
  virtual void OnClosed();
  virtual void OnError(const std::string& error);
  virtual void OnReconnecting();
  virtual void OnReconnected();
  virtual void OnStateChanged(hub::ConnectionState old_state, hub::ConnectionState new_state);
  // Room replies.
  virtual void OnUserConnected(const records::LobbyInfo& info);
  virtual void OnConnectUserFailed(const records::LobbyInfo& info);
  virtual void OnRoomJoined(const records::RoomInfo& info);
  virtual void OnRoomJoinFailed(const records::RoomInfo& info);
  virtual void OnSwitchRoom(const records::RoomInfo& info);
  virtual void OnLeaveRoom(const records::RoomInfo& info);

  platform::Device& device() { return services_.device; }
  Timers& timers() { return services_.timers; }

 private:
  void RegisterServerMethods();
  void Send(std::string_view hub_method, std::string_view log_prefix, const std::string& plain);
  template <class Record>
  void OnServerCall(std::string_view method, std::function<void(const Record&)> deliver);
  void ReconnectTick();

  ConnectionServices services_;
  std::string serverAddress;
  bool IsAllowHttp = false;
  std::unique_ptr<hub::HubConnection> signalR_;
  bool _IsOfflineMode = false;
  bool IsDisconnectToInternet = false;
  Callback _OnConnected;
  FailureCallback _OnFailedToConnect;
  FailureCallback _OnErrorOccured;  // no caller sets it; kept for the notification's slot
  Callback _OnDisconnected;
  bool isDisconnected = false;
  RepeatingTimer internet_watch_;
  RepeatingTimer reconnect_cycle_;
};

}  // namespace ludo::network
