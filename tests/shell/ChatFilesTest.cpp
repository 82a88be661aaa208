// The chat files of the tables: made on demand, lobby chat cleared at start, club chat pruned.
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "shell/app/ChatFiles.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

class ChatFilesTest : public ::testing::Test {
 protected:
  // Creates the table's file if needed and appends to it, so text from earlier calls stays. The
  // helper returns void because ASSERT_TRUE requires it, and a failure leaves only the helper, not
  // the calling test.
  void Write(const std::string& table, const std::string& text) {
    auto file = chat.InitChatDirecotry(table);
    ASSERT_TRUE(file.ok()) << file.error().message;
    std::ofstream(*file, std::ios::app) << text;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(chat.Folder()))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TempDir dir;
  ChatFiles chat{dir.path() / "ChatData"};
};

TEST_F(ChatFilesTest, AFileIsMadeOnceAndKeepsWhatItHolds) {
  Write("Club Kings", "hi\n");
  // Asking again must return the same path without emptying the file.
  auto again = chat.InitChatDirecotry("Club Kings");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, dir.path() / "ChatData" / "Club Kings.txt");
  std::ifstream in(*again);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "hi");
}

TEST_F(ChatFilesTest, LobbyChatGoesInAnyCaseAndClubChatKeepsOnlyListedTables) {
  // The word lobby is matched anywhere in the name and in any case, so main_LOBBY goes too.
  for (const char* table : {"Lobby 1", "main_LOBBY", "Club Kings", "Club Queens", "Friends"})
    Write(table, "x");
  chat.ClearLobbyChatData();
  EXPECT_EQ(Files(), (std::vector<std::string>{"Club Kings.txt", "Club Queens.txt", "Friends.txt"}));
  // The list holds table names without the .txt ending; Club Queens is the one table missing from
  // it.
  chat.ClearClubChatData({"Club Kings", "Friends"});
  EXPECT_EQ(Files(), (std::vector<std::string>{"Club Kings.txt", "Friends.txt"}));
}

// Table names come from the server: none of them reaches outside the chat folder.
TEST_F(ChatFilesTest, TableNamesStayInsideTheFolder) {
  // Joined unchanged, "../escape" would land beside the chat folder, and "/etc/passwd" would
  // replace the folder altogether, as an absolute right-hand path does.
  for (const char* table : {"../escape", "a/b", "..\\up", "/etc/passwd"}) {
    auto file = chat.InitChatDirecotry(table);
    ASSERT_TRUE(file.ok()) << table;
    EXPECT_EQ(file->parent_path(), dir.path() / "ChatData") << table;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "escape.txt"));
  // These names leave no usable file name, so they are refused with an error instead of being
  // altered.
  for (const char* table : {"", ".", ".."}) EXPECT_FALSE(chat.InitChatDirecotry(table).ok()) << table;
}

}  // namespace
}  // namespace ludo::shell
