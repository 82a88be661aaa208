#pragma once
// Envelopes of the room protocol and the records that identify users and rooms.
#include "records/Describe.h"
#include "records/Enums.h"
#include "records/Types.h"

namespace ludo::records {

// Everything raised into a room, and every "EventResponse" from the server.
struct BaseDataModel {
  RequestType Type = RequestType::RPC;
  Text RoomId;
  Text LobbyId;
  Text Method;
  Text Message;
  Any Data;
  bool Status = false;
  int ActionCode = 0;

  LUDO_RECORD(BaseDataModel, Type, RoomId, LobbyId, Method, Message, Data, Status, ActionCode)
  bool operator==(const BaseDataModel&) const = default;
};

// Sent to and received from every player of a room (chat, emoji).
struct BroadcastDataModel {
  Text RoomId;
  Text LobbyId;
  Text Method;
  Any Data;

  LUDO_RECORD(BroadcastDataModel, RoomId, LobbyId, Method, Data)
  bool operator==(const BroadcastDataModel&) const = default;
};

struct RoomInfo {
  Text Msg;
  Text LobbyId;
  Text RoomId;

  LUDO_RECORD(RoomInfo, Msg, LobbyId, RoomId)
  bool operator==(const RoomInfo&) const = default;
};

struct RoomOptions {
  int MaxPlayers = 0;
  int PlayerTtl = 0;
  int EmptyRoomTtl = 0;
  std::optional<StringMap> CustomRoomProperties;
  std::optional<StringMap> PlayerProperties;

  LUDO_RECORD(RoomOptions, MaxPlayers, PlayerTtl, EmptyRoomTtl, CustomRoomProperties, PlayerProperties)
  bool operator==(const RoomOptions&) const = default;
};

// Identifies the connecting user.
struct Actor {
  Text UserId;
  Text IpAddress;
  double Lat = 0;
  double Long = 0;
  Text DeviceId;
  Text Guid;  // the user's current session id from the last login; lets a new connection reconnect

  LUDO_RECORD(Actor, UserId, IpAddress, Lat, Long, DeviceId, Guid)
  bool operator==(const Actor&) const = default;
};

// The connect-user replies carry nothing the client reads.
struct LobbyInfo {
  static constexpr std::string_view kRecordName = "LobbyInfo";
  static constexpr auto Fields() { return std::tuple<>{}; }
  bool operator==(const LobbyInfo&) const = default;
};

// Envelope of a queued remote procedure call (client side only, never sent as such).
struct RpcRequestModel {
  Text Method;
  int ActionCode = 0;
  Any Data;

  LUDO_RECORD(RpcRequestModel, Method, ActionCode, Data)
  bool operator==(const RpcRequestModel&) const = default;
};

// Response envelope of the plain HTTP endpoints.
struct RpcResponseModel {
  Text Method;
  bool Status = false;
  int ActionCode = 0;
  Text Message;
  Any Data;

  LUDO_RECORD(RpcResponseModel, Method, Status, ActionCode, Message, Data)
  bool operator==(const RpcResponseModel&) const = default;
};

}  // namespace ludo::records
