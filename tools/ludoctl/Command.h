#pragma once
// ludoctl subcommands register themselves: each cmd_*.cpp defines one static Registration, so a
// new subcommand is a new file and nothing else changes.
#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ludoctl {

// Called once with the subcommand's CLI11 app to declare options; returns the action run when
// the subcommand is chosen. The action returns the process exit code.
using Setup = std::function<std::function<int()>(CLI::App& sub)>;

struct CommandInfo {
  std::string name;
  std::string description;
  Setup setup;
};

std::vector<CommandInfo>& Commands();

struct Registration {
  Registration(std::string name, std::string description, Setup setup) {
    Commands().push_back({std::move(name), std::move(description), std::move(setup)});
  }
};

}  // namespace ludoctl
