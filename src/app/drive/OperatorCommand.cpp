/*
 * Runs an operator's command in this process against the data folder of the embedded server. The
 * words are split first and filled in afterwards, and the command's output is captured so that a
 * failure can quote it.
 */
#include "app/drive/OperatorCommand.h"

#include <sstream>

#include "app/drive/DriveScript.h"
#include "server/admin/AdminCommand.h"
#include "shell/PreferenceManager.h"

namespace ludo::app::drive {

namespace {

std::string StoredUserId() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  // Covers both a failed read and a profile that is not there; either way the caller sees an empty
  // id.
  if (!profile || !*profile) return "";
  return (*profile)->UserId.value_or("");
}

}  // namespace

Result<void> RunOperatorCommand(GameSession& session, const std::string& words) {
  const auto folder = session.ServerDataFolder();
  if (!folder) return ludo::Fail("expected the embedded server, found that the game uses another server");
  auto split = SplitArguments(words);
  if (!split) return ludo::Fail("expected operator words, found " + split.error().message);
  std::vector<std::string> args = {"admin", "--data-dir", folder->string()};
  for (auto word : *split) {
    // Only a whole word is replaced, after splitting, so the id stays a single argument whatever
    // it contains.
    if (word == "{user}") {
      word = StoredUserId();
      if (word.empty()) return ludo::Fail("expected a logged-in player for {user}, found none stored");
    }
    args.push_back(std::move(word));
  }
  std::ostringstream out;
  std::ostringstream err;
  const int code = server::admin::RunAdmin(args, out, err);
  if (code != server::admin::kDone) {
    return ludo::Fail("expected the operator's command to succeed, found exit " + std::to_string(code) + ": " +
                      err.str() + out.str());
  }
  return Ok();
}

}  // namespace ludo::app::drive
