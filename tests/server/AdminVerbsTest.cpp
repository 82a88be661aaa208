// The operators' account and content verbs on a server's data folder: what they print, their
// exit codes, and that bad input changes nothing.
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"
#include "server/admin/AdminCommand.h"
#include "server/store/Database.h"
#include "support/StoredAccounts.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

// Each test gets a fresh fixture, so it starts with just the two accounts from SetUp. Within one
// test every Admin call works on the same database file, and effects carry over from call to call.
class AdminVerbs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The users listing in the good-input test spells out these ids, numbers and names, so a
    // change here must be made there too.
    StoreAccount(DatabaseFile(), {"u-alice", "9876543210", "Alice", "0f0e0d0c-aaaa-4bbb-8ccc-111111111111"},
                 1);
    StoreAccount(DatabaseFile(), {"u-bob", "9123456789", "Bob", "0f0e0d0c-aaaa-4bbb-8ccc-222222222222"}, 2);
  }

  // Admin passes only the folder, so this file name has to be the one the verbs open inside it;
  // otherwise they would not find the accounts stored by SetUp.
  std::filesystem::path DatabaseFile() const { return dir_.path() / "ludo-server.db"; }

  // The two streams are kept apart so that a test can tell an error message from normal output.
  struct Run {
    int code;
    std::string out;
    std::string err;
  };
  // Runs the command in-process, with the verb's words placed after the folder option. An empty
  // list leaves only the option, which is how the "no verb" case is made.
  Run Admin(std::vector<std::string> words) {
    std::vector<std::string> args = {"admin", "--data-dir", dir_.path().string()};
    args.insert(args.end(), words.begin(), words.end());
    std::ostringstream out, err;
    const int code = server::admin::RunAdmin(args, out, err);
    return {code, out.str(), err.str()};
  }

  // Everything the verbs may change, as one text to compare.
  std::string Snapshot() {
    // A new handle is opened for each snapshot, so the numbers come from what is stored in the
    // file.
    auto db = server::Database::Open(DatabaseFile());
    EXPECT_TRUE(db.ok());
    std::string text;
    // The order of the queries fixes the place of each number in the text, and the expected
    // strings below rely on it. COUNT(session_hash) skips NULLs, so it counts only accounts that
    // have a session. A verb that writes to another table needs a query here before these tests
    // can notice it.
    for (const char* query :
         {"SELECT COUNT(*) FROM notices", "SELECT COUNT(*) FROM headlines", "SELECT COUNT(*) FROM banners",
          "SELECT COUNT(*) FROM pending_actions", "SELECT SUM(active) FROM accounts",
          "SELECT COUNT(session_hash) FROM accounts", "SELECT COUNT(*) FROM game_results"}) {
      auto rows = (*db)->Query(query);
      EXPECT_TRUE(rows.ok()) << query;
      // A failed or empty query still adds one field, "?", so the later numbers keep their places.
      text += rows.ok() && !rows->empty() ? rows->front().Text(0) + "," : "?,";
    }
    return text;
  }

  TempDir dir_;
};

// One command and its expected result. The name only labels failures, and the words are what
// follows the folder option.
struct VerbCase {
  const char* name;
  std::vector<std::string> words;
  int code;
  const char* out_has;  // a piece of what it prints (stdout for 0, stderr otherwise)
};

// All rows run against the same untouched database, so their order does not matter, and each must
// leave the counts as they were before the first.
TEST_F(AdminVerbs, BadInputExitsTwoAndChangesNothing) {
  // One byte over the limit of 300 that the expected message names.
  const std::string long_headline(301, 'h');
  // The refusals differ by verb: a line break is refused in a headline, while the good-input test
  // sets a notice that has one. The byte E9 would begin a three-byte UTF-8 sequence, but nothing
  // follows it, so the text is invalid. A removal id of -1 or "first" gets the usage line, while a
  // well-formed id with no row, such as 7, gets "no headline 7".
  const std::vector<VerbCase> cases = {
      {"no verb", {}, 2, "no verb given"},
      {"an unknown verb", {"explode"}, 2, "unknown verb \"explode\""},
      {"users with extra words", {"users", "all"}, 2, "users takes no words"},
      {"user without an id", {"user"}, 2, "usage: user ID"},
      {"an unknown user", {"user", "u-nobody"}, 2, "no user \"u-nobody\""},
      {"disable without an id", {"disable"}, 2, "usage: disable ID"},
      {"disable two ids", {"disable", "u-alice", "u-bob"}, 2, "usage: disable ID"},
      {"disable an unknown user", {"disable", "u-nobody"}, 2, "no user \"u-nobody\""},
      {"a notice without text", {"notice", "set"}, 2, "put the text in quotes"},
      {"a blank notice", {"notice", "set", "   "}, 2, "the text is empty"},
      {"a notice in two words", {"notice", "set", "two", "words"}, 2, "put the text in quotes"},
      {"a notice with a control character", {"notice", "set", "bell\a"}, 2, "control characters"},
      {"a notice that is not UTF-8", {"notice", "set", "caf\xE9"}, 2, "not UTF-8"},
      {"a headline with a line break", {"headline", "add", "one\ntwo"}, 2, "control characters"},
      {"a headline too long", {"headline", "add", long_headline}, 2, "longer than 300 bytes"},
      {"a banner without a picture",
       {"banner", "add", "https://example.org"},
       2,
       "usage: banner add URL IMG"},
      {"a banner opening a script",
       {"banner", "add", "javascript:alert(1)", "https://example.org/b.png"},
       2,
       "URL must be"},
      {"a banner with a space",
       {"banner", "add", "https://example.org/a b", "https://example.org/b.png"},
       2,
       "URL must be"},
      {"a banner picture that is a file",
       {"banner", "add", "https://example.org", "file:///etc/passwd"},
       2,
       "IMG must be"},
      {"remove a headline that is none", {"headline", "remove", "7"}, 2, "no headline 7"},
      {"remove a banner by a word", {"banner", "remove", "first"}, 2, "usage: banner remove ID"},
      {"remove a banner by a negative id", {"banner", "remove", "-1"}, 2, "usage: banner remove ID"},
      {"clear the notice of a word", {"notice", "clear", "now"}, 2, "notice clear takes no words"},
      {"award without points", {"leaderboard", "award", "u-alice"}, 2, "usage: leaderboard award USER POINTS"},
      {"award no points", {"leaderboard", "award", "u-alice", "0"}, 2, "POINTS must be"},
      {"award negative points", {"leaderboard", "award", "u-alice", "-5"}, 2, "POINTS must be"},
      {"award a word", {"leaderboard", "award", "u-alice", "many"}, 2, "POINTS must be"},
      {"award too many", {"leaderboard", "award", "u-alice", "1000000"}, 2, "POINTS must be"},
      {"award an unknown user", {"leaderboard", "award", "u-nobody", "5"}, 2, "no user \"u-nobody\""},
  };
  const std::string before = Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = Admin(c.words);
    EXPECT_EQ(run.code, c.code);
    EXPECT_NE(run.err.find(c.out_has), std::string::npos) << run.err;
    // Comparing after each row, not once at the end, makes the first failure name the row that
    // wrote something.
    EXPECT_EQ(Snapshot(), before);
  }
}

// The rows are a script and their order matters. The users listing comes first because it expects
// Bob to be active, and removing headline 2 needs both headlines added before it. Disabling Bob
// twice must succeed both times with the same message.
TEST_F(AdminVerbs, GoodInputDoesWhatItSays) {
  const std::vector<VerbCase> cases = {
      {"users", {"users"}, 0, "u-alice\t9876543210\tAlice\tactive\nu-bob\t9123456789\tBob\tactive\n"},
      {"one user", {"user", "u-bob"}, 0, "name: Bob\n"},
      {"a notice", {"notice", "set", "Tournament on Sunday\nAll welcome"}, 0, "notice set"},
      {"a headline", {"headline", "add", "Double points this weekend"}, 0, "headline 1 added"},
      {"a banner",
       {"banner", "add", "https://example.org/offer", "https://example.org/offer.png"},
       0,
       "banner 1 added"},
      {"disable", {"disable", "u-bob"}, 0, "disabled u-bob"},
      {"disable again", {"disable", "u-bob"}, 0, "disabled u-bob"},
      {"a second headline", {"headline", "add", "Gone soon"}, 0, "headline 2 added"},
      {"headlines", {"headline", "list"}, 0, "1\tDouble points this weekend\n2\tGone soon\n"},
      {"remove a headline", {"headline", "remove", "2"}, 0, "headline 2 removed"},
      {"banners", {"banner", "list"}, 0, "1\thttps://example.org/offer\thttps://example.org/offer.png\n"},
      {"leaderboard points", {"leaderboard", "award", "u-alice", "5"}, 0, "5 points awarded to u-alice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = Admin(c.words);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
    // No verb's output may contain the word "hash", which keeps the stored hash columns out of
    // what operators see.
    EXPECT_EQ(run.out.find("hash"), std::string::npos);
  }
  // notices, headlines, banners, requests for the server, active accounts, sessions, results
  EXPECT_EQ(Snapshot(), "1,1,1,2,1,1,1,");
  const Run user = Admin({"user", "u-bob", "--json"});
  // Stops here on failure, because json::parse throws on text that is not JSON.
  ASSERT_EQ(user.code, 0);
  const json bob = json::parse(user.out);
  EXPECT_EQ(bob["active"], false);
  EXPECT_EQ(bob["logged_in"], false);
  EXPECT_FALSE(bob.contains("pin_hash"));
  ASSERT_EQ(Admin({"notice", "clear"}).code, 0);
  ASSERT_EQ(Admin({"banner", "remove", "1"}).code, 0);
  // Against the snapshot above, only the first and third numbers drop from 1 to 0, for the notice
  // and the banner. The headline left after adding two and removing one is still there.
  EXPECT_EQ(Snapshot(), "0,1,0,2,1,1,1,");
  const Run users = Admin({"users", "--json"});
  ASSERT_EQ(users.code, 0);
  // Bob is still listed, since disabling an account does not delete it.
  EXPECT_EQ(json::parse(users.out).size(), 2u);
}

}  // namespace
}  // namespace ludo::testing
