// ludoctl rpc: sends one remote procedure to a server over the game's own client stack, after
// logging in on the same connection when asked, and prints the answer as one JSON object
// {"Status":…,"Message":…,"Data":…}. In the JSON given, $USERID and $GUID stand for the
// logged-in profile's values. Exit 0 when an answer came (whatever its Status), 1 when none came
// within 10 s (or the login was refused), 2 on bad usage.
#include <iostream>
#include <nlohmann/json.hpp>

#include "Command.h"
#include "HubClient.h"

namespace {

using nlohmann::json;

constexpr double kWait = 10;  // seconds for each step

struct Options {
  std::string server;
  std::string key_file;
  std::string login;  // MOBILE:PIN
  std::string name;
  std::string data;
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

int Usage(const std::string& message) {
  std::cerr << "rpc: " << message << "\n";
  return 2;
}

int Run(const Options& o) {
  if (o.server.empty()) return Usage("--server is required");
  if (o.key_file.empty()) return Usage("--key-file is required");
  if (o.name.empty()) return Usage("the procedure's NAME is required, e.g. getprofile");
  const auto credentials = ludoctl::SplitLogin(o.login);
  if (!o.login.empty() && !credentials) return Usage("--login wants MOBILE:PIN");
  if (!o.data.empty() && !json::accept(o.data)) return Usage("the JSON is not valid");
  if (o.login.empty() &&
      (o.data.find("$USERID") != std::string::npos || o.data.find("$GUID") != std::string::npos))
    return Usage("$USERID and $GUID need --login");
  auto key = ludo::envelope::Key::FromFile(o.key_file);
  if (!key) return Usage(key.error().message);

  ludoctl::HubClient client(o.server, *key);
  if (!client.Connect(kWait)) {
    std::cerr << "rpc: not connected to " << client.manager().HubAddress()
              << (client.error().empty() ? "" : ": " + client.error()) << "\n";
    return 1;
  }

  std::string data = o.data;
  if (!o.login.empty()) {
    const ludoctl::Login login = client.LogIn(credentials->first, credentials->second, kWait);
    if (!login.ok()) {
      std::cerr << "rpc: " << login.refusal << "\n";
      return 1;
    }
    // Ids and session ids are digits, letters and dashes: safe inside the JSON strings.
    data = ReplaceAll(data, "$USERID", login.user_id);
    data = ReplaceAll(data, "$GUID", login.guid);
  }
  const ludo::records::Any request = data.empty() ? ludo::records::Any() : ludo::records::Any::parse(data);
  auto answer = client.Ask(o.name, request, kWait);
  if (!answer) {
    std::cerr << "rpc: no answer to " << o.name << " within 10 s\n";
    return 1;
  }
  ludo::records::Any out = ludo::records::Any::object();
  out["Status"] = answer->Status;
  out["Message"] = answer->Message ? ludo::records::Any(*answer->Message) : ludo::records::Any();
  out["Data"] = answer->Data;
  std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  client.manager().Disconnect([] {});
  return 0;
}

ludoctl::Registration registration(
    "rpc", "Send one remote procedure (after an optional login) and print its answer as JSON",
    [](CLI::App& sub) {
      auto options = std::make_shared<Options>();
      sub.add_option("--server", options->server, "server address, e.g. http://127.0.0.1:5000");
      sub.add_option("--key-file", options->key_file, "file holding the shared envelope key");
      sub.add_option("--login", options->login, "log in first on the same connection, as MOBILE:PIN");
      sub.add_option("name", options->name, "the procedure, e.g. getprofile");
      sub.add_option("json", options->data,
                     "its request as JSON; $USERID and $GUID stand for the logged-in profile's");
      return [options] { return Run(*options); };
    });

}  // namespace
