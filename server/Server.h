#pragma once
// ludo-server as a library: the game embeds it on a thread, tests start it in-process, and the
// program's main() is a thin shell around it.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Result.h"
#include "server/Settings.h"

namespace ludo::server {

class MatchJournal;

class Server {
 public:
  Server();
  ~Server();  // stops the server if it is running
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the data folder and its database, binds the address and starts serving on a thread of
  // its own. Returns the bound port.
  Result<std::uint16_t> Start(ServerOptions options);
  // Closes every connection and waits for the thread. Safe to call twice.
  void Stop();

  // Disables an account, ends its session and pushes "n_logout" to every live connection of the
  // user (at once, from any thread). Does nothing when the server is not running.
  void DisableUser(const std::string& user_id);

  // The journal of refereed matches, for the rooms' game logic: used on the server's I/O thread
  // only (from inside a room's plug-in). Null while the server is not running.
  MatchJournal* match_journal();

  bool running() const;
  std::uint16_t port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ludo::server
