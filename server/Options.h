#pragma once
// The command line and config file of ludo-server (the same settings in both; the command line
// wins).
#include <optional>
#include <ostream>

#include "server/Settings.h"

namespace ludo::server {

struct CommandLine {
  std::optional<ServerOptions> options;  // empty: exit with `exit_code` (help, version or an error)
  int exit_code = 0;
  std::string log_level = "info";
};

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ludo::server
