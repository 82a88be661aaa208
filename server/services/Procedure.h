#pragma once
// What a remote procedure handler sees and gives back. Handlers run on the I/O thread; database
// work goes to the database thread (`Services::OnDatabase`) and the answer comes back to the I/O
// thread, where the hub seals it into the "EventResponse" of the call.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "server/Settings.h"
#include "server/services/Outbox.h"
#include "server/store/DatabaseWorker.h"
#include "server/store/Sql.h"
#include "server/util/WorkPool.h"

namespace ludo::server {

struct ProcedureCall {
  std::string connection_id;
  std::string user_id;  // the user bound to the connection; empty before a login
  std::string method;   // lower-cased
  nlohmann::json data;  // the request's Data: an object, or null

  // A field of `data` as text: a string as it is, a number in decimal, a boolean as "True" or
  // "False"; "" when absent or null.
  std::string Text(const char* key) const;
};

struct ProcedureAnswer {
  bool status = false;
  std::string message;
  nlohmann::json data;  // the record the client reads, field names as it spells them
  std::string method;   // answered under this name instead of the call's ("" = the call's)

  static ProcedureAnswer Ok(nlohmann::json data, std::string message = {}) {
    return {true, std::move(message), std::move(data)};
  }
  static ProcedureAnswer Refused(std::string message, nlohmann::json data = nullptr) {
    return {false, std::move(message), std::move(data)};
  }
};

// Called once with the answer, on the I/O thread.
using AnswerFn = std::function<void(ProcedureAnswer)>;
using Handler = std::function<void(const ProcedureCall&, AnswerFn)>;

// The live side of sessions, kept by the hub: which connection speaks for which user.
class SessionLinks {
 public:
  virtual ~SessionLinks() = default;
  // From now on the connection speaks for the user (after a login or a registration).
  virtual void Bind(const std::string& connection_id, const std::string& user_id) = 0;
  // Every live connection of the user gets "n_logout" with the message and speaks for nobody.
  virtual void LogOut(const std::string& user_id, const std::string& message) = 0;
};

// What every service family shares.
struct Services {
  const ServerSettings& settings;
  DatabaseWorker& database;
  Outbox& outbox;
  SessionLinks& sessions;
  WorkPool& slow;                     // CPU-heavy work (PIN hashing)
  std::function<std::int64_t()> now;  // Unix seconds

  // Runs `work` on the database thread; its answer (or "busy") reaches `answer` on the I/O thread.
  void OnDatabase(std::function<ProcedureAnswer(Sql&)> work, AnswerFn answer) const;
};

inline constexpr const char* kBusyMessage = "The server is busy. Try again in a moment.";
inline constexpr const char* kStoreFailedMessage = "Something went wrong. Try again.";

}  // namespace ludo::server
