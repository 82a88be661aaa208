#pragma once
// Registers a user the way the game does ("getotp", the code from the server's outbox file,
// "registeruser") on a hub test client, whose connection then speaks for the new user. For the
// tests and the measuring commands.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "HubTestClient.h"
#include "OutboxCodes.h"

namespace ludo::testing {

struct RegisteredUser {
  std::string user_id;
  std::string guid;  // the session id of the registration
};

// One procedure call and the plain JSON of its answer ("EventResponse" of type RPC).
inline Result<nlohmann::json> Rpc(HubTestClient& client, const std::string& method,
                                  const nlohmann::json& data = nullptr) {
  const nlohmann::json request = {{"Type", "RPC"},    {"RoomId", nullptr},  {"LobbyId", nullptr},
                                  {"Method", method}, {"Message", nullptr}, {"Data", data},
                                  {"Status", false},  {"ActionCode", 0}};
  if (auto sent = client.Call("OnRequestEvent", request.dump()); !sent) return sent.error();
  auto answer = client.Expect("EventResponse");
  if (!answer) return answer.error();
  auto plain = nlohmann::json::parse(answer->plain, nullptr, false);
  if (!plain.is_object()) return Fail("an answer that is not a JSON object");
  return plain;
}

// "registeruser" as the game sends it after a code reached `mobile` (the code is also the PIN field).
inline nlohmann::json MobileRegistration(const std::string& mobile, const std::string& code) {
  return {{"LoginId", mobile},
          {"MobNo", mobile},
          {"UName", mobile.substr(0, 5) + "XXXXX"},
          {"PIN", code},
          {"Otp", code},
          {"DeviceId", "d1"},
          {"DeviceToken", ""},
          {"Email", nullptr},
          {"RegisterType", "MOBILE"}};
}

// "registeruser" for a Google account, as the game sends it (the e-mail address in the PIN field).
inline nlohmann::json GoogleRegistration(const std::string& email, const std::string& name) {
  return {{"LoginId", email}, {"MobNo", ""},      {"UName", name},       {"PIN", email},
          {"Otp", nullptr},   {"DeviceId", "d1"}, {"DeviceToken", ""},   {"Email", email},
          {"RegisterType", "GOOGLE"}};
}

// The newest code of a kind the server sent to a number ("" when none).
inline std::string LastCode(const std::filesystem::path& outbox, const std::string& mobile,
                            const std::string& kind = "otp") {
  return NewestOutboxCode(outbox, mobile, kind);
}

inline Result<RegisteredUser> RegisterUser(HubTestClient& client, const std::filesystem::path& outbox,
                                           const std::string& name, const std::string& mobile,
                                           const std::string& pin) {
  auto otp = Rpc(client, "getotp", {{"MobNo", mobile}, {"UName", name}, {"PIN", pin}, {"DeviceId", "d1"}});
  if (!otp) return otp.error();
  if ((*otp)["Status"] != true) return Fail("getotp refused: " + otp->value("Message", ""));
  const std::string code = LastCode(outbox, mobile);
  auto registered = Rpc(client, "registeruser", MobileRegistration(mobile, code));
  if (!registered) return registered.error();
  if ((*registered)["Status"] != true || !(*registered)["Data"].is_object())
    return Fail("registeruser refused: " + registered->value("Message", ""));
  return RegisteredUser{(*registered)["Data"].value("UserId", ""), (*registered)["Data"].value("Guid", "")};
}

inline std::string ActorJson(const std::string& user_id, const std::string& guid = {}) {
  return nlohmann::json({{"UserId", user_id},
                         {"IpAddress", nullptr},
                         {"Lat", 0},
                         {"Long", 0},
                         {"DeviceId", "d1"},
                         {"Guid", guid.empty() ? nlohmann::json() : nlohmann::json(guid)}})
      .dump();
}

}  // namespace ludo::testing
