/*
 * Reads request fields as text for the handlers and moves their store work to the database thread,
 * handing over the busy refusal as the fallback answer.
 */
#include "server/services/Procedure.h"

namespace ludo::server {

std::string ProcedureCall::Text(const char* key) const {
  if (!data.is_object()) return {};
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean()) return it->get<bool>() ? "True" : "False";
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  // A fraction keeps its JSON spelling: 2.5 gives "2.5".
  if (it->is_number()) return it->dump();
  return {};
}

void Services::OnDatabase(std::function<ProcedureAnswer(Sql&)> work, AnswerFn answer) const {
  database.Ask<ProcedureAnswer>([work = std::move(work)](Database& db) { return work(db); },
                                std::move(answer), ProcedureAnswer::Refused(kBusyMessage));
}

}  // namespace ludo::server
