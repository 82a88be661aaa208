// Operators' wallet verbs; filled in with the wallet procedures.
#include "server/admin/AdminCommand.h"

namespace ludo::server::admin {

std::vector<Verb> WalletVerbs() { return {}; }

}  // namespace ludo::server::admin
