/*
 * Keeps one table from screen name to factory, filled by RegisterLobbyDialog and read by
 * FindLobbyDialog.
 */
#include "lobby/LobbyDialogs.h"

#include <map>

namespace ludo::lobby {
namespace {

// The table is built on the first call, so static registration objects in other files can use it
// whatever order they are initialised in.
std::map<std::string, LobbyDialogFactory>& Registry() {
  static std::map<std::string, LobbyDialogFactory> registry;
  return registry;
}

}  // namespace

// Registering a name again replaces its earlier factory.
void RegisterLobbyDialog(const std::string& name, LobbyDialogFactory factory) { Registry()[name] = std::move(factory); }

// The pointer refers into the table itself; map entries do not move, so later registrations leave
// it valid.
const LobbyDialogFactory* FindLobbyDialog(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace ludo::lobby
