#pragma once
// The command line and config file of ludo-server (the same settings in both; the command line
// wins).
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Result.h"

#include "server/Settings.h"

namespace ludo::server {

struct CommandLine {
  std::optional<ServerOptions> options;  // empty: exit with `exit_code` (help, version or an error)
  int exit_code = 0;
  std::string log_level = "info";
};

// `read_config`: false reads no config file (and refuses --config), for settings given in full.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             bool read_config = true);

// The settings of a server that a host program embeds, from "KEY=VALUE" (or "KEY" for a flag)
// texts that mean ludo-server's --KEY VALUE. Where it listens, its folder and its key are the
// host's business: those keys are refused, as is anything ludo-server would refuse.
Result<ServerSettings> ParseEmbeddedSettings(const std::vector<std::string>& options);

}  // namespace ludo::server
