// Operators' content verbs; filled in with the content procedures.
#include "server/admin/AdminCommand.h"

namespace ludo::server::admin {

std::vector<Verb> ContentVerbs() { return {}; }

}  // namespace ludo::server::admin
