#pragma once
// Command-line and config options of what the server tells every player: contacts, links,
// rules texts and the stakes of the tables.
#include <CLI/CLI.hpp>

#include "server/Settings.h"

namespace ludo::server {

void AddContentOptions(CLI::App& app, ServerSettings& settings);

}  // namespace ludo::server
