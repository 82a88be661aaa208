/*
 * Starts helper programs with posix_spawnp and checks whether one can be found. SpawnDetached
 * returns as soon as the child is started and leaves the waiting to a detached thread, while
 * RunForOutput blocks until the child's output has ended and the child has exited. Both build
 * their argument array with ArgvPointers and pass on the current environment.
 */
#include "platform/desktop/Spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/Strings.h"

extern char** environ;

namespace ludo::platform::desktop {
namespace {

// The pointers borrow the strings' storage, so argv must outlive the result and stay unchanged;
// the final nullptr marks the end for posix_spawnp.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

Result<void> SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return Fail("no program to start");
  auto args = ArgvPointers(argv);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
  if (rc != 0) return Fail("cannot start " + argv[0] + ": " + std::strerror(rc));
  // Reap the child so it never lingers as a zombie; the game does not wait for it.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return Ok();
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  auto args = ArgvPointers(argv);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end before reading: while that is open, read never reports end of
  // file and the loop below would not finish.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  // Output is drained before waitpid, because a child blocked on a full pipe would never exit.
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) out.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

bool InPath(const std::string& program) {
  // A name with a slash is tested as a path and PATH is not searched.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  for (const auto& dir : strings::Split(path, ':')) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace ludo::platform::desktop
