/*
 * Puts the application's behaviour on top of SignalRConnection. Requests store their answer
 * callbacks in slots, then pass through the base class's IsAlive gate, which sends at once or
 * after the connection opens. Server answers come back through the overridden On... handlers,
 * which keep ActiveRoom_ up to date before they run the matching slot. Events, procedures and
 * broadcasts arrive through subscriptions made in Awake and go to the attached receivers.
 * Connection trouble is shown through ui_, and offline mode silences most of it.
 */
#include "network/ServerManager.h"

#include <exception>

#include "base/Log.h"
#include "network/DeviceManager.h"
#include "shell/localization/Tr.h"

namespace ludo::network {

using hub::ConnectionState;
using records::RoomInfo;

namespace {

constexpr std::string_view kName = "ServerManager";

// Unlike a one-shot callback, the slot stays filled afterwards, so a second server answer of the
// same kind runs the same callback again. An empty slot is skipped.
template <class Fn, class... Args>
void RunKept(const Fn& slot, Args&&... args) {
  if (!slot) return;
  // Running the slot directly would destroy the function while it executes if, say, a join
  // callback called JoinGame and so assigned OnJoinedRoom. The copy keeps it alive until it
  // returns.
  Fn fn = slot;  // the callback may replace its own slot
  fn(std::forward<Args>(args)...);
}

std::string OrEmpty(const records::Text& text) { return text.value_or(""); }

}  // namespace

// A null ui or player is replaced by a default object, so the methods below use ui_ and player_
// without checking them.
ServerManager::ServerManager(ConnectionServices services, std::shared_ptr<ConnectionUi> ui,
                             std::shared_ptr<StoredPlayer> player)
    : SignalRConnection(std::move(services)),
      ui_(ui ? std::move(ui) : std::make_shared<ConnectionUi>()),
      player_(player ? std::move(player) : std::make_shared<StoredPlayer>()) {
  SetInstance();
}

ServerManager::~ServerManager() = default;

void ServerManager::Awake() {
  // Read before the base call, because that call creates the hub. The base class calls Awake again
  // on each connect and send, and without this test every one of those calls would subscribe anew.
  const bool first = signalR() == nullptr;
  SignalRConnection::Awake();
  if (!first) return;
  internet_subscription_ = InternetStateChange.Subscribe([this](InternetState s) { OnInternetState(s); });
  event_subscription_ = Received.Subscribe([this](const records::BaseDataModel& m) { Route(m); });
  broadcast_subscription_ = BroadcastReceived.Subscribe([this](const records::BroadcastDataModel& m) {
    RunKept(_BrodcastResponse, m);
  });
}

// ---- connection ----------------------------------------------------------------------------

void ServerManager::Connect(Callback on_connected, FailureCallback on_failed) {
  // With no internet on_failed is not run: a dialog is shown instead, and its button calls this
  // method again. The callbacks are copied into the button's lambda so that they survive until it
  // is pressed, however many rounds that takes.
  log::Info("{}:::Connect::State::{}::::{}", kName, hub::ToString(ConnectionState()), ServerAddress());
  if (device().InternetReachable()) {
    ui_->ShowLoader(shell::Tr("connection.connecting"));
    SignalRConnection::Connect(std::move(on_connected), std::move(on_failed));
    return;
  }
  ui_->ShowInfoDialog(shell::Tr("connection.tips"), shell::Tr("connection.check_internet"),
                      shell::Tr("connection.reconnect"), "network_icon",
                      [this, on_connected, on_failed] { Connect(on_connected, on_failed); });
}

void ServerManager::Disconnect(Callback on_closed) {
  log::Info("{}::Raise a request for Disconnect to server", kName);
  SignalRConnection::Disconnect(std::move(on_closed));
}

// Goes straight to the base class without the IsAlive gate, so nothing here opens a closed
// connection first. The answer arrives in OnUserConnected or OnConnectUserFailed.
void ServerManager::ConnectUser(const records::Text& user_id, Callback on_connected, Callback on_refused) {
  OnUserConnect = std::move(on_connected);
  OnUserConnectToFailed = std::move(on_refused);
  records::Actor actor;
  actor.UserId = user_id;
  actor.IpAddress = DeviceManager::Instance ? DeviceManager::Instance->IpAddress() : records::Text{};
  actor.Lat = 0;
  actor.Long = 0;
  actor.DeviceId = device().Info().device_id;
  // The login identifier of the stored profile proves the user is this connection's own.
  const records::UserProfileModel stored = player_->Profile();
  // The stored identifier is attached only when the stored profile belongs to the user being
  // connected. With profile "7" stored and user "9" connecting, Guid stays unset.
  if (stored.UserId == user_id && stored.Guid && !stored.Guid->empty()) actor.Guid = stored.Guid;
  SignalRConnection::ConnectUser(actor);
}

// ---- sending -------------------------------------------------------------------------------

void ServerManager::RaiseEvent(const std::string& method, const records::Any& data, int action_code,
                               records::RequestType type) {
  // ActiveRoom_ is read when the lambda runs, not when the event is raised. An event that waits
  // for the connection therefore goes to the room that is active at that later moment.
  IsAlive([this, method, data, action_code, type] { SignalRConnection::RaiseEvent(ActiveRoom_, method, data, action_code, type); },
          [](const std::string&) { log::Warn("{}::Failed to connect server", kName); });
}

void ServerManager::RaiseEvent(const RoomInfo& room, const std::string& method, const records::Any& data,
                               records::RequestType type) {
  // Here the room is copied into the lambda, so a wait does not change the target. This form has
  // no action code of its own and sends 0.
  IsAlive([this, room, method, data, type] { SignalRConnection::RaiseEvent(room, method, data, 0, type); },
          [](const std::string&) { log::Warn("{}::Failed to connect server", kName); });
}

void ServerManager::PublicBrodcast(const std::string& method, const records::Any& data) {
  // As in the first RaiseEvent, the active room is looked up at the time of sending.
  IsAlive([this, method, data] { SignalRConnection::PublicBrodcast(ActiveRoom_, method, data); },
          [](const std::string&) { log::Warn("{}::Failed to connect server", kName); });
}

// ---- rooms ---------------------------------------------------------------------------------

records::StringMap ServerManager::PlayerProperties() {
  // This is a local copy, so blanking the fields below leaves the stored profile intact. It must
  // be done before WriteProperty turns the profile into text.
  records::UserProfileModel profile = player_->Profile();
  // Neither the PIN nor the login identifier travels to other players.
  profile.Pin = "";
  profile.Guid = "";
  records::StringMap properties;
  properties.Set("profile", records::WriteProperty(profile));
  properties.Set("HudData", records::WriteProperty(player_->Hud()));
  return properties;
}

// The whole table record travels as one written property, "TableInfo", beside the limits taken
// from it.
records::RoomOptions ServerManager::OptionsForTable(const records::TableInfoModel& table) {
  records::RoomOptions options;
  options.PlayerTtl = table.PlayerTTL;
  options.EmptyRoomTtl = table.RoomTTL;
  options.MaxPlayers = table.MaxPlayer;
  options.CustomRoomProperties = records::StringMap{{"TableInfo", records::WriteProperty(table)}};
  options.PlayerProperties = PlayerProperties();
  return options;
}

void ServerManager::JoinGame(const records::TableInfoModel& table, records::GameJoinMode mode,
                             RoomCallback on_joined, RoomCallback on_refused, bool is_public_room) {
  // The slots are filled before the gate, because on an open connection IsAlive sends immediately.
  // Both stay in place until another join or rejoin replaces them.
  OnJoinedRoom = std::move(on_joined);
  OnJoinedRoomFailed = std::move(on_refused);
  const std::string lobby = OrEmpty(table.LobbyName);
  const std::string room = OrEmpty(table.RoomName);
  // Options are built now and copied into the lambda, so a join that waits for the connection
  // sends the profile and HUD data as they were at this call.
  const records::RoomOptions options = OptionsForTable(table);
  const records::Text plugin = table.Plugin;
  IsAlive(
      [this, mode, lobby, room, plugin, options, is_public_room] {
        switch (mode) {
          case records::GameJoinMode::CreateAndJoin:
            return JoinOrCreateRoom(lobby, room, plugin, options, is_public_room);
          case records::GameJoinMode::RandomJoin:
            // A random join passes no room name, so the table's RoomName plays no part in it.
            return JoinRandomRoom(lobby, std::nullopt, plugin, options, is_public_room);
          case records::GameJoinMode::Join:
            return;  // joins by ids take the other form
        }
      },
      [](const std::string&) { log::Warn("{}::Failed to connect server", kName); });
}

void ServerManager::JoinGame(const records::Text& lobby_id, const records::Text& room_id,
                             const records::Text& lobby_name, const records::Text& room_name,
                             const records::Text& plugin_name, RoomCallback on_joined, RoomCallback on_refused) {
  OnJoinedRoom = std::move(on_joined);
  OnJoinedRoomFailed = std::move(on_refused);
  // With ids the room already exists, so no table limits are set here; only the player's own
  // properties are filled in.
  records::RoomOptions options;
  options.PlayerProperties = PlayerProperties();
  IsAlive([this, lobby_id, room_id, plugin_name, lobby_name, room_name,
           options] { JoinRoom(lobby_id, room_id, plugin_name, lobby_name, room_name, options); },
          [](const std::string&) { log::Warn("{}::Failed to connect server", kName); });
}

void ServerManager::ReJoinRoom(const RoomInfo& room, RoomCallback on_joined, RoomCallback on_refused) {
  OnJoinedRoom = std::move(on_joined);
  OnJoinedRoomFailed = std::move(on_refused);
  IsAlive(
      [this, room] {
        // The loader is shown inside the gate, so it appears when the request is about to go out
        // and not while the connection is still awaited.
        ui_->ShowLoader(shell::Tr("connection.synchronizing"));
        SignalRConnection::ReJoinRoom(room.LobbyId, room.RoomId);
      },
      [this](const std::string& error) {
        log::Warn("{}::ReJoinRoom failed: {}", kName, error);
        // The caller is told with an empty RoomInfo, since no server answer exists. The join and
        // leave requests just log in this case.
        RunKept(OnJoinedRoomFailed, RoomInfo{});
      });
}

void ServerManager::LeaveRoom(const records::Text& lobby_id, const records::Text& room_id, RoomCallback on_left) {
  log::Info("{}::Raise a Leave Request::::LobbyId:::{}:::RoomId:::{}", kName, OrEmpty(lobby_id), OrEmpty(room_id));
  OnLeaveRoomResponse = std::move(on_left);
  IsAlive([this, lobby_id, room_id] { SignalRConnection::LeaveRoom(lobby_id, room_id); },
          [](const std::string&) { log::Warn("{}::Failed to connect server", kName); });
}

void ServerManager::LeaveRoom(RoomCallback on_left) {
  // The ids are passed by reference but copied into the lambda of the other overload, so clearing
  // ActiveRoom_ while the request waits does not affect it.
  LeaveRoom(ActiveRoom_.LobbyId, ActiveRoom_.RoomId, std::move(on_left));
}

void ServerManager::SwitchRoom(const records::Text& lobby_id, const records::Text& room_id, RoomCallback on_switched) {
  log::Info("{}::Raise a SwitchRoom Request::::LobbyId:::{}:::RoomId:::{}", kName, OrEmpty(lobby_id), OrEmpty(room_id));
  OnSwitchRoomResponse = std::move(on_switched);
  IsAlive([this, lobby_id, room_id] { SignalRConnection::SwitchRoom(lobby_id, room_id); },
          [](const std::string&) { log::Warn("{}::Failed to connect server", kName); });
}

// Resets just the two ids. The other fields of ActiveRoom_ keep the values of the last room until
// the next join overwrites them.
void ServerManager::ClearActiveRoomIds() {
  ActiveRoom_.LobbyId.reset();
  ActiveRoom_.RoomId.reset();
}

void ServerManager::OnRoomJoined(const RoomInfo& info) {
  log::Info("{}::OnRoomJoined::::\n{}", kName, info);
  // Set before the callback runs, so that the callback can already raise events into the new room.
  ActiveRoom_ = info;
  RunKept(OnJoinedRoom, info);
}

void ServerManager::OnRoomJoinFailed(const RoomInfo& info) {
  ClearActiveRoomIds();
  log::Info("{}::OnRoomJoinFailed::::\n{}", kName, info);
  RunKept(OnJoinedRoomFailed, info);
}

void ServerManager::OnSwitchRoom(const RoomInfo& info) {
  // The ids of the old room go first. The new room becomes active when OnRoomJoined arrives, not
  // from the info given here.
  ClearActiveRoomIds();
  log::Info("{}::OnSwitchRoom::::\n{}", kName, info);
  RunKept(OnSwitchRoomResponse, info);
}

void ServerManager::OnLeaveRoom(const RoomInfo& info) {
  log::Info("{}::OnLeaveRoom::::\n{}", kName, info);
  // Cleared before the callback, which therefore sees no active room ids and can start another
  // join without this method wiping its result afterwards.
  ClearActiveRoomIds();
  RunKept(OnLeaveRoomResponse, info);
}

void ServerManager::OnUserConnected(const records::LobbyInfo& info) {
  RunKept(OnUserConnect);
  log::Info("{}::OnUserConnected:::::{}", kName, info);
}

void ServerManager::OnConnectUserFailed(const records::LobbyInfo& info) {
  RunKept(OnUserConnectToFailed);
  log::Info("{}::OnConnectUserFailed:::::{}", kName, info);
}

// ---- routing -------------------------------------------------------------------------------

void ServerManager::Route(const records::BaseDataModel& model) {
  // A receiver that fails ends the handling of this one message only.
  try {
    switch (model.Type) {
      case records::RequestType::EVENT:
        // An event without an attached receiver is dropped, as RunKept ignores an empty slot.
        return RunKept(_EventResponse, model);
      case records::RequestType::RPC:
        return RunKept(_RpcResponse, model);
    }
  } catch (const std::exception& e) {
    log::Error("Please check the error::{}", e.what());
  }
}

// ---- connection trouble --------------------------------------------------------------------

void ServerManager::OnInternetState(InternetState state) {
  // While the network is away the base class repeats this notice, so the loader and toast come
  // back each time. The return of the network needs no reaction here.
  if (state != InternetState::Disconnect || IsOfflineMode()) return;
  ui_->ShowLoader(shell::Tr("connection.connecting"));
  ui_->ShowToast(shell::Tr("connection.check_internet"));
}

void ServerManager::OnClosed() {
  log::Info("{}::OnDisconnected", kName);
  // Must come before the base handler, which marks the connection as disconnected. Tested first,
  // the flag lets the toast through for the first close and holds it back for further closes until
  // a connection succeeds.
  if (!IsDisconnected() && !IsOfflineMode()) ui_->ShowToast(shell::Tr("connection.disconnected"));
  SignalRConnection::OnClosed();
}

void ServerManager::OnStateChanged(hub::ConnectionState old_state, hub::ConnectionState new_state) {
  // The base handler goes first: it starts or stops the reconnect cycle. The loader then appears
  // for each state other than Connected, including the steps of a normal connect.
  SignalRConnection::OnStateChanged(old_state, new_state);
  log::Info("{}::State Changed {} -> {}", kName, hub::ToString(old_state), hub::ToString(new_state));
  if (new_state != ConnectionState::Connected && !IsOfflineMode())
    ui_->ShowLoader(shell::Tr("connection.connecting"));
}

void ServerManager::OnError(const std::string& error) {
  SignalRConnection::OnError(error);
  log::Warn("{}::OnError: {}", kName, error);
}

// Left empty on purpose of the override: the base version would log an error, and the loader is
// already handled by OnStateChanged.
void ServerManager::OnReconnecting() {}

void ServerManager::OnConnected() {
  log::Info("{}::OnConnected:::{}", kName, HubAddress());
  // The base handler runs the callback waiting in the gate, so the log line above precedes
  // whatever that callback sends.
  SignalRConnection::OnConnected();
}

void ServerManager::OnReconnected() {
  log::Info("{}::Reconnected:::{}", kName, HubAddress());
  // Releases a waiting send and then announces the reconnection to listeners.
  SignalRConnection::OnReconnected();
}

}  // namespace ludo::network
