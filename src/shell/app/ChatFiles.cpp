/*
 * Turns table names into chat history files in one folder, creates them and clears out old ones.
 * PlainName spells a name the same way when a path is built and when ClearClubChatData decides
 * what to keep, so a kept table matches its file. The clearing methods list the folder afresh on
 * each call and pass over files they cannot delete.
 */
#include "shell/app/ChatFiles.h"

#include <fstream>
#include <set>

#include "base/Paths.h"
#include "base/Strings.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

// A table name as one plain file name: separators and control characters become "_".
Result<std::string> PlainName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 200) {
    return Fail("not a table name for a chat file: \"" + std::string(name.substr(0, 40)) + "\"");
  }
  std::string plain(name);
  for (char& c : plain) {
    // Compared unsigned, UTF-8 bytes from 0x80 up are kept; as signed chars they would be negative
    // and count as control characters. "a/b" becomes "a_b.txt".
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  return plain + ".txt";
}

// The list is complete before a caller deletes anything, so removals cannot disturb the iteration.
// A folder that cannot be opened gives an empty list.
std::vector<fs::path> ChatFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".txt") files.push_back(it->path());
  }
  return files;
}

}  // namespace

Result<fs::path> ChatFiles::FileOf(std::string_view name) const {
  auto plain = PlainName(name);
  if (!plain) return plain.error();
  return folder_ / *plain;
}

Result<fs::path> ChatFiles::InitChatDirecotry(std::string_view name) const {
  auto file = FileOf(name);
  if (!file) return file;
  if (!paths::EnsurePrivateDir(folder_)) return Fail("cannot create the chat folder " + folder_.string());
  std::error_code ec;
  if (fs::exists(*file, ec)) return file;
  std::ofstream create(*file, std::ios::binary | std::ios::app);
  if (!create) return Fail("cannot create " + file->string());
  return file;
}

void ChatFiles::ClearLobbyChatData() const {
  for (const auto& file : ChatFilesIn(folder_)) {
    if (strings::ToLower(file.filename().string()).find("lobby") == std::string::npos) continue;
    std::error_code ec;
    fs::remove(file, ec);
  }
}

void ChatFiles::ClearClubChatData(const std::vector<std::string>& names) const {
  // Holds file names, not table names, to compare directly with the folder's entries. A name
  // PlainName refuses keeps nothing.
  std::set<std::string> kept;
  for (const auto& name : names) {
    if (auto plain = PlainName(name)) kept.insert(*plain);
  }
  for (const auto& file : ChatFilesIn(folder_)) {
    if (kept.count(file.filename().string()) != 0) continue;
    std::error_code ec;
    fs::remove(file, ec);
  }
}

}  // namespace ludo::shell
