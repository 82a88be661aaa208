#pragma once
// The numbered schema steps of the server's database (SQLite dialect).
#include <span>

namespace ludo::server {

// Entry N-1 brings the schema from version N-1 to N.
std::span<const char* const> Migrations();

}  // namespace ludo::server
