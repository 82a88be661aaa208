#pragma once
// The remote procedures by lower-cased name. Each service family (AccountService, ...) adds its
// procedures at start. Dispatch applies the rules that hold for every procedure before its
// handler runs: a procedure that needs a user is refused on a connection without one, and a
// request whose "UserId" names anyone but the connection's user is refused.
#include <string>
#include <unordered_map>

#include "server/services/Procedure.h"

namespace ludo::server {

enum class Access {
  BeforeLogin,  // works on a connection that no user speaks for yet (getotp, loginuser, ...)
  User,         // needs the connection's user
};

class ProcedureRegistry {
 public:
  void Add(const std::string& name, Access access, Handler handler);
  bool Has(const std::string& name) const;

  // Runs the procedure the call names, or answers its refusal. `answer` is called once.
  void Dispatch(ProcedureCall call, AnswerFn answer) const;

 private:
  struct Entry {
    Access access;
    Handler handler;
  };
  std::unordered_map<std::string, Entry> procedures_;
};

}  // namespace ludo::server
