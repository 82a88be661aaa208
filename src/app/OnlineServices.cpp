/*
 * Builds the game's network side and takes it down again. StartOnlineServices picks either a
 * configured server or one embedded in the process, and both paths end in an endpoint holding an
 * address and a key. The OnlineServices constructor then stacks timers, network stack, connection
 * manager, remote procedures and device manager on that endpoint. From there the main loop drives
 * them: each update runs the due timers and then the manager, so the loop must outlive the object.
 */
#include "app/OnlineServices.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Version.h"
#include "engine/MainLoop.h"
#include "network/LoopTimers.h"
#include "network/NetworkStack.h"
#include "network/DeviceManager.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "platform/Platform.h"
#include "server/Options.h"

namespace ludo::app {

namespace fs = std::filesystem;

// The first start creates the key and later starts reuse it. A file that exists but cannot be read
// as a key is reported as an error and not replaced.
Result<envelope::Key> LoadOrCreateKey(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) return envelope::Key::FromFile(file);

  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, envelope::Key::kSize> random{};
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) return Fail("no random source for a new key");
  std::string text(envelope::Key::kSize, 'a');
  // 256 is not a multiple of 36; redraw the few values that would favour some characters.
  for (size_t i = 0; i < text.size(); ++i) {
    // 252 is 7 × 36, so bytes 0 to 251 give every character exactly seven chances, while 252 to
    // 255 would give "a" to "d" an eighth. Byte 40 is kept: 40 % 36 = 4, which is "e".
    unsigned char byte = random[i];
    while (byte >= 252) {
      if (RAND_bytes(&byte, 1) != 1) return Fail("no random source for a new key");
    }
    text[i] = kAlphabet[byte % 36];
  }

  if (!paths::EnsurePrivateDir(file.parent_path())) return Fail("cannot create the folder of " + file.string());
  // O_EXCL lets just one process create the file, so a second start cannot overwrite a key already
  // in use. Mode 0600 limits it to the owner, and O_CLOEXEC keeps the descriptor out of programs
  // started later.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return envelope::Key::FromFile(file);  // another start won the race
    return Fail("cannot create " + file.string() + ": " + std::strerror(errno));
  }
  // A short write counts as a failure, as does a failed fsync.
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  written = (::fsync(fd) == 0) && written;
  ::close(fd);
  // Must come before the next line, which overwrites the text the key is made from.
  auto key = envelope::Key::FromText(text);
  std::fill(text.begin(), text.end(), '\0');
  // The partial file has to go, or the next start would find it and try to load it as the key.
  if (!written) {
    fs::remove(file, ec);
    return Fail("cannot write " + file.string());
  }
  return key;
}

// The server listens on the loopback address only, so other machines cannot reach it. Port 0 lets
// the system choose a free port; the real one comes back from Start, so a result of 40123 gives an
// address ending in ":40123". Server and endpoint get the same key.
Result<ServerEndpoint> EmbeddedServer::Start(const fs::path& data_dir, server::ServerSettings settings) {
  auto key = LoadOrCreateKey(data_dir / "envelope.key");
  if (!key) return key.error();
  server::ServerOptions options;
  options.listen_address = "127.0.0.1";
  options.port = 0;
  options.data_dir = data_dir;
  options.key = *key;
  options.settings = std::move(settings);
  options.io_threads = 1;  // one phone's connections: a socket thread beside the hub is plenty
  auto port = server_.Start(std::move(options));
  if (!port) return Fail("embedded server: " + port.error().message);
  data_dir_ = data_dir;
  return ServerEndpoint{"http://127.0.0.1:" + std::to_string(*port), *key, true};
}

Result<ServerEndpoint> ConfiguredEndpoint(const std::string& url, const std::string& key_file) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    return Fail("--server must be an http:// or https:// address, not '" + url + "'");
  }
  if (key_file.empty()) return Fail("--server needs --server-key-file: the key shared with that server");
  auto key = envelope::Key::FromFile(key_file);
  if (!key) return Fail("server key: " + key.error().message);
  // Trailing slashes are removed because paths are appended with their own: "/ip" would otherwise
  // become "//ip".
  std::string address = url;
  while (address.size() > 1 && address.back() == '/') address.pop_back();
  return ServerEndpoint{address, *key, false};
}

OnlineServices::OnlineServices(ServerEndpoint endpoint, std::unique_ptr<EmbeddedServer> embedded,
                               engine::MainLoop& loop, platform::Device& device, OnlineFace face)
    : endpoint_(std::move(endpoint)), embedded_(std::move(embedded)) {
  timers_ = std::make_unique<network::LoopTimers>(loop.clock());
  // The lambda keeps a reference to the loop's queue, so tasks can be posted only while the loop
  // exists.
  network::PostToMain post = [&queue = loop.queue()](std::function<void()> task) { queue.Post(std::move(task)); };
  stack_ = std::make_unique<network::NetworkStack>(post, *timers_);
  manager_ = std::make_unique<network::ServerManager>(
      network::ConnectionServices{stack_->Http(), stack_->Transports(), *timers_, device, endpoint_.key}, face.ui,
      face.player);
  // The address carries its scheme (http:// or https://); "allow http" is only for an address
  // without one, which then gets "http://" put in front.
  manager_->SetIsAllowHttp(endpoint_.hub_address.find("://") == std::string::npos);
  manager_->SetServerAddress(endpoint_.hub_address);
  manager_->Awake();
  rpc_ = std::make_unique<network::RpcController>(*manager_, face.ui, face.store);
  rpc_->SetWeb(stack_->Http(), device, endpoint_.hub_address, kVersion);
  rpc_->Start();
  // The game's own server echoes the address it sees; no outside service learns of the player.
  device_manager_ = std::make_unique<network::DeviceManager>(stack_->Http(), device, endpoint_.hub_address + "/ip");
  device_manager_->Start();
  // Subscribed last, when everything the handler uses has been built. The frame time is ignored
  // because the timers were given the loop's clock.
  update_ = loop.OnUpdate.Subscribe([this](double) {
    timers_->RunDue();
    manager_->Update();
  });
}

network::http::HttpClient& OnlineServices::Http() { return stack_->Http(); }

OnlineServices::~OnlineServices() {
  // The handler uses the timers and the manager, so it is detached before either is destroyed.
  update_.Reset();
  // The connection first, then its workers, then the embedded server it talks to.
  device_manager_.reset();
  // Objects go in reverse order of construction: the remote procedures were given the manager, the
  // manager the stack and timers, and the stack the timers.
  rpc_.reset();
  manager_.reset();
  stack_.reset();
  timers_.reset();
  if (embedded_) embedded_->Stop();
}

Result<std::unique_ptr<OnlineServices>> StartOnlineServices(const std::string& server_url,
                                                            const std::string& server_key_file,
                                                            engine::MainLoop& loop, platform::Platform& platform,
                                                            OnlineFace face,
                                                            const std::vector<std::string>& embedded_options) {
  if (!platform.device) return Fail("no device services");
  // A given address takes precedence, and the embedded options are then not even parsed.
  if (!server_url.empty()) {
    auto endpoint = ConfiguredEndpoint(server_url, server_key_file);
    if (!endpoint) return endpoint.error();
    log::Info("{} game server at {}", log::Colored("NET", "cyan"), endpoint->hub_address);
    return std::make_unique<OnlineServices>(std::move(*endpoint), nullptr, loop, *platform.device, std::move(face));
  }
  auto settings = server::ParseEmbeddedSettings(embedded_options);
  if (!settings) return Fail("--server-option: " + settings.error().message);
  auto embedded = std::make_unique<EmbeddedServer>();
  // The server's data and its key share this folder, so the key lasts from one run to the next.
  auto endpoint = embedded->Start(paths::DataDir() / "server", std::move(*settings));
  if (!endpoint) return endpoint.error();
  log::Info("{} embedded game server at {}", log::Colored("NET", "cyan"), endpoint->hub_address);
  // Ownership of the running server moves along, and the destructor stops it after its clients are
  // gone.
  return std::make_unique<OnlineServices>(std::move(*endpoint), std::move(embedded), loop, *platform.device,
                                          std::move(face));
}

}  // namespace ludo::app
