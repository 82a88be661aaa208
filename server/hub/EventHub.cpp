/*
 * Carries the players' hub calls into the rooms and the rooms' events back out to the connections.
 * Invoke matches the method name, opens the envelope and hands the plain text to one handler,
 * which works on the rooms, answers the caller and reaches a room's plug-in through a Context made
 * for that call. What goes out is sealed again before it reaches the outlet. The handlers share
 * the maps between connections and users, which BindConnection fills and LogOut and OnDisconnected
 * clear. Nothing here takes a lock, so calls and callbacks must not run at the same time.
 */
#include "server/hub/EventHub.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "envelope/Envelope.h"
#include "server/hub/HubMessages.h"

namespace ludo::server {
namespace {

constexpr std::size_t kMaxUserId = 128;

// The length is counted in bytes, not characters. Bytes from 0x80 up pass, so an id may hold UTF-8
// text.
bool ValidUserId(const std::string& id) {
  if (id.empty() || id.size() > kMaxUserId) return false;
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

// The face of a room that its plug-in sees.
class EventHub::Context : public RoomContext {
 public:
  // Holds plain references and lives on the stack for one plug-in call, so a plug-in must not keep
  // it; Later gives the way back in after the call.
  Context(EventHub& hub, Room& room) : hub_(hub), room_(room) {}
  const std::string& room_id() const override { return room_.id; }
  const std::string& lobby_id() const override { return room_.lobby_id; }
  const std::string& lobby_name() const override { return room_.lobby_name; }
  const std::string& room_name() const override { return room_.name; }
  bool is_public() const override { return room_.is_public; }
  const records::RoomOptions& options() const override { return room_.options; }
  std::vector<std::string> ConnectedPlayers() const override { return room_.ConnectedPlayers(); }
  void SendEvent(const std::string& user_id, const std::string& method, const nlohmann::json& data, bool status,
                 const std::string& message) override {
    hub_.SendToUser(user_id, "EventResponse", Event(method, data, status, message));
  }
  void SendEventToEach(const std::vector<std::string>& user_ids, const std::string& method,
                       const nlohmann::json& data) override {
    // SendToSeats seals the event once for all the listed players, where a loop over SendEvent
    // would seal it for each one.
    if (!user_ids.empty()) hub_.SendToSeats(room_, user_ids, "EventResponse", Event(method, data, true, {}));
  }
  TimePoint Now() const override { return hub_.now_(); }
  void WakeAt(std::optional<TimePoint> at) override { hub_.ScheduleWake(room_, at); }
  void AddBotSeat(const std::string& bot_id) override { hub_.rooms_.AddBotSeat(room_, bot_id, hub_.now_()); }
  void RemoveSeat(const std::string& user_id) override { hub_.rooms_.RemoveSeat(room_, user_id, hub_.now_()); }
  // The returned function keeps copies of the ids, not the room, because the room may be gone when
  // it runs; then the work is skipped without notice. The hub is held by pointer and has to
  // outlive the function.
  Reentry Later() override {
    return [hub = &hub_, lobby = room_.lobby_id, room = room_.id](const std::function<void(RoomContext&)>& work) {
      Room* found = hub->rooms_.Find(lobby, room);
      if (!found || !found->plugin) return;
      Context context(*hub, *found);
      work(context);
    };
  }

 private:
  std::string Event(const std::string& method, const nlohmann::json& data, bool status, const std::string& message) const {
    records::BaseDataModel out;
    out.Type = records::RequestType::EVENT;
    out.RoomId = room_.id;
    out.LobbyId = room_.lobby_id;
    out.Method = method;
    out.Message = OrNull(message);
    out.Data = FromPluginData(data);
    out.Status = status;
    return records::WriteMessage(out);
  }

  EventHub& hub_;
  Room& room_;
};

// A room has at most one wake-up, and a new time replaces the old one; no time cancels it.
// `wakes_` is ordered by time and `wake_of_room_` finds a room's entry in it, so the two must
// change together, or a stale entry would still fire.
void EventHub::ScheduleWake(const Room& room, std::optional<RoomClock::time_point> at) {
  const RoomKey key{room.lobby_id, room.id};
  if (auto it = wake_of_room_.find(key); it != wake_of_room_.end()) {
    wakes_.erase({it->second, key});
    wake_of_room_.erase(it);
  }
  if (!at) return;
  // Compared before the insert, since afterwards the new entry could be the first one itself. With
  // another room waiting for 10 s, a wake-up at 12 s does not call the hook and one at 8 s does.
  const bool earliest = wakes_.empty() || *at < wakes_.begin()->first;
  wakes_.insert({*at, key});
  wake_of_room_[key] = *at;
  if (earliest && on_wake_scheduled) on_wake_scheduled(*at);
}

std::optional<RoomClock::time_point> EventHub::NextWake() const {
  if (wakes_.empty()) return std::nullopt;
  return wakes_.begin()->first;
}

void EventHub::FireWakeUps() {
  const auto now = now_();
  std::vector<RoomKey> due;
  // The due entries leave both tables before a plug-in runs. A wake-up set from OnWake therefore
  // waits for the next call, even if its time has already come, and a plug-in that keeps asking
  // for "now" cannot hold this loop.
  while (!wakes_.empty() && wakes_.begin()->first <= now) {
    due.push_back(wakes_.begin()->second);
    wake_of_room_.erase(wakes_.begin()->second);
    wakes_.erase(wakes_.begin());
  }
  // A plug-in may schedule its next wake-up (or remove rooms) while it is woken.
  for (const auto& [lobby, room_id] : due) {
    Room* room = rooms_.Find(lobby, room_id);
    if (!room || !room->plugin) continue;
    Context context(*this, *room);
    room->plugin->OnWake(context);
  }
}

// Wakes one room at once and leaves its scheduled wake-up in place.
void EventHub::Wake(const std::string& lobby_id, const std::string& room_id) {
  Room* room = rooms_.Find(lobby_id, room_id);
  if (!room || !room->plugin) return;
  Context context(*this, *room);
  room->plugin->OnWake(context);
}

EventHub::EventHub(envelope::Key key, Rooms& rooms, HubOutlet& outlet, std::function<RoomClock::time_point()> now)
    : key_(std::move(key)), rooms_(rooms), outlet_(outlet), now_(std::move(now)) {}

// An empty string stands for a connection that speaks for no user, and the callers test for it.
std::string EventHub::UserOf(const std::string& connection_id) const {
  auto it = user_of_connection_.find(connection_id);
  return it == user_of_connection_.end() ? std::string() : it->second;
}

// An unknown method or a wrong number of arguments gives {false, {}}, and an argument that is not
// a string gives an error text. From there on the result is the default one, and refusals reach
// the client as hub messages, if at all.
HubCallResult EventHub::Invoke(const std::string& connection_id, std::string_view method, const nlohmann::json& args) {
  static const char* const kMethods[] = {"ConnectUser", "JoinRoom", "ReJoinRoom", "LeaveRoom", "PublicBroadcast",
                                         "OnRequestEvent"};
  std::string name;
  // `name` takes the spelling of the table, so the comparisons below can be exact whatever case
  // the client used.
  for (const char* known : kMethods)
    if (strings::EqualsIgnoreCase(method, known)) name = known;
  if (name.empty() || args.size() != 1) return {false, {}};
  // Tested before the insert into `open_`, so calls still arriving on a connection being closed
  // are not handled.
  if (closing_.count(connection_id)) return {};
  if (!args[0].is_string()) return {true, "The argument must be an envelope text."};
  // Entered before the envelope is opened, because BindConnection, Push and the late answers pass
  // over a connection that is not in this set.
  open_.insert(connection_id);

  const std::string user = UserOf(connection_id);
  // OnRequestEvent may come without a user since its procedure calls do not need one; its room
  // branch checks for an empty user itself.
  if (name != "ConnectUser" && name != "OnRequestEvent" && user.empty()) {
    // Refused before the envelope is opened, so the answer says nothing about what it holds.
    LogBadInput("a call from a connection with no user");
    if (name == "JoinRoom" || name == "ReJoinRoom") RoomReply(connection_id, "OnRoomJoinFailed", "Connect the user first.", nullptr);
    return {};
  }
  auto plain = envelope::ToDecrypt(args[0].get<std::string>(), key_);
  const std::string text = plain ? std::move(*plain) : std::string();
  bool readable = plain.ok();
  if (readable) {
    // A handler returns false only when the text does not read. A request that reads but is
    // refused returns true and does not count towards the limit in Unreadable.
    if (name == "ConnectUser") readable = ConnectUser(connection_id, text);
    else if (name == "JoinRoom") readable = JoinRoom(connection_id, user, text);
    else if (name == "ReJoinRoom") readable = ReJoinRoom(connection_id, user, text);
    else if (name == "LeaveRoom") readable = LeaveRoom(connection_id, user, text);
    else if (name == "PublicBroadcast") readable = PublicBroadcast(user, text);
    else readable = OnRequestEvent(connection_id, user, text);
  }
  if (!readable) Unreadable(connection_id, name);
  return {};
}

void EventHub::Unreadable(const std::string& connection_id, const std::string& method) {
  LogBadInput("a " + method + " call whose envelope does not open or read");
  // The count belongs to the connection and good calls do not reset it; it goes when the
  // connection ends.
  if (++unreadable_[connection_id] < kMaxUnreadable) return;
  const std::string id = connection_id;  // closing may end the connection that owns the caller's text
  // Marked before the callback runs: if that ends the connection at once, OnDisconnected finds the
  // mark and clears it. Set afterwards, the mark would stay behind.
  closing_.insert(id);
  LogBadInput("a connection after " + std::to_string(kMaxUnreadable) + " unreadable envelopes (closed)");
  if (close_connection) close_connection(id);
}

void EventHub::LogBadInput(std::string_view what) {
  std::size_t held_back = 0;
  // The number of lines held back goes on the next line that is let through.
  if (bad_input_log_.Allow(held_back, now_())) log::Warn("hub: dropped {}{}", what, LogLimiter::Note(held_back));
}

// Seals the text for one connection. If sealing fails the client gets nothing, and the log is the
// only trace.
void EventHub::Reply(const std::string& connection_id, const std::string& method, const std::string& plain) {
  auto cipher = envelope::ToEncrypt(plain, key_);
  if (!cipher) {
    log::Error("hub: cannot seal a {} reply: {}", method, cipher.error().message);
    return;
  }
  outlet_.Send(connection_id, method, *cipher);
}

// Reaches only the connection that now speaks for the user; with none, the message is dropped.
void EventHub::SendToUser(const std::string& user, const std::string& method, const std::string& plain) {
  auto it = connection_of_user_.find(user);
  if (it != connection_of_user_.end()) Reply(it->second, method, plain);
}

void EventHub::SendToSeats(Room& room, const std::vector<std::string>& users, const std::string& method,
                           const std::string& plain) {
  auto cipher = envelope::ToEncrypt(plain, key_);
  if (!cipher) {
    log::Error("hub: cannot seal a {} message: {}", method, cipher.error().message);
    return;
  }
  // One hub message for all of them, through the slots their seats follow (a player the room
  // has no seat for is found by the connection that speaks for it).
  fan_out_.clear();
  for (const auto& user : users) {
    const Seat* seat = room.FindSeat(user);
    ConnectionSlot slot = seat ? seat->slot : ConnectionSlot{};
    if (!slot.valid())
      if (auto it = connection_of_user_.find(user); it != connection_of_user_.end()) slot = outlet_.SlotOf(it->second);
    if (slot.valid()) fan_out_.push_back(slot);
  }
  outlet_.SendToSlots(fan_out_, method, *cipher);
}

// A null room is used for failures: the reply then has the message but no ids.
void EventHub::RoomReply(const std::string& connection_id, const std::string& method, const std::string& message,
                         const Room* room) {
  records::RoomInfo info;
  info.Msg = OrNull(message);
  if (room) {
    info.LobbyId = OrNull(room->lobby_id);
    info.RoomId = OrNull(room->id);
  }
  Reply(connection_id, method, records::WriteMessage(info));
}

// Ends in one of three ways: an id that is missing or malformed fails, a connection already bound
// to this user succeeds at once, and otherwise the session check decides, perhaps after this
// method has returned.
bool EventHub::ConnectUser(const std::string& connection_id, const std::string& plain) {
  auto actor = ReadObject<records::Actor>(plain);
  if (!actor) return false;
  if (!actor->UserId || !ValidUserId(*actor->UserId)) {
    Reply(connection_id, "OnConnectUserFailed", "{}");
    return true;
  }
  const std::string& user = *actor->UserId;
  const std::string bound = UserOf(connection_id);
  // A login or an earlier check has bound this connection already, so the session is not checked
  // again.
  if (bound == user) {
    Connected(connection_id, *actor);
    return true;
  }
  // With no session check installed, a connection that is not yet bound is refused.
  if (!bound.empty() || !actor->Guid || actor->Guid->empty() || !check_session) {
    // A connection speaks for one user for its whole life, and a stranger's id proves nothing.
    LogBadInput(bound.empty() ? "a connect-user without a session" : "a connection bound to one user connecting another");
    Reply(connection_id, "OnConnectUserFailed", "{}");
    return true;
  }
  // The answer may come late, so the callback owns copies of the id and the actor, and looks up
  // again whether the connection is still there and whom it speaks for.
  check_session(*actor, [this, connection_id, actor = *actor](bool valid) {
    if (!open_.count(connection_id) || closing_.count(connection_id)) return;  // gone meanwhile
    const std::string now_bound = UserOf(connection_id);
    // A login may have bound the connection in the meantime. The same user is fine, as
    // BindConnection then returns early; another user must not be replaced by this older request.
    if (!valid || (!now_bound.empty() && now_bound != *actor.UserId)) {
      LogBadInput("a connect-user with a session id that is not the user's");
      Reply(connection_id, "OnConnectUserFailed", "{}");
      return;
    }
    BindConnection(connection_id, *actor.UserId);
    Connected(connection_id, actor);
  });
  return true;
}

// The first hook and the reply run for each successful connect-user, the second hook only once per
// user on a connection. The reply goes before that second hook, so whatever the hook sends follows
// the confirmation. A new entry is an empty string, which cannot match because ConnectUser refuses
// empty ids.
void EventHub::Connected(const std::string& connection_id, const records::Actor& actor) {
  if (on_user_connected) on_user_connected(actor);
  Reply(connection_id, "OnConnectUser", "{}");
  std::string& announced = announced_[connection_id];
  if (announced == *actor.UserId) return;
  announced = *actor.UserId;
  if (on_connection_user) on_connection_user(connection_id, *actor.UserId);
}

void EventHub::Bind(const std::string& connection_id, const std::string& user) {
  // A login starts afresh: its next "ConnectUser" announces the user again (the banners).
  announced_.erase(connection_id);
  BindConnection(connection_id, user);
}

// Keeps two pairs of maps. One pair says which single connection speaks for a user; the live pair
// lists each connection bound to the user, even after a newer one took over. If A and then B bind
// the same user, B speaks for it and A loses its entry in `user_of_connection_`, but
// `live_of_user_` holds both, so LogOut still reaches A.
void EventHub::BindConnection(const std::string& connection_id, const std::string& user) {
  if (!open_.count(connection_id) || closing_.count(connection_id)) return;
  const std::string bound = UserOf(connection_id);
  if (bound == user) return;
  // Looked up on its own and not through `bound`, because a connection that was taken over has no
  // speaking entry but still has a live one. The reverse entry is overwritten at the end.
  if (auto live = live_user_of_.find(connection_id); live != live_user_of_.end()) {
    auto& connections = live_of_user_[live->second];
    connections.erase(connection_id);
    if (connections.empty()) live_of_user_.erase(live->second);
  }
  if (!bound.empty()) {
    // A login as someone else on the same connection: it no longer speaks for the first user,
    // nor hears that user's rooms.
    if (auto current = connection_of_user_.find(bound); current != connection_of_user_.end() && current->second == connection_id)
      connection_of_user_.erase(current);
    const ConnectionSlot slot = outlet_.SlotOf(connection_id);
    // Only seats that still follow this connection are cleared; a seat already moved to another
    // slot keeps it.
    for (Room* room : rooms_.RoomsOf(bound))
      if (Seat* seat = room->FindSeat(bound); seat && seat->slot == slot) seat->slot = {};
  }
  auto previous = connection_of_user_.find(user);
  if (previous != connection_of_user_.end() && previous->second != connection_id) {
    // The newest connection of a user takes over; the older one no longer speaks for it.
    user_of_connection_.erase(previous->second);
  }
  user_of_connection_[connection_id] = user;
  connection_of_user_[user] = connection_id;
  // The user's seats follow the connection that now speaks for it.
  const ConnectionSlot slot = outlet_.SlotOf(connection_id);
  for (Room* room : rooms_.RoomsOf(user))
    if (Seat* seat = room->FindSeat(user)) seat->slot = slot;
  live_of_user_[user].insert(connection_id);
  live_user_of_[connection_id] = user;
}

// Tells each live connection of the user, including those a newer one took over, and unbinds them
// without closing them. Does nothing when the user has no live connection.
void EventHub::LogOut(const std::string& user, const std::string& message) {
  auto live = live_of_user_.find(user);
  if (live == live_of_user_.end()) return;
  records::BaseDataModel out;
  out.Type = records::RequestType::RPC;
  out.Method = "n_logout";
  out.Message = OrNull(message);
  out.Status = true;
  const std::string plain = records::WriteMessage(out);
  // The set is moved out and its entry erased before anything is sent, so a change to the live
  // maps during the loop cannot disturb the walk.
  const std::set<std::string> connections = std::move(live->second);
  live_of_user_.erase(live);
  for (const auto& connection : connections) {
    live_user_of_.erase(connection);
    Reply(connection, "EventResponse", plain);
    if (auto it = user_of_connection_.find(connection); it != user_of_connection_.end() && it->second == user)
      user_of_connection_.erase(it);
  }
  // The rooms are told once, however many connections were logged out, and treat it like a lost
  // connection. When these connections close later, OnDisconnected finds no user for them and does
  // not tell the rooms again.
  if (auto current = connection_of_user_.find(user); current != connection_of_user_.end()) {
    connection_of_user_.erase(current);
    for (Room* room : rooms_.Disconnected(user, now_())) {
      if (!room->plugin) continue;
      Context context(*this, *room);
      room->plugin->OnPlayerDisconnected(context, user);
    }
  }
}

// Runs before the reply and before Announce, so that events the plug-in sends from OnPlayerJoined
// already find the seat's slot.
void EventHub::Seated(Room& room, const std::string& user, const std::string& connection_id) {
  if (Seat* seat = room.FindSeat(user)) seat->slot = outlet_.SlotOf(connection_id);
}

void EventHub::Announce(Room& room, const std::string& user, bool rejoined) {
  if (!room.plugin) return;
  Context context(*this, room);
  room.plugin->OnPlayerJoined(context, user, rejoined);
}

// `Method` picks the way in: "1" creates a room, "2" takes a random one, "3" joins by ids, and "5"
// leaves the other rooms first and then joins by ids. On success the order is slot, reply,
// plug-in, so the client hears that it is in the room before it hears the room's first events.
bool EventHub::JoinRoom(const std::string& connection_id, const std::string& user, const std::string& plain) {
  auto request = ReadObject<records::StringMap>(plain);
  if (!request) return false;
  const auto field = [&request](std::string_view key) { return request->Get(key); };
  auto options = ReadRoomOptions(field("roomOptions"));
  if (!options) {
    RoomReply(connection_id, "OnRoomJoinFailed", "The room options are not readable.", nullptr);
    return true;
  }
  // Any value of `IsPublicRoom` other than "False", in whatever case, asks for a public room.
  JoinRequest join{user, field("lobby"), field("roomName"), field("Plugin"),
                   !strings::EqualsIgnoreCase(field("IsPublicRoom"), "False"), *options};
  const std::string method = field("Method");
  const std::string lobby_id = field("LobbyId");
  const std::string room_id = field("RoomId");
  const auto now = now_();
  // Asked before a room is left, so a switch refused here keeps the player's present seats.
  if (room_codes) {
    if (auto refused = room_codes->AdmitRoomRequest(join, method, lobby_id, room_id, rooms_)) {
      RoomReply(connection_id, method == "5" ? "OnSwitchRoom" : "OnRoomJoinFailed", *refused, nullptr);
      return true;
    }
  }

  if (method == "5") {  // switch: leave the rooms the user is in, then take the named one
    for (Room* room : rooms_.RoomsOf(user)) {
      if (room->id == room_id) continue;
      // Copied because the room may cease to exist while it is being left, and its own strings
      // with it.
      const std::string old_lobby_id = room->lobby_id;
      const std::string old_room_id = room->id;
      // The plug-in hears of it while the player still has the seat; Leave comes after.
      if (room->plugin) {
        Context context(*this, *room);
        room->plugin->OnPlayerLeft(context, user);
      }
      (void)rooms_.Leave(user, old_lobby_id, old_room_id, now);
    }
    auto joined = rooms_.JoinByIds(join, lobby_id, room_id, now);
    if (!joined) {
      RoomReply(connection_id, "OnSwitchRoom", joined.error().message, nullptr);
      return true;
    }
    Seated(*joined->room, user, connection_id);
    RoomReply(connection_id, "OnSwitchRoom", "Switched", joined->room);
    Announce(*joined->room, user, joined->rejoined);
    return true;
  }

  // Starts as a failure, so a method code not listed below falls through to the failure reply.
  Result<Joined> joined = Fail("Unknown join method.");
  if (method == "1") joined = rooms_.CreateAndJoin(join, now);
  else if (method == "2") joined = rooms_.JoinRandom(join, now);
  else if (method == "3") joined = rooms_.JoinByIds(join, lobby_id, room_id, now);
  if (!joined) {
    RoomReply(connection_id, "OnRoomJoinFailed", joined.error().message, nullptr);
    return true;
  }
  Seated(*joined->room, user, connection_id);
  RoomReply(connection_id, "OnRoomJoined", "Joined", joined->room);
  Announce(*joined->room, user, joined->rejoined);
  return true;
}

// Shares its reply names with JoinRoom; only the text differs. The plug-in is told of a rejoin in
// each case.
bool EventHub::ReJoinRoom(const std::string& connection_id, const std::string& user, const std::string& plain) {
  auto request = ReadObject<records::StringMap>(plain);
  if (!request) return false;
  auto joined = rooms_.Rejoin(user, request->Get("LobbyId"), request->Get("RoomId"), now_());
  if (!joined) {
    RoomReply(connection_id, "OnRoomJoinFailed", joined.error().message, nullptr);
    return true;
  }
  Seated(*joined->room, user, connection_id);
  RoomReply(connection_id, "OnRoomJoined", "Rejoined", joined->room);
  Announce(*joined->room, user, true);
  return true;
}

bool EventHub::LeaveRoom(const std::string& connection_id, const std::string& user, const std::string& plain) {
  auto request = ReadObject<records::StringMap>(plain);
  if (!request) return false;
  const std::string lobby_id = request->Get("LobbyId");
  const std::string room_id = request->Get("RoomId");
  // The plug-in is told only if the user really has a seat, and before Leave takes it away. Leave
  // itself runs either way, and its result supplies the text of the reply.
  if (Room* room = rooms_.Find(lobby_id, room_id); room && room->FindSeat(user) && room->plugin) {
    Context context(*this, *room);
    room->plugin->OnPlayerLeft(context, user);
  }
  auto left = rooms_.Leave(user, lobby_id, room_id, now_());
  records::RoomInfo info{OrNull(left ? "Left" : left.error().message), OrNull(lobby_id), OrNull(room_id)};
  Reply(connection_id, "OnLeaveRoom", records::WriteMessage(info));
  return true;
}

bool EventHub::PublicBroadcast(const std::string& user, const std::string& plain) {
  auto broadcast = ReadObject<records::BroadcastDataModel>(plain);
  if (!broadcast) return false;
  // The lookup goes through the sender's membership, so naming the ids of someone else's room
  // leads nowhere.
  Room* room = rooms_.FindForMember(user, broadcast->LobbyId.value_or(""), broadcast->RoomId.value_or(""));
  if (!room) {
    LogBadInput("a broadcast into a room the sender is not in");
    return true;
  }
  // Starts as the broadcast as received, which is what goes out when the room has no plug-in or
  // its plug-in does not guard broadcasts.
  std::optional<records::BroadcastDataModel> relayed = *broadcast;
  if (const RoomPlugin* plugin = room->plugin.get(); plugin && plugin->GuardsBroadcasts()) {
    std::string why;
    relayed = broadcast_guard_.Check(
        user, *room, *broadcast,
        [plugin](const std::string& target, int position) { return plugin->SeatsAt(target, position); }, now_(), why);
    if (!relayed) {
      LogBadInput(why);
      return true;
    }
  }
  auto cipher = envelope::ToEncrypt(records::WriteMessage(*relayed), key_);
  if (!cipher) return true;
  // One envelope and one hub message for the whole room, sent through the slots the seats were
  // given when they were taken: no lookup and no copy per player.
  fan_out_.clear();
  // The sender's own seat is not left out, so a connected sender hears its own broadcast back.
  for (const auto& seat : room->seats)
    if (seat.connected && seat.slot.valid()) fan_out_.push_back(seat.slot);
  outlet_.SendToSlots(fan_out_, "OnPublicBroadcast", *cipher);
  return true;
}

// Serves two kinds of request: a procedure call, which needs neither room nor user, and an event
// for the plug-in of a room the user is in.
bool EventHub::OnRequestEvent(const std::string& connection_id, const std::string& user, const std::string& plain) {
  auto request = ReadRequest(plain);
  if (!request) return false;
  if (request->Type == records::RequestType::RPC) {
    if (!procedures) {
      AnswerProcedure(connection_id, *request, ProcedureAnswer::Refused("Unknown method"));
      return true;
    }
    // The procedure name is lowered, so it matches in any case; a room event further down keeps
    // its spelling.
    ProcedureCall call{connection_id, user, strings::ToLower(request->Method.value_or("")), ToPluginData(request->Data)};
    // The answer may come after this method returns, so the callback keeps its own copy of the
    // request for the ids and the method name. It is dropped if the connection has ended by then.
    procedures(std::move(call), [this, connection_id, request = *request](ProcedureAnswer answer) {
      if (open_.count(connection_id)) AnswerProcedure(connection_id, request, std::move(answer));
    });
    return true;
  }
  // With no user there is no lookup at all, and the event is dropped as one from outside the room.
  Room* room = user.empty() ? nullptr : rooms_.FindForMember(user, request->LobbyId.value_or(""), request->RoomId.value_or(""));
  if (!room) {
    LogBadInput("an event raised into a room the sender is not in");
    return true;
  }
  if (!room->plugin) return true;
  Context context(*this, *room);
  room->plugin->OnEvent(context, user,
                        RoomEvent{request->Method.value_or(""), ToPluginData(request->Data), request->ActionCode});
  return true;
}

void EventHub::AnswerProcedure(const std::string& connection_id, const records::BaseDataModel& request, ProcedureAnswer answer) {
  records::BaseDataModel out;
  out.Type = records::RequestType::RPC;
  out.RoomId = request.RoomId;
  out.LobbyId = request.LobbyId;
  // The answer goes out under the method that was asked for, in the client's spelling, unless the
  // procedure names another.
  out.Method = answer.method.empty() ? request.Method : OrNull(answer.method);
  out.Message = OrNull(answer.message);
  out.Data = FromPluginData(answer.data);
  out.Status = answer.status;
  Reply(connection_id, "EventResponse", records::WriteMessage(out));
}

// Sends a message in the form of a procedure's answer that no request asked for, so it has no room
// ids. It is dropped for a connection that is closing or has made no accepted call yet.
void EventHub::Push(const std::string& connection_id, const std::string& method, ProcedureAnswer answer) {
  if (!open_.count(connection_id) || closing_.count(connection_id)) return;
  records::BaseDataModel out;
  out.Type = records::RequestType::RPC;
  out.Method = method;
  out.Message = OrNull(answer.message);
  out.Data = FromPluginData(answer.data);
  out.Status = answer.status;
  Reply(connection_id, "EventResponse", records::WriteMessage(out));
}

void EventHub::OnDisconnected(const std::string& connection_id, bool /*stop_called*/) {
  // The connection's own entries go first, so plug-ins called below, and answers still under way,
  // already find it gone.
  unreadable_.erase(connection_id);
  announced_.erase(connection_id);
  closing_.erase(connection_id);
  open_.erase(connection_id);
  // Done even for a connection that no longer speaks for its user; otherwise a later LogOut would
  // still write to it.
  if (auto live = live_user_of_.find(connection_id); live != live_user_of_.end()) {
    auto& connections = live_of_user_[live->second];
    connections.erase(connection_id);
    if (connections.empty()) live_of_user_.erase(live->second);
    live_user_of_.erase(live);
  }
  auto it = user_of_connection_.find(connection_id);
  if (it == user_of_connection_.end()) return;
  // Copied because the erase on the next line destroys the string it came from.
  const std::string user = it->second;
  user_of_connection_.erase(it);
  auto current = connection_of_user_.find(user);
  if (current == connection_of_user_.end() || current->second != connection_id) return;  // taken over already
  connection_of_user_.erase(current);
  for (Room* room : rooms_.Disconnected(user, now_())) {
    if (!room->plugin) continue;
    Context context(*this, *room);
    room->plugin->OnPlayerDisconnected(context, user);
  }
}

// Clears out what has run out of time in the rooms. A room that was removed has no plug-in left to
// tell. Here the plug-in hears OnPlayerLeft after the players were taken out, whereas LeaveRoom
// tells it before.
void EventHub::Tick() {
  for (const auto& expiry : rooms_.Expire(now_())) {
    if (expiry.room_removed) continue;
    Room* room = rooms_.Find(expiry.lobby_id, expiry.room_id);
    if (!room || !room->plugin) continue;
    Context context(*this, *room);
    for (const auto& user : expiry.removed_players) room->plugin->OnPlayerLeft(context, user);
  }
}

}  // namespace ludo::server
