/*
 * Keeps handlers under lower-cased names and puts a call through the shared checks, in order:
 * known name, logged-in user, matching UserId. The first check that fails answers, and the handler
 * does not run.
 */
#include "server/services/ProcedureRegistry.h"

#include "base/Strings.h"

namespace ludo::server {

void ProcedureRegistry::Add(const std::string& name, Access access, Handler handler) {
  // Adding a name again replaces its earlier entry.
  procedures_[strings::ToLower(name)] = Entry{access, std::move(handler)};
}

bool ProcedureRegistry::Has(const std::string& name) const {
  return procedures_.count(strings::ToLower(name)) > 0;
}

void ProcedureRegistry::Dispatch(ProcedureCall call, AnswerFn answer) const {
  call.method = strings::ToLower(call.method);
  auto it = procedures_.find(call.method);
  if (it == procedures_.end()) return answer(ProcedureAnswer::Refused("Unknown method"));
  if (!call.data.is_object()) call.data = nullptr;
  if (it->second.access == Access::User && call.user_id.empty())
    return answer(ProcedureAnswer::Refused("Please log in first."));
  if (call.data.is_object()) {
    auto named = call.data.find("UserId");
    // Whatever id a request names, it speaks for the connection's user only.
    if (named != call.data.end() && !named->is_null() && !call.user_id.empty() &&
        (!named->is_string() || named->get<std::string>() != call.user_id))
      return answer(ProcedureAnswer::Refused("This request is not for your account."));
  }
  // `call` ends when the handler returns, so a handler that answers later must copy the fields it
  // still needs.
  it->second.handler(call, std::move(answer));
}

}  // namespace ludo::server
