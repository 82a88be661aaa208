#pragma once
// A friend at the player's private table, for driver scripts: a fresh account registered on the
// embedded server through its procedures (the one-time code read from its outbox), some coins
// from the operator, and `ludoctl bot --private-join CODE` (found beside `ludo`) playing as that
// friend in a child process. The child ends with the game or with the script: destroying the
// FriendBot stops one still running.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/drive/GameSession.h"
#include "base/Result.h"

namespace ludo::app::drive {

class FriendBot {
 public:
  static constexpr int kCoins = 1000;  // enough for any stake a scenario picks

  // `folder` keeps the child's output (friend.out, friend.err). `extra` goes to `ludoctl bot`.
  static Result<std::unique_ptr<FriendBot>> Start(GameSession& session, const std::string& code,
                                                  const std::vector<std::string>& extra,
                                                  const std::filesystem::path& folder);
  ~FriendBot();
  FriendBot(const FriendBot&) = delete;
  FriendBot& operator=(const FriendBot&) = delete;

  // The child's exit code once it has ended; nullopt while it plays.
  std::optional<int> Poll();
  // What went wrong, for a script's message: the exit code and the end of its standard error.
  std::string Failure() const;

 private:
  FriendBot() = default;

  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  std::filesystem::path err_file_;
};

// `ludoctl` beside the running program.
std::filesystem::path LudoctlBesideThisProgram();

}  // namespace ludo::app::drive
