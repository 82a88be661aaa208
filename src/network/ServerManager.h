/*
 * Declares the layer the application talks to, above the hub protocol of SignalRConnection.
 * Callers attach receivers, connect, and then make requests whose answers come back through
 * callbacks kept in private slots. There is one slot per kind of answer, so a new request of that
 * kind takes over the slot of the previous one. The overloads here take callbacks or default to
 * the active room, and the using lines keep the plain base versions visible, which the same names
 * would otherwise hide.
 */
#pragma once
// The application's connection manager: the user-facing reactions to connection trouble, the
// identity sent when connecting a user, rooms from a chosen table, the active room, and the
// three receivers through which procedures, in-game events and broadcasts are delivered.
#include <functional>
#include <memory>

#include "engine/Instance.h"
#include "network/ConnectionUi.h"
#include "network/SignalRConnection.h"

namespace ludo::network {

class ServerManager : public SignalRConnection, public engine::SingleInstance<ServerManager> {
 public:
  using RoomCallback = std::function<void(const records::RoomInfo&)>;
  using ModelReceiver = std::function<void(const records::BaseDataModel&)>;
  using BroadcastReceiver = std::function<void(const records::BroadcastDataModel&)>;

  // Both ui and player may be null; default objects then take their place.
  ServerManager(ConnectionServices services, std::shared_ptr<ConnectionUi> ui = nullptr,
                std::shared_ptr<StoredPlayer> player = nullptr);
  ~ServerManager() override;

  // Can be called repeatedly; the subscriptions are made only on the call that creates the hub.
  void Awake() override;
  // The device services: its id goes with the login and the push token.
  using SignalRConnection::device;

  // Connection.
  void Connect(Callback on_connected, FailureCallback on_failed);
  void Disconnect(Callback on_closed) override;
  void ClearCashe() { ClearBuffer(); }
  using SignalRConnection::ConnectUser;
  // Attaches the stored login identifier only if user_id matches the stored profile.
  void ConnectUser(const records::Text& user_id, Callback on_connected, Callback on_refused);

  // Sending, through the alive gate.
  using SignalRConnection::RaiseEvent;
  // Targets the room that is active when the message is sent, which can be later than this call.
  void RaiseEvent(const std::string& method, const records::Any& data, int action_code, records::RequestType type);
  void RaiseEvent(const records::RoomInfo& room, const std::string& method, const records::Any& data,
                  records::RequestType type);
  using SignalRConnection::PublicBrodcast;
  void PublicBrodcast(const std::string& method, const records::Any& data);

  // Receivers: one of each kind.
  void AttachRpc(ModelReceiver receiver) { _RpcResponse = std::move(receiver); }
  // Replaces the receiver attached before; passing an empty function has the effect of detaching.
  void AttachEvent(ModelReceiver receiver) { _EventResponse = std::move(receiver); }
  void AttachPublicBrodcast(BroadcastReceiver receiver) { _BrodcastResponse = std::move(receiver); }
  void DetachRpc() { _RpcResponse = nullptr; }
  // Drops the broadcast receiver as well, so code that still wants broadcasts must attach it
  // again.
  void DetachEvent() {
    _EventResponse = nullptr;
    _BrodcastResponse = nullptr;
  }
  void DetachPublicBrodcast() { _BrodcastResponse = nullptr; }

  // Rooms.
  void JoinGame(const records::TableInfoModel& table, records::GameJoinMode mode, RoomCallback on_joined,
                RoomCallback on_refused, bool is_public_room);
  // Joins a room that is already known by its ids. Unlike the table form it sends player
  // properties but no table limits.
  void JoinGame(const records::Text& lobby_id, const records::Text& room_id, const records::Text& lobby_name,
                const records::Text& room_name, const records::Text& plugin_name, RoomCallback on_joined,
                RoomCallback on_refused);
  using SignalRConnection::ReJoinRoom;
  void ReJoinRoom(const records::RoomInfo& room, RoomCallback on_joined, RoomCallback on_refused);
  using SignalRConnection::LeaveRoom;
  void LeaveRoom(const records::Text& lobby_id, const records::Text& room_id, RoomCallback on_left);
  // Leaves the active room, using its ids as they are at this call.
  void LeaveRoom(RoomCallback on_left);
  using SignalRConnection::SwitchRoom;
  void SwitchRoom(const records::Text& lobby_id, const records::Text& room_id, RoomCallback on_switched);

  // Returns a reference to live state: its ids become empty after a leave, a switch or a failed
  // join. Copy it if the values are needed beyond that.
  const records::RoomInfo& ActiveRoom() const { return ActiveRoom_; }

  // The room options sent with a join: the table, the stored profile without its PIN, the HUD data.
  records::RoomOptions OptionsForTable(const records::TableInfoModel& table);

 protected:
  void OnConnected() override;
  void OnClosed() override;
  void OnError(const std::string& error) override;
  void OnReconnecting() override;
  void OnReconnected() override;
  void OnStateChanged(hub::ConnectionState old_state, hub::ConnectionState new_state) override;
  void OnUserConnected(const records::LobbyInfo& info) override;
  void OnConnectUserFailed(const records::LobbyInfo& info) override;
  void OnRoomJoined(const records::RoomInfo& info) override;
  void OnRoomJoinFailed(const records::RoomInfo& info) override;
  void OnSwitchRoom(const records::RoomInfo& info) override;
  void OnLeaveRoom(const records::RoomInfo& info) override;

 private:
  // Hands a message to the event or procedure receiver by its Type and stops a std::exception
  // thrown there from going further.
  void Route(const records::BaseDataModel& model);
  void OnInternetState(InternetState state);
  records::StringMap PlayerProperties();
  void ClearActiveRoomIds();

  // Never null after construction.
  std::shared_ptr<ConnectionUi> ui_;
  std::shared_ptr<StoredPlayer> player_;
  // The callback slots are kept after they run, and the next request replaces them.
  Callback OnUserConnect;
  Callback OnUserConnectToFailed;
  ModelReceiver _RpcResponse;
  ModelReceiver _EventResponse;
  BroadcastReceiver _BrodcastResponse;
  RoomCallback OnJoinedRoom;
  RoomCallback OnJoinedRoomFailed;
  // Set as a whole by a successful join; afterwards only its two ids are reset.
  records::RoomInfo ActiveRoom_;
  RoomCallback OnLeaveRoomResponse;
  RoomCallback OnSwitchRoomResponse;
  // Their handlers capture this. Declared last, the subscriptions are destroyed before the slots
  // and services those handlers use.
  engine::Subscription internet_subscription_;
  engine::Subscription event_subscription_;
  engine::Subscription broadcast_subscription_;
};

}  // namespace ludo::network
