#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "server/Options.h"
#include "server/store/Database.h"

namespace ludo::server {
namespace {

CommandLine Parse(std::vector<std::string> args, std::string* errors = nullptr) {
  args.insert(args.begin(), "ludo-server");
  std::vector<const char*> argv;
  for (auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  auto result = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  if (errors) *errors = err.str();
  return result;
}

TEST(Options, CommandLineAndConfigFile) {
  testing::TempDir dir;
  const auto key = (dir.path() / "key").string();
  std::ofstream(key) << "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";
  const auto config = (dir.path() / "server.conf").string();
  std::ofstream(config) << "data-dir = \"" << (dir.path() / "from-config").string() << "\"\nkey-file = \"" << key
                        << "\"\nmaintenance = true\nmaintenance-message = \"Back soon\"\n";

  const auto empty = (dir.path() / "empty.conf").string();
  std::ofstream(empty) << "# nothing set\n";

  auto parsed = Parse({"--config", config, "--listen", "127.0.0.1:8080"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->listen_address, "127.0.0.1");
  EXPECT_EQ(parsed.options->port, 8080);
  EXPECT_EQ(parsed.options->data_dir, dir.path() / "from-config");
  EXPECT_TRUE(parsed.options->settings.maintenance.enabled);
  EXPECT_EQ(parsed.options->settings.maintenance.message, "Back soon");

  struct Case {
    std::vector<std::string> args;
    std::string error;
  } bad[] = {
      {{"--key-file", key, "--listen", "127.0.0.1"}, "--listen wants ADDRESS:PORT"},
      {{"--key-file", key, "--listen", "127.0.0.1:70000"}, "--listen wants ADDRESS:PORT"},
      {{"--listen", "127.0.0.1:0", "--config", (dir.path() / "none.conf").string()}, "not readable"},
      {{"--listen", "127.0.0.1:0", "--config", empty}, "--key-file is required"},
      {{"--key-file", (dir.path() / "missing").string()}, "missing"},
      {{"--key-file", key, "--no-such-option"}, "no-such-option"},
  };
  for (const auto& c : bad) {
    std::string errors;
    auto result = Parse(c.args, &errors);
    EXPECT_FALSE(result.options);
    EXPECT_NE(result.exit_code, 0);
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

TEST(Database, MigratesOnceAndRefusesANewerSchema) {
  testing::TempDir dir;
  const auto file = dir.path() / "db";
  {
    auto db = Database::Open(file);
    ASSERT_TRUE(db.ok()) << db.error().message;
    EXPECT_EQ((*db)->schema_version(), 1);
    ASSERT_TRUE((*db)->RecordUser("u1", "1.2.3.4", "dev").ok());
    ASSERT_TRUE((*db)->RecordUser("u1", "5.6.7.8", "dev").ok());  // an update, not a second row
    // Text that looks like SQL is stored as text.
    ASSERT_TRUE((*db)->RecordUser("x'); DROP TABLE users; --", "", "").ok());
  }
  {
    auto db = Database::Open(file);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ((*db)->Count("users"), 2);
    EXPECT_TRUE((*db)->HasUser("u1"));
    EXPECT_EQ((*db)->Count("sqlite_master"), -1);
  }
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  auto newer = Database::Open(file);
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.error().message.find("newer"), std::string::npos);
}

}  // namespace
}  // namespace ludo::server
