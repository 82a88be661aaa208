// ludoctl: the command-line companion (simulate and explain games, records, envelopes, bots).
#include <algorithm>
#include <iostream>
#include <memory>

#include "Command.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Version.h"

namespace ludoctl {
std::vector<CommandInfo>& Commands() {
  static std::vector<CommandInfo> commands;
  return commands;
}
}  // namespace ludoctl

int main(int argc, char** argv) {
  CLI::App app{"ludoctl: command-line companion of Ludo Vemba"};
  app.set_version_flag("--version", std::string(ludo::kVersion));
  app.set_config("--config", ludo::paths::DefaultConfigFile("ludoctl").string(), "Config file (INI/TOML)");
  std::string log_level = "warn";
  app.add_option("--log-level", log_level, "trace, debug, info, warn, error or off");
  app.require_subcommand(1);

  auto& commands = ludoctl::Commands();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::function<int()> action;
  for (auto& command : commands) {
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    auto run = std::make_shared<std::function<int()>>(command.setup(*sub));
    sub->callback([&action, run] { action = *run; });
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end well; every other mistake in the command line is a usage error.
    return app.exit(e) == 0 ? 0 : 2;
  }
  ludo::log::Init({.file = "", .level = ludo::log::ParseLevel(log_level, ludo::log::Level::Warn)});
  return action ? action() : 0;
}
