#pragma once
// Accounts and sessions: one-time codes, registration, login, PIN reset and change, the profile,
// referral codes and disabled accounts. A login or a registration issues a fresh random Guid
// (kept only as a digest) and binds the connection to the user.
#include <functional>
#include <string>

#include "server/services/Procedure.h"
#include "server/services/ProcedureRegistry.h"
#include "server/services/Secrets.h"

namespace ludo::server {

// What a login or registration gives back: the answer, and the user the connection now speaks for.
struct SessionResult {
  ProcedureAnswer answer;
  std::string user_id;
};

class AccountService {
 public:
  explicit AccountService(Services& services) : s_(services) {}

  void Register(ProcedureRegistry& registry);

  // Whether `guid` is the current session of the active account `user_id` (for "ConnectUser" on a
  // new connection and for the HTTP uploads). `done` runs on the I/O thread.
  void CheckSession(const std::string& user_id, const std::string& guid, std::function<void(bool)> done);

  // Disables the account, ends its session and pushes "n_logout" to its live connections.
  // Call on the I/O thread; `done` (optional) learns whether such an account existed.
  void DisableUser(const std::string& user_id, std::function<void(bool)> done = nullptr);

 private:
  void GetOtp(const ProcedureCall& call, AnswerFn answer);
  void RegisterUser(const ProcedureCall& call, AnswerFn answer);
  void LoginUser(const ProcedureCall& call, AnswerFn answer);
  void RetrievePin(const ProcedureCall& call, AnswerFn answer);
  void PinChange(const ProcedureCall& call, AnswerFn answer);
  void GetProfile(const ProcedureCall& call, AnswerFn answer);
  void EditProfile(const ProcedureCall& call, AnswerFn answer);
  void UpdateProfile(const ProcedureCall& call, AnswerFn answer);
  void GoogleSession(const ProcedureCall& call, AnswerFn answer);
  void FinishLogin(const std::string& connection, const std::string& mobile, const std::string& pin,
                   bool pin_matches, const std::string& device_id, const std::string& device_token,
                   AnswerFn answer);

  using SessionWork = std::function<SessionResult(Database&)>;
  // Runs the work on the database thread; a session it started binds the connection, then it answers.
  void AnswerSession(const std::string& connection_id, SessionWork work, AnswerFn answer);
  // Hashes a PIN on the work pool.
  void Hash(std::string pin, std::function<void(Result<std::string>)> done);
  PinHashCost Cost() const;

  Services& s_;
};

}  // namespace ludo::server
