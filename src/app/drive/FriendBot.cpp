/*
 * Brings a second player to a private table by running ludoctl beside the game. FriendBot::Start
 * registers a fresh number through two remote procedures, taking the code from the server's outbox
 * in between, credits coins with an in-process admin command, and then launches the bot as a child
 * process. Each step needs the one before it, and the first failure ends the start with a message.
 * Afterwards the object owns the child: Poll collects its exit without blocking, and the
 * destructor stops it if it is still running.
 */
#include "app/drive/FriendBot.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "app/OnlineServices.h"
#include "app/drive/OutboxCodes.h"
#include "base/Log.h"
#include "server/admin/AdminCommand.h"

extern char** environ;

namespace ludo::app::drive {
namespace {

using nlohmann::json;

constexpr const char* kPin = "135790";
constexpr auto kCodeWait = std::chrono::seconds(10);

// Starts `args` with its standard output and error in files; the child's id.
Result<pid_t> Spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
                    const std::filesystem::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The pointers borrow from `args`, which outlives the call; posix_spawn does not change the
  // strings despite the non-const type.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Needs a real path in args[0], because this variant does not search PATH. It returns the error
  // number itself, so errno is not consulted.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return Fail("cannot start " + args[0] + ": " + std::strerror(failed));
  return pid;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One procedure through `ludoctl rpc`, waited for; its answer.
Result<json> Procedure(const std::vector<std::string>& connection, const std::string& name, const json& data,
                       const std::filesystem::path& folder) {
  // `connection` already holds the program, "rpc" and the server options, so only the procedure
  // name and its JSON follow. The output files are named after the procedure, so the two calls do
  // not overwrite each other.
  std::vector<std::string> args = connection;
  args.insert(args.end(), {name, data.dump()});
  const auto out = folder / ("friend-" + name + ".out");
  const auto err = folder / ("friend-" + name + ".err");
  auto pid = Spawn(args, out, err);
  if (!pid) return pid.error();
  int status = 0;
  // A signal can interrupt the wait before the child ends, so it is repeated for that case only.
  while (waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Fail("ludoctl rpc " + name + " failed: " + ReadFile(err));
  // With exceptions off, unreadable output becomes a discarded value, which fails the is_object
  // test, and the raw output then goes into the message.
  json answer = json::parse(ReadFile(out), nullptr, false);
  if (!answer.is_object() || answer.value("Status", false) != true)
    return Fail("the server refused " + name + ": " + (answer.is_object() ? answer.value("Message", std::string("")) : ReadFile(out)));
  return answer;
}

std::string FreshMobile() {
  std::random_device random;
  std::uniform_int_distribution<int> digit(0, 9);
  // "97" plus eight random digits makes ten, so repeated runs against the same data folder are
  // unlikely to meet a number already registered.
  std::string mobile = "97";
  while (mobile.size() < 10) mobile += static_cast<char>('0' + digit(random));
  return mobile;
}

}  // namespace

// Follows Linux's link to the running executable, so the working directory does not matter; if the
// link cannot be read, it falls back to ludoctl in the current directory.
std::filesystem::path LudoctlBesideThisProgram() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / "ludoctl";
}

Result<std::unique_ptr<FriendBot>> FriendBot::Start(GameSession& session, const std::string& code,
                                                    const std::vector<std::string>& extra,
                                                    const std::filesystem::path& folder) {
  const auto server_folder = session.ServerDataFolder();
  OnlineServices* online = session.App().Online();
  // The steps below read the server's key and outbox and credit coins in its data folder, so they
  // only work with the embedded server.
  if (!server_folder || online == nullptr) return Fail("the game uses another server than its own");
  const std::filesystem::path ludoctl = LudoctlBesideThisProgram();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ludoctl, ec)) return Fail("no ludoctl beside ludo (" + ludoctl.string() + ")");
  std::filesystem::create_directories(folder, ec);
  const std::string address = online->Endpoint().hub_address;
  const std::string key_file = (*server_folder / "envelope.key").string();
  const std::vector<std::string> connection = {ludoctl.string(), "rpc", "--server", address, "--key-file", key_file};

  // Registered as a player registers: a code to the mobile number, then the code sent back.
  const std::string mobile = FreshMobile();
  auto sent = Procedure(connection, "getotp", {{"MobNo", mobile}, {"UName", "Friend"}, {"PIN", kPin}, {"DeviceId", "friend-bot"}},
                        folder);
  if (!sent) return sent.error();
  std::optional<std::string> otp;
  // Looks for the code first and checks the time after, every 20 ms for up to kCodeWait. A code
  // already written is picked up without sleeping.
  for (auto until = std::chrono::steady_clock::now() + kCodeWait;
       !(otp = NewestCode(*server_folder / "outbox.jsonl", mobile)) && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!otp) return Fail("no code reached the friend's number");
  auto registered = Procedure(connection, "registeruser",
                              {{"LoginId", mobile}, {"MobNo", mobile}, {"UName", "Friend"}, {"PIN", *otp},
                               {"Otp", *otp}, {"DeviceId", "friend-bot"}, {"RegisterType", "MOBILE"}},
                              folder);
  if (!registered) return registered.error();
  const std::string user = (*registered)["Data"].value("UserId", std::string());
  if (user.empty()) return Fail("the friend's registration named no user");

  std::ostringstream admin_out, admin_err;
  const int credited = server::admin::RunAdmin({"admin", "--data-dir", server_folder->string(), "credit", user,
                                                std::to_string(kCoins), "--pot", "deposit", "--note", "a friend's coins"},
                                               admin_out, admin_err);
  if (credited != server::admin::kDone) return Fail("the friend's coins were not credited: " + admin_err.str());

  std::vector<std::string> args = {ludoctl.string(), "bot", "--server", address, "--key-file", key_file,
                                   "--login", mobile + ":" + kPin, "--private-join", code};
  // The script's own arguments come last, after the fixed ones.
  args.insert(args.end(), extra.begin(), extra.end());
  std::unique_ptr<FriendBot> bot(new FriendBot());
  bot->err_file_ = folder / "friend.err";
  auto pid = Spawn(args, folder / "friend.out", bot->err_file_);
  if (!pid) return pid.error();
  bot->pid_ = *pid;
  log::Info("drive: a friend joins the private table");
  return bot;
}

FriendBot::~FriendBot() {
  // A child that Poll has already collected must not be signalled, since its id may by then belong
  // to another process.
  if (pid_ <= 0 || exit_code_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waits for the bot to end so that no zombie process stays behind; this blocks until it does.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<int> FriendBot::Poll() {
  // A child can be collected only once, so the first result is kept and returned from then on.
  if (exit_code_ || pid_ <= 0) return exit_code_;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  // While the bot runs, waitpid returns 0 and the code stays empty. A death by signal is reported
  // the way a shell does it: SIGTERM, 15, becomes 143.
  if (done == pid_) exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return exit_code_;
}

std::string FriendBot::Failure() const {
  std::string err = ReadFile(err_file_);
  // Keeps the last 600 bytes, since the end of the output is where the final error stands.
  if (err.size() > 600) err = "..." + err.substr(err.size() - 600);
  while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
  return "the friend's bot exited " + (exit_code_ ? std::to_string(*exit_code_) : std::string("?")) + ": " + err;
}

}  // namespace ludo::app::drive
