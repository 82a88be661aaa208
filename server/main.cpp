// ludo-server: serves the hub and the HTTP endpoints until SIGINT or SIGTERM.
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "server/Options.h"
#include "server/admin/AdminCommand.h"
#include "server/Server.h"
#include "server/util/DescriptorLimit.h"

int main(int argc, char** argv) {
  // The admin command returns before any server setup; its argument list starts at the word
  // "admin", without the program name.
  if (argc > 1 && std::string_view(argv[1]) == "admin")
    return ludo::server::admin::RunAdmin(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);

  auto command_line = ludo::server::ParseCommandLine(argc, argv, std::cout, std::cerr);
  // Parsing may end the run by itself; the exit code then comes from it.
  if (!command_line.options) return command_line.exit_code;

  // Signals are taken by sigwait below, never by a handler that could interrupt the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // New threads inherit this mask, so it must be set before the server starts any. A signal that
  // arrives during startup stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a closed socket or pipe then fails with an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);

  ludo::log::Init({.file = "", .level = ludo::log::ParseLevel(command_line.log_level, ludo::log::Level::Info), .console = true});
  const auto descriptors = ludo::server::RaiseDescriptorLimit();
  if (descriptors.now != descriptors.before)
    ludo::log::Info("ludo-server: raised the descriptor limit from {} to {}", descriptors.before, descriptors.now);
  // Copied, like the TLS flag, because Start is given the options by move.
  const std::string address = command_line.options->listen_address;
  const bool tls = !command_line.options->tls_certificate_file.empty();
  ludo::server::Server server;
  auto port = server.Start(std::move(*command_line.options));
  if (!port) {
    std::cerr << "ludo-server: " << port.error().message << '\n';
    return 1;
  }
  // An address with a colon is IPv6 and needs brackets before the port: ::1 prints as [::1].
  std::cout << "listening on " << (tls ? "https://" : "http://")
            << (address.find(':') != std::string::npos ? "[" + address + "]" : address) << ':' << *port << std::endl;

  int received = 0;
  sigwait(&signals, &received);
  ludo::log::Info("ludo-server: stopping on signal {}", received);
  server.Stop();
  return 0;
}
