#pragma once
// What the table's online flow needs of the connection manager: sending into the joined room,
// the receivers of its events and broadcasts, joining, re-entering and leaving rooms, and the
// connection itself for a reconnection. The game wires the real connection manager
// (`ServerRoomConnection`); tests script their own.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "network/hub/ConnectionState.h"
#include "records/HubRecords.h"
#include "records/TableRecords.h"

namespace ludo::table::online {

using network::hub::ConnectionState;

class RoomConnection {
 public:
  using Callback = std::function<void()>;
  using FailureCallback = std::function<void(const std::string&)>;
  using RoomCallback = std::function<void(const records::RoomInfo&)>;
  using EventReceiver = std::function<void(const records::BaseDataModel&)>;
  using BroadcastReceiver = std::function<void(const records::BroadcastDataModel&)>;
  using StateListener = std::function<void(ConnectionState old_state, ConnectionState new_state)>;

  virtual ~RoomConnection() = default;

  virtual ConnectionState State() const = 0;

  // An in-game event (code as decimal text) into the joined room, once the connection is alive.
  virtual void RaiseEvent(const std::string& method, const records::Any& data) = 0;
  virtual void PublicBrodcast(const std::string& method, const records::Any& data) = 0;

  // One receiver of each kind; a new one replaces the old.
  virtual void AttachEvent(EventReceiver receiver) = 0;
  virtual void AttachPublicBrodcast(BroadcastReceiver receiver) = 0;
  virtual void DetachEvent() = 0;
  virtual void DetachPublicBrodcast() = 0;

  // Joining by table (matchmaking or a new private room) or by the ids of a chosen room.
  virtual void JoinGame(const records::TableInfoModel& table, records::GameJoinMode mode, RoomCallback on_joined,
                        RoomCallback on_refused, bool is_public_room) = 0;
  virtual void JoinGame(const records::TableInfoModel& table, RoomCallback on_joined, RoomCallback on_refused) = 0;
  virtual void ReJoinRoom(const records::RoomInfo& room, RoomCallback on_joined, RoomCallback on_refused) = 0;
  virtual void LeaveRoom(RoomCallback on_left) = 0;

  // The connection itself, for a return after it was lost.
  virtual void Connect(Callback on_connected, FailureCallback on_failed) = 0;
  virtual void Disconnect(Callback on_closed) = 0;
  virtual void ConnectUser(const std::string& user_id, Callback on_connected, Callback on_refused) = 0;
  // Every change of the connection's state, for as long as the subscription is kept.
  [[nodiscard]] virtual engine::Subscription OnStateChanged(StateListener listener) = 0;
};

}  // namespace ludo::table::online
