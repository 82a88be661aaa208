// Operators' account verbs; filled in with the account procedures.
#include "server/admin/AdminCommand.h"

namespace ludo::server::admin {

std::vector<Verb> AccountVerbs() { return {}; }

}  // namespace ludo::server::admin
