#pragma once
// Chat history files, one per table, kept in "ChatData" under the cache folder and named by the
// table's name and ".txt". Table names come from the server, so a name is turned into a plain
// file name first: nothing in it can reach outside the folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace ludo::shell {

class ChatFiles {
 public:
  explicit ChatFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& Folder() const { return folder_; }

  // The file of table `name` (whether or not it exists); an error for a name that cannot be a
  // file name (empty, "." or "..", too long).
  Result<std::filesystem::path> FileOf(std::string_view name) const;
  // Creates the folder and the table's empty file when missing; an existing file is kept.
  Result<std::filesystem::path> InitChatDirecotry(std::string_view name) const;
  // Deletes every chat file whose name contains "lobby" in any case (run at every start).
  void ClearLobbyChatData() const;
  // Deletes every chat file whose table is not in `names`.
  void ClearClubChatData(const std::vector<std::string>& names) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace ludo::shell
