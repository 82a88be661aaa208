/*
 * Adapts the network layer's ServerManager to the RoomConnection interface, so table code can talk
 * to a room without naming the manager. Short calls are forwarded inline and the others in the
 * source file.
 */
#pragma once
// The table's room connection through the game's connection manager.
#include "network/ServerManager.h"
#include "table/online/RoomConnection.h"

namespace ludo::table::online {

class ServerRoomConnection : public RoomConnection {
 public:
  // The manager is borrowed, not owned, and must outlive this object and the state subscriptions
  // made through it.
  explicit ServerRoomConnection(network::ServerManager& manager) : manager_(manager) {}

  ConnectionState State() const override { return manager_.ConnectionState(); }
  void RaiseEvent(const std::string& method, const records::Any& data) override;
  void PublicBrodcast(const std::string& method, const records::Any& data) override;
  // The receiver goes straight to the manager and is not kept here. This class declares no
  // destructor that detaches it, so call DetachEvent before whatever the receiver captures goes
  // away.
  void AttachEvent(EventReceiver receiver) override { manager_.AttachEvent(std::move(receiver)); }
  void AttachPublicBrodcast(BroadcastReceiver receiver) override {
    manager_.AttachPublicBrodcast(std::move(receiver));
  }
  void DetachEvent() override { manager_.DetachEvent(); }
  void DetachPublicBrodcast() override { manager_.DetachPublicBrodcast(); }
  void JoinGame(const records::TableInfoModel& table, records::GameJoinMode mode, RoomCallback on_joined,
                RoomCallback on_refused, bool is_public_room) override;
  void JoinGame(const records::TableInfoModel& table, RoomCallback on_joined, RoomCallback on_refused) override;
  void ReJoinRoom(const records::RoomInfo& room, RoomCallback on_joined, RoomCallback on_refused) override;
  void LeaveRoom(RoomCallback on_left) override;
  void Connect(Callback on_connected, FailureCallback on_failed) override;
  void Disconnect(Callback on_closed) override;
  void ConnectUser(const std::string& user_id, Callback on_connected, Callback on_refused) override;
  engine::Subscription OnStateChanged(StateListener listener) override;

 private:
  // Being a reference, it cannot be pointed at another manager later.
  network::ServerManager& manager_;
};

}  // namespace ludo::table::online
