// ludoctl connect: opens the hub connection to a server the way the game does, connects a user
// and reports how far it got. A quick check of a server's address, key and transports. A server
// connects only a user who logged in on the connection: --login MOBILE:PIN does that first and
// then connects the logged-in user.
#include <iostream>

#include "Command.h"
#include "HubClient.h"

namespace {

struct Options {
  std::string server;
  std::string key_file;
  std::string user;
  std::string login;  // MOBILE:PIN
  std::string transport;
  double timeout = 10;
};

int Run(const Options& o) {
  const auto credentials = ludoctl::SplitLogin(o.login);
  if (!o.login.empty() && !credentials) {
    std::cerr << "connect: --login wants MOBILE:PIN\n";
    return 2;
  }
  auto key = ludo::envelope::Key::FromFile(o.key_file);
  if (!key) {
    std::cerr << "connect: " << key.error().message << "\n";
    return 2;
  }
  ludoctl::HubClient client(o.server, *key, o.transport);
  auto& manager = client.manager();
  if (!client.Connect(o.timeout)) {
    const std::string& failure = client.error();
    std::cerr << "connect: not connected to " << manager.HubAddress() << (failure.empty() ? "" : ": " + failure) << "\n";
    return 1;
  }
  std::cout << "connected to " << manager.HubAddress() << " over " << manager.signalR()->TransportName() << "\n";
  std::string user = o.user.empty() ? "ludoctl" : o.user;
  if (credentials) {
    const ludoctl::Login login = client.LogIn(credentials->first, credentials->second, o.timeout);
    if (!login.ok()) {
      std::cerr << "connect: " << login.refusal << "\n";
      return 1;
    }
    std::cout << "logged in: " << login.user_id << "\n";
    if (o.user.empty()) user = login.user_id;
  }
  bool user_done = false, user_ok = false;
  manager.ConnectUser(user, [&] { user_done = user_ok = true; }, [&] { user_done = true; });
  if (!client.RunUntil([&] { return user_done; }, o.timeout)) {
    std::cerr << "connect: no answer to connect-user\n";
    return 1;
  }
  std::cout << (user_ok ? "user connected: " : "user refused: ") << user << "\n";
  manager.Disconnect([] {});
  return user_ok ? 0 : 1;
}

ludoctl::Registration registration(
    "connect", "Open the hub connection to a server and connect a user", [](CLI::App& sub) {
      auto options = std::make_shared<Options>();
      sub.add_option("--server", options->server, "server address, e.g. http://127.0.0.1:5000")->required();
      sub.add_option("--key-file", options->key_file, "file holding the shared envelope key")->required();
      sub.add_option("--user", options->user, "user id to connect (default: the logged-in user)");
      sub.add_option("--login", options->login, "log in first on the same connection, as MOBILE:PIN");
      sub.add_option("--transport", options->transport, "only this transport: webSockets or longPolling");
      sub.add_option("--timeout", options->timeout, "seconds to wait for each step");
      return [options] { return Run(*options); };
    });

}  // namespace
