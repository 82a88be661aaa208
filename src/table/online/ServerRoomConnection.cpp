/*
 * Passes a table's room calls on to a connection manager held by reference, handing the callbacks
 * over with std::move and keeping no state here. State changes take another path: they come from
 * an event shared by SignalR connections, so the listener is wrapped in a filter that lets through
 * only this manager's changes.
 */
#include "table/online/ServerRoomConnection.h"

namespace ludo::table::online {

void ServerRoomConnection::RaiseEvent(const std::string& method, const records::Any& data) {
  // Callers choose only the name and the payload; the 0 and the EVENT type are fixed here.
  manager_.RaiseEvent(method, data, 0, records::RequestType::EVENT);
}

void ServerRoomConnection::PublicBrodcast(const std::string& method, const records::Any& data) {
  manager_.PublicBrodcast(method, data);
}

void ServerRoomConnection::JoinGame(const records::TableInfoModel& table, records::GameJoinMode mode,
                                    RoomCallback on_joined, RoomCallback on_refused, bool is_public_room) {
  manager_.JoinGame(table, mode, std::move(on_joined), std::move(on_refused), is_public_room);
}

void ServerRoomConnection::JoinGame(const records::TableInfoModel& table, RoomCallback on_joined,
                                    RoomCallback on_refused) {
  // This overload unpacks the table into five fields and passes neither a join mode nor a public
  // flag. A field added to the record does not reach the manager this way until it is listed here.
  manager_.JoinGame(table.LobbyId, table.RoomId, table.LobbyName, table.RoomName, table.Plugin, std::move(on_joined),
                    std::move(on_refused));
}

void ServerRoomConnection::ReJoinRoom(const records::RoomInfo& room, RoomCallback on_joined, RoomCallback on_refused) {
  manager_.ReJoinRoom(room, std::move(on_joined), std::move(on_refused));
}

void ServerRoomConnection::LeaveRoom(RoomCallback on_left) { manager_.LeaveRoom(std::move(on_left)); }

void ServerRoomConnection::Connect(Callback on_connected, FailureCallback on_failed) {
  manager_.Connect(std::move(on_connected), std::move(on_failed));
}

void ServerRoomConnection::Disconnect(Callback on_closed) { manager_.Disconnect(std::move(on_closed)); }

void ServerRoomConnection::ConnectUser(const std::string& user_id, Callback on_connected, Callback on_refused) {
  manager_.ConnectUser(records::Text(user_id), std::move(on_connected), std::move(on_refused));
}

engine::Subscription ServerRoomConnection::OnStateChanged(StateListener listener) {
  // The lambda captures the manager's address and not `this`, so it does not depend on this
  // wrapper's lifetime, but the manager must outlive the subscription.
  network::SignalRConnection* mine = &manager_;
  return network::SignalRConnection::ConnectionStateChanged.Subscribe(
      [mine, listener = std::move(listener)](network::SignalRConnection& from, ConnectionState old_state,
                                             ConnectionState new_state) {
        // The event is static, so changes of other connections arrive here too; comparing
        // addresses drops them.
        if (&from == mine) listener(old_state, new_state);
      });
}

}  // namespace ludo::table::online
