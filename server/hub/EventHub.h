#pragma once
// The game's hub "Event": connecting a user, the room requests, broadcasts, raised events and
// remote procedures, all inside the envelope. A connection speaks for a user once a login or a
// registration on it succeeded (`Bind`); "ConnectUser" is accepted for that user, or on a new
// connection for a user whose current session id (`Actor.Guid`) it carries. Room traffic is
// accepted only from a connected member of that room, whatever ids a request names.
//
// An envelope that does not open and one that opens to something unreadable are treated alike:
// silence (the call's plain result only), one rate-limited log line, and a strike; the third
// strike ends the connection. Nothing a sender sees tells a padding failure from a parse failure,
// so a tampered envelope teaches an attacker nothing. Room calls that need a user are refused
// before their envelope is opened; "OnRequestEvent" is opened (the account procedures work before
// a login) and the procedure registry refuses what needs a user.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "envelope/Key.h"
#include "records/HubRecords.h"
#include "server/rooms/RoomCodeGuard.h"
#include "server/hub/BroadcastGuard.h"
#include "server/rooms/Rooms.h"
#include "server/services/Procedure.h"
#include "server/signalr/ConnectionSlot.h"
#include "server/signalr/Hub.h"
#include "server/util/LogLimiter.h"

namespace ludo::server {

// How the hub reaches its connections with a server->client call (method, one encrypted
// argument): by connection id for a reply, and through the slots resolved when the players took
// their seats for a room's fan-out, where the call is written once for all of them.
class HubOutlet {
 public:
  virtual ~HubOutlet() = default;
  virtual void Send(const std::string& connection_id, const std::string& method, const std::string& argument) = 0;
  virtual ConnectionSlot SlotOf(const std::string& connection_id) = 0;
  virtual void SendToSlots(std::span<const ConnectionSlot> slots, const std::string& method, const std::string& argument) = 0;
};

class EventHub : public Hub, public SessionLinks {
 public:
  EventHub(envelope::Key key, Rooms& rooms, HubOutlet& outlet, std::function<RoomClock::time_point()> now);

  // Called after a user is bound to a connection (the server records it in storage).
  std::function<void(const records::Actor&)> on_user_connected;
  // Called after "OnConnectUser" went to a connection, once for each user the connection speaks
  // for: after a login and on a new connection, not again when a client repeats "ConnectUser".
  std::function<void(const std::string& connection_id, const std::string& user_id)> on_connection_user;
  // Runs a remote procedure ("OnRequestEvent" of type RPC); the answer is sealed into the call's
  // "EventResponse". Unset: every procedure is unknown.
  std::function<void(ProcedureCall, AnswerFn)> procedures;
  // Decides a "ConnectUser" for a user the connection does not speak for yet: whether the actor's
  // Guid is that user's current session. Unset: refused.
  std::function<void(const records::Actor&, std::function<void(bool)>)> check_session;
  // Joins of private tables by their code go through it (unset: unguarded, as in tests of rooms).
  RoomCodeGuard* room_codes = nullptr;
  // Asks for a connection to be ended (after too many unreadable envelopes). The hub reads
  // nothing more from it meanwhile; OnDisconnected follows when it is gone.
  std::function<void(const std::string& connection_id)> close_connection;

  static constexpr int kMaxUnreadable = 3;  // unreadable envelopes a connection may send

  std::string_view Name() const override { return "Event"; }
  HubCallResult Invoke(const std::string& connection_id, std::string_view method, const nlohmann::json& args) override;
  void OnDisconnected(const std::string& connection_id, bool stop_called) override;

  // Seat and room expiry; call about once a second.
  void Tick();

  // Wake-ups the room plug-ins asked for: the earliest, and running every one that is due.
  // `on_wake_scheduled` is told of a new earliest one, so the loop can set its timer.
  std::optional<RoomClock::time_point> NextWake() const;
  void FireWakeUps();
  // Wakes one room's plug-in now (a match resumed after a restart starts its timers again).
  void Wake(const std::string& lobby_id, const std::string& room_id);
  std::function<void(RoomClock::time_point)> on_wake_scheduled;

  // The user bound to a connection, or "".
  std::string UserOf(const std::string& connection_id) const;

  void Bind(const std::string& connection_id, const std::string& user_id) override;
  void LogOut(const std::string& user_id, const std::string& message) override;
  // An answer no request asked for ("banner_list"), sealed as an "EventResponse" of type RPC.
  void Push(const std::string& connection_id, const std::string& method, ProcedureAnswer answer);

 private:
  class Context;

  // Each handler returns false when the text is not a readable request of its kind; it has then
  // answered nothing and changed nothing.
  bool ConnectUser(const std::string& connection_id, const std::string& plain);
  bool JoinRoom(const std::string& connection_id, const std::string& user, const std::string& plain);
  bool ReJoinRoom(const std::string& connection_id, const std::string& user, const std::string& plain);
  bool LeaveRoom(const std::string& connection_id, const std::string& user, const std::string& plain);
  bool PublicBroadcast(const std::string& user, const std::string& plain);
  bool OnRequestEvent(const std::string& connection_id, const std::string& user, const std::string& plain);
  void Connected(const std::string& connection_id, const records::Actor& actor);
  // Binds without starting afresh: the connection keeps the user it announced.
  void BindConnection(const std::string& connection_id, const std::string& user_id);
  void AnswerProcedure(const std::string& connection_id, const records::BaseDataModel& request, ProcedureAnswer answer);

  // The one treatment of every envelope that does not open or does not read.
  void Unreadable(const std::string& connection_id, const std::string& method);
  void LogBadInput(std::string_view what);

  void Reply(const std::string& connection_id, const std::string& method, const std::string& plain);
  void SendToUser(const std::string& user, const std::string& method, const std::string& plain);
  // The same message to several players of a room, sealed and framed once.
  void SendToSeats(Room& room, const std::vector<std::string>& users, const std::string& method, const std::string& plain);
  void RoomReply(const std::string& connection_id, const std::string& method, const std::string& message,
                 const Room* room);
  // The seat just taken (or taken again) gets the connection that took it.
  void Seated(Room& room, const std::string& user, const std::string& connection_id);
  void Announce(Room& room, const std::string& user, bool rejoined);

  using RoomKey = std::pair<std::string, std::string>;  // lobby id, room id
  void ScheduleWake(const Room& room, std::optional<RoomClock::time_point> at);

  envelope::Key key_;
  Rooms& rooms_;
  HubOutlet& outlet_;
  std::function<RoomClock::time_point()> now_;
  // Looked up on every call: hashed, not ordered.
  std::unordered_map<std::string, std::string> user_of_connection_;
  std::map<std::string, std::string> connection_of_user_;
  std::map<std::string, std::set<std::string>> live_of_user_;  // every open connection that spoke for the user
  std::map<std::string, std::string> live_user_of_;              // and the other way round
  std::unordered_set<std::string> open_;                       // connections that called and have not ended
  std::map<std::string, std::string> announced_;  // the user on_connection_user last ran for, by connection
  std::map<std::string, int> unreadable_;  // strikes by connection
  std::unordered_set<std::string> closing_;  // connections asked to close
  std::vector<ConnectionSlot> fan_out_;      // reused by every broadcast
  std::set<std::pair<RoomClock::time_point, RoomKey>> wakes_;  // earliest first
  std::map<RoomKey, RoomClock::time_point> wake_of_room_;
  LogLimiter bad_input_log_{std::chrono::minutes(1), 10};
  BroadcastGuard broadcast_guard_;  // what a room broadcast may carry, and how often
};

}  // namespace ludo::server
