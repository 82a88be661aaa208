/*
 * Keeps one hub connection and everything that passes over it. Connect and IsAlive store a pair of
 * callbacks that the hub's notifications later run once, so a send can wait for the connection to
 * open. Outgoing requests are built by the room functions and encrypted in Send; incoming calls
 * are decrypted, parsed and handed to events or virtual handlers by OnServerCall. Update polls for
 * internet and publishes changes, while a timer started on closing reopens the connection. Offline
 * mode switches both off.
 */
#include "network/SignalRConnection.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "envelope/Envelope.h"
#include "network/RoomProtocol.h"

namespace ludo::network {

using hub::ConnectionState;

namespace {

// Runs a pending one-shot callback after clearing its slot, so the callback may set a new one.
template <class Fn, class... Args>
void RunOnce(Fn& slot, Args&&... args) {
  if (!slot) return;
  Fn fn = std::move(slot);
  // A moved-from std::function has unspecified content, so the slot is emptied explicitly. Doing
  // it before the call keeps whatever the callback itself stores there.
  slot = nullptr;
  fn(std::forward<Args>(args)...);
}

// With these values the loss of internet is announced at 0.5, then at 5.5, 10.5 and so on, until
// the network returns.
constexpr double kInternetFirstTick = 0.5;
constexpr double kInternetEvery = 5;
// After a close the first attempt comes at 1, with further ones at 6, 11 and so on if the state
// has not changed by then.
constexpr double kReconnectFirst = 1;
constexpr double kReconnectEvery = 5;

}  // namespace

// Only prepares the two timers; the hub itself is created later by Awake.
SignalRConnection::SignalRConnection(ConnectionServices services)
    : services_(std::move(services)), internet_watch_(services_.timers), reconnect_cycle_(services_.timers) {}

SignalRConnection::~SignalRConnection() {
  // The timer callbacks and the hub notifications capture this. They are taken away first, so that
  // closing the hub during destruction cannot call back into an object that is half gone.
  internet_watch_.Stop();
  reconnect_cycle_.Stop();
  if (signalR_) signalR_->Notifications() = hub::HubNotifications{};
}

// Trimmed on each read, so an address of nothing but spaces counts as empty in the checks of
// Connect and IsAlive.
std::string SignalRConnection::ServerAddress() const { return strings::Trim(serverAddress); }

// The hub takes its url once, when Awake creates it, so the address has to be set before that.
void SignalRConnection::SetServerAddress(std::string address) {
  serverAddress = std::move(address);
  log::Info("ServerAddress::::{}", serverAddress);
}

// With IsAllowHttp set, the stored address must not carry a scheme, since one is put in front.
// Otherwise the address is used with whatever scheme it has.
std::string SignalRConnection::HubAddress() const {
  // Joined with two slashes, as the server has always been addressed; it collapses them.
  return (IsAllowHttp ? "http://" : "") + ServerAddress() + "//signalr";
}

// Reports Initial before the hub exists, so callers can ask for the state without testing
// signalR_. Disconnect relies on this to return before it would touch a null hub.
ConnectionState SignalRConnection::ConnectionState() const {
  return signalR_ ? signalR_->State() : ConnectionState::Initial;
}

// Creates and wires the hub without starting it. Connect, IsAlive and Send all call this, so
// repeated calls must do nothing.
void SignalRConnection::Awake() {
  if (signalR_) return;
  hub::HubOptions options;
  options.url = HubAddress();
  options.hubs = {std::string(kEventHub)};
  signalR_ = std::make_unique<hub::HubConnection>(std::move(options), services_.http, services_.transports,
                                                  services_.timers);
  hub::HubNotifications& n = signalR_->Notifications();
  // The notifications lead to virtual methods, so a derived class such as ServerManager reacts
  // first and decides when the base handler runs.
  n.connected = [this] { OnConnected(); };
  n.closed = [this] { OnClosed(); };
  n.error = [this](const std::string& error) { OnError(error); };
  n.reconnecting = [this] { OnReconnecting(); };
  n.reconnected = [this] { OnReconnected(); };
  n.state_changed = [this](hub::ConnectionState old_state, hub::ConnectionState new_state) { OnStateChanged(old_state, new_state); };
  // Needs signalR_ to exist already, and runs before any start so that no early server call finds
  // its handler missing.
  RegisterServerMethods();
}

void SignalRConnection::SetIsOfflineMode(bool offline) {
  // The flag is set before disconnecting: OnStateChanged then ignores the resulting Closed state
  // and does not start the reconnect cycle. Switching back to online only clears the flag and
  // opens nothing.
  _IsOfflineMode = offline;
  if (!offline) return;
  // Offline play neither watches nor reopens the connection.
  reconnect_cycle_.Stop();
  Disconnect([] {});
}

// Meant to be called regularly. It acts on changes only: IsDisconnectToInternet remembers the last
// result, so the timer is not restarted on each call while the network is away.
void SignalRConnection::Update() {
  if (_IsOfflineMode) return;
  const bool reachable = services_.device.InternetReachable();
  if (!reachable && !IsDisconnectToInternet) {
    IsDisconnectToInternet = true;
    internet_watch_.Start(kInternetFirstTick, kInternetEvery,
                          [] { InternetStateChange.Invoke(InternetState::Disconnect); });
  } else if (reachable && IsDisconnectToInternet) {
    // An outage that ends before the first tick, say after 0.3, stops the timer in time. Listeners
    // then get Connect without a preceding Disconnect.
    IsDisconnectToInternet = false;
    internet_watch_.Stop();
    InternetStateChange.Invoke(InternetState::Connect);
  }
}

void SignalRConnection::Connect(Callback on_connected, FailureCallback on_failed) {
  _OnConnected = std::move(on_connected);
  _OnFailedToConnect = std::move(on_failed);
  if (ServerAddress().empty()) {
    // Dropped without being run, and before the failure callback, so that a new Connect made from
    // that callback keeps its own pair.
    _OnConnected = nullptr;
    RunOnce(_OnFailedToConnect, std::string(NetworkConstent::ERROR_SERVER_ADDRESS_NOT_FOUND));
    return;
  }
  Awake();
  // While an attempt is already under way, this call just puts its callbacks in place of the
  // waiting ones and OnConnected runs them.
  if (ConnectionState() != ConnectionState::Connected) {
    signalR_->Start();  // ignored unless Initial or Closed
  } else {
    // Already open, so on_connected runs before Connect returns. The failure slot is cleared
    // first; clearing it afterwards could wipe one that the callback has just stored.
    _OnFailedToConnect = nullptr;
    RunOnce(_OnConnected);
  }
}

// The gate for sends. On an open connection the callback runs at once; otherwise it waits in its
// slot until OnConnected or OnReconnected. There is a single pair of slots, so a new call takes
// the place of one still waiting.
void SignalRConnection::IsAlive(Callback on_connected, FailureCallback on_failed) {
  _OnConnected = std::move(on_connected);
  _OnFailedToConnect = std::move(on_failed);
  switch (ConnectionState()) {
    case ConnectionState::Connected:
      _OnFailedToConnect = nullptr;
      RunOnce(_OnConnected);
      return;
    case ConnectionState::Closed:
      // Moving the slots into the parameters empties them; Connect stores the callbacks again
      // itself.
      return Connect(std::move(_OnConnected), std::move(_OnFailedToConnect));
    default:
      // Connect is used here because it already reports an empty address through the failure
      // callback.
      if (ServerAddress().empty()) return Connect(std::move(_OnConnected), std::move(_OnFailedToConnect));
      Awake();
      signalR_->Reconnect();
      return;
  }
}

void SignalRConnection::Disconnect(Callback on_closed) {
  // Stored before Stop is called, so the callback is in place whenever OnClosed arrives.
  _OnDisconnected = std::move(on_closed);
  const auto state = ConnectionState();
  // A connection that never opened is as closed as one that did.
  if (state == ConnectionState::Closed || state == ConnectionState::Initial) {
    RunOnce(_OnDisconnected);
    return;
  }
  signalR_->Stop();
}

void SignalRConnection::ClearBuffer() {
  if (signalR_) signalR_->ClearBuffer();
}

void SignalRConnection::OnConnected() {
  isDisconnected = false;
  // The failure callback is discarded first, since the success callback may call IsAlive or
  // Connect and store a new pair.
  _OnFailedToConnect = nullptr;
  RunOnce(_OnConnected);
}

void SignalRConnection::OnClosed() {
  // Stays set until OnConnected or OnReconnected clears it.
  isDisconnected = true;
  RunOnce(_OnDisconnected);
}

void SignalRConnection::OnError(const std::string& error) {
  // This callback is not one-shot: it stays in place and runs for each error.
  if (_OnErrorOccured) _OnErrorOccured(error);
}

void SignalRConnection::OnReconnecting() { log::Error("SignalRConnection::OnReconnecting is not implemented"); }

// Reached in two ways: from the hub's own notification, and as the callback ReconnectTick gives to
// Connect. In the second case OnConnected has already emptied the slot, so just the announcement
// is left to do.
void SignalRConnection::OnReconnected() {
  isDisconnected = false;
  // A send that waited in the gate goes out now that the connection is back.
  _OnFailedToConnect = nullptr;
  RunOnce(_OnConnected);
  ReconnectedToServer.Invoke();
}

void SignalRConnection::OnStateChanged(hub::ConnectionState old_state, hub::ConnectionState new_state) {
  if (_IsOfflineMode) return;
  ConnectionStateChanged.Invoke(*this, old_state, new_state);
  // A close starts the cycle whoever asked for it; offline mode is what keeps the connection
  // closed. Leaving Closed stops the timer, so an attempt under way is not disturbed, and falling
  // back to Closed starts it afresh.
  if (new_state == ConnectionState::Closed) {
    reconnect_cycle_.Start(kReconnectFirst, kReconnectEvery, [this] { ReconnectTick(); });
  } else {
    reconnect_cycle_.Stop();
  }
}

void SignalRConnection::ReconnectTick() {
  // Without internet the attempt is skipped but the timer goes on, so a later tick tries again
  // once Update has seen the network return.
  if (IsDisconnectToInternet || _IsOfflineMode) return;
  log::Info("###############################OnCloseReconnect");
  _OnConnected = nullptr;
  _OnFailedToConnect = nullptr;
  // In the Closed state Disconnect runs its callback at once, which leads straight to Connect. For
  // other states the connection is stopped first and reopened from OnClosed.
  Disconnect([this] { Connect([this] { OnReconnected(); }, [](const std::string&) {}); });
}

// The two user handlers do nothing by default, while the room handlers below log an error to
// reveal a derived class that forgot to override them. ServerManager overrides all six.
void SignalRConnection::OnUserConnected(const records::LobbyInfo&) {}
void SignalRConnection::OnConnectUserFailed(const records::LobbyInfo&) {}
void SignalRConnection::OnRoomJoined(const records::RoomInfo&) {
  log::Error("SignalRConnection::OnRoomJoined is not implemented");
}
void SignalRConnection::OnRoomJoinFailed(const records::RoomInfo&) {
  log::Error("SignalRConnection::OnRoomJoinFailed is not implemented");
}
void SignalRConnection::OnSwitchRoom(const records::RoomInfo&) {
  log::Error("SignalRConnection::OnSwitchRoom is not implemented");
}
void SignalRConnection::OnLeaveRoom(const records::RoomInfo&) {
  log::Error("SignalRConnection::OnLeaveRoom is not implemented");
}

// ---- room protocol -------------------------------------------------------------------------

void SignalRConnection::Send(std::string_view hub_method, std::string_view log_prefix, const std::string& plain) {
  // An empty prefix turns this log line off, as RaiseEvent does for its events.
  if (!log_prefix.empty()) log::Debug("{}{}", log_prefix, records::MaskSecrets(plain));
  auto sealed = envelope::ToEncrypt(plain, services_.key);
  // Nothing is returned to the caller: a message that cannot be encrypted is logged and dropped.
  if (!sealed) {
    log::Error("{}: could not seal the message: {}", hub_method, sealed.error().message);
    return;
  }
  Awake();
  // The encrypted text travels as the single element of the argument array, the same shape
  // OnServerCall expects from the server. The method name is copied into the callback, because the
  // view may not last until the result comes.
  signalR_->Invoke(kEventHub, hub_method, nlohmann::json::array({std::move(*sealed)}),
                   [method = std::string(hub_method)](Result<nlohmann::json> result) {
                     if (!result) log::Warn("{} was not delivered: {}", method, result.error().message);
                   });
}

void SignalRConnection::RaiseEvent(const records::RoomInfo& room, const std::string& method,
                                   const records::Any& data, int action_code, records::RequestType type) {
  Send(NetworkConstent::OnRequestEvent, "", room::RaiseEventContent(room, method, data, action_code, type));
}

void SignalRConnection::PublicBrodcast(const records::RoomInfo& room, const std::string& method,
                                       const records::Any& data) {
  Send(NetworkConstent::PublicBroadcast, "PublicBrodcast:::\n", room::BroadcastContent(room, method, data));
}

void SignalRConnection::ConnectUser(const records::Actor& actor) {
  Send(NetworkConstent::ConnectUser, "ConnectUser:::\n", room::ConnectUserContent(actor));
}

// The three join forms and SwitchRoom call the same hub method, so the server must tell them apart
// by the content built for each.
void SignalRConnection::JoinOrCreateRoom(const records::Text& lobby_name, const records::Text& room_name,
                                         const records::Text& plugin_name, const records::RoomOptions& options,
                                         bool is_public_room) {
  Send(NetworkConstent::JoinRoom, "JoinOrCreateRoom:::\n",
       room::MatchContent(room::JoinMethod::JoinOrCreate, lobby_name, room_name, plugin_name, options, is_public_room));
}

void SignalRConnection::JoinRandomRoom(const records::Text& lobby_name, const records::Text& room_name,
                                       const records::Text& plugin_name, const records::RoomOptions& options,
                                       bool is_public_room) {
  Send(NetworkConstent::JoinRoom, "JoinRandomRoom:::\n",
       room::MatchContent(room::JoinMethod::Random, lobby_name, room_name, plugin_name, options, is_public_room));
}

// The ids come before the plugin and the names here, and all five are of the same type, so a
// swapped argument would still compile.
void SignalRConnection::JoinRoom(const records::Text& lobby_id, const records::Text& room_id,
                                 const records::Text& plugin_name, const records::Text& lobby_name,
                                 const records::Text& room_name, const records::RoomOptions& options) {
  Send(NetworkConstent::JoinRoom, "JoinRoom:::\n",
       room::JoinByIdsContent(lobby_id, room_id, plugin_name, lobby_name, room_name, options));
}

void SignalRConnection::ReJoinRoom(const records::Text& lobby_id, const records::Text& room_id) {
  Send(NetworkConstent::RejoinRoom, "ReJoinRoom:::\n", room::RejoinContent(lobby_id, room_id));
}

void SignalRConnection::SwitchRoom(const records::Text& lobby_id, const records::Text& room_id) {
  // A switch goes out through the JoinRoom hub method, whereas rejoin and leave have methods of
  // their own.
  Send(NetworkConstent::JoinRoom, "SwitchRoom:::\n", room::SwitchContent(lobby_id, room_id));
}

void SignalRConnection::LeaveRoom(const records::Text& lobby_id, const records::Text& room_id) {
  Send(NetworkConstent::LeaveRoom, "LeaveRoom:::\n", room::LeaveContent(lobby_id, room_id));
}

// Registers a handler that checks, decrypts and parses a server call before deliver sees it. The
// method name is captured as a view, so it must refer to text that lives as long as the handler,
// as a constant does.
template <class Record>
void SignalRConnection::OnServerCall(std::string_view method, std::function<void(const Record&)> deliver) {
  signalR_->On(kEventHub, method, [this, method, deliver = std::move(deliver)](const nlohmann::json& args) {
    // A message that does not open or read ends here; the connection and later messages carry on.
    if (!args.is_array() || args.empty() || !args[0].is_string()) {
      // Arguments such as [] or [5] end here; elements after the first are ignored.
      log::Warn("{}: dropped a message without a text argument", method);
      return;
    }
    auto plain = envelope::ToDecrypt(args[0].get<std::string>(), services_.key);
    if (!plain) {
      log::Warn("{}: dropped a message that does not open: {}", method, plain.error().message);
      return;
    }
    // Leave answers are the only incoming content written to the debug log, with secrets masked.
    if (method == ServerMethods::OnLeaveRoom) log::Debug("OnLeaveRoom:::\n{}", records::MaskSecrets(*plain));
    auto record = records::ReadMessage<Record>(*plain);
    if (!record) {
      log::Warn("{}: dropped a message that does not read: {}", method, record.error().message);
      return;
    }
    deliver(*record);
  });
}

void SignalRConnection::RegisterServerMethods() {
  using records::BaseDataModel, records::BroadcastDataModel, records::LobbyInfo, records::RoomInfo;
  // Received fires before EventResponse, so ServerManager's routing sees a message ahead of the
  // listeners on EventResponse. Broadcasts below keep the same order.
  OnServerCall<BaseDataModel>(ServerMethods::EventResponse, [this](const BaseDataModel& m) {
    Received.Invoke(m);
    EventResponse.Invoke(m);
  });
  OnServerCall<BroadcastDataModel>(ServerMethods::OnPublicBroadcast, [this](const BroadcastDataModel& m) {
    BroadcastReceived.Invoke(m);
    BrodcastResponse.Invoke(m);
  });
  // These go through virtual methods rather than events, so the derived class handles them
  // directly.
  OnServerCall<LobbyInfo>(ServerMethods::OnConnectUser, [this](const LobbyInfo& m) { OnUserConnected(m); });
  OnServerCall<LobbyInfo>(ServerMethods::OnConnectUserFailed, [this](const LobbyInfo& m) { OnConnectUserFailed(m); });
  OnServerCall<RoomInfo>(ServerMethods::OnRoomJoined, [this](const RoomInfo& m) { OnRoomJoined(m); });
  OnServerCall<RoomInfo>(ServerMethods::OnRoomJoinFailed, [this](const RoomInfo& m) { OnRoomJoinFailed(m); });
  OnServerCall<RoomInfo>(ServerMethods::OnSwitchRoom, [this](const RoomInfo& m) { OnSwitchRoom(m); });
  OnServerCall<RoomInfo>(ServerMethods::OnLeaveRoom, [this](const RoomInfo& m) { OnLeaveRoom(m); });
}

}  // namespace ludo::network
