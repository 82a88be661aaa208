/*
 * Checks how the server takes its settings, how its SQLite store behaves and what a first start
 * leaves on disk. Each test works in its own temporary folder, so files, databases and keys never
 * carry over between tests. The option tests feed argument lists and config files to the parsers
 * and compare the resulting settings or error texts. The database and first-start tests run part
 * of their work in an inner scope, or reopen the same path, to show what persists after the first
 * owner is gone.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "server/Options.h"
#include "server/Server.h"
#include "server/store/Database.h"
#include "server/store/Migrations.h"

namespace ludo::server {
namespace {

// Puts the program name in front, as a real argv has it, and returns the parser's result; the
// error text is copied out only when the caller passes a place for it. The argv pointers point
// into args, so args must not change once they are collected.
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
  // The data folder, key file and maintenance settings come from this file and the listen address
  // and thread count from the command line, so the checks below show both sources ending up in one
  // result.
  std::ofstream(config) << "data-dir = \"" << (dir.path() / "from-config").string() << "\"\nkey-file = \"" << key
                        << "\"\nmaintenance = true\nmaintenance-message = \"Back soon\"\n";

  const auto empty = (dir.path() / "empty.conf").string();
  std::ofstream(empty) << "# nothing set\n";

  auto parsed = Parse({"--config", config, "--listen", "127.0.0.1:8080", "--io-threads", "3"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->io_threads, 3u);
  EXPECT_EQ(parsed.options->listen_address, "127.0.0.1");
  EXPECT_EQ(parsed.options->port, 8080);
  EXPECT_EQ(parsed.options->data_dir, dir.path() / "from-config");
  EXPECT_TRUE(parsed.options->settings.maintenance.enabled);
  EXPECT_EQ(parsed.options->settings.maintenance.message, "Back soon");

  // Each error is only a piece of the expected message, matched by a search. Port 70000 is above
  // 65535, the highest a TCP port can be, and gets the same message as a missing port.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } bad[] = {
      {{"--key-file", key, "--listen", "127.0.0.1"}, "--listen wants ADDRESS:PORT"},
      {{"--key-file", key, "--listen", "127.0.0.1:70000"}, "--listen wants ADDRESS:PORT"},
      {{"--listen", "127.0.0.1:0", "--config", (dir.path() / "none.conf").string()}, "not readable"},
      {{"--key-file", (dir.path() / "missing").string()}, "missing"},
      {{"--key-file", key, "--no-such-option"}, "no-such-option"},
  };
  // Without a key file the server makes its own in the data folder on the first start.
  auto keyless = Parse({"--listen", "127.0.0.1:0", "--config", empty});
  ASSERT_TRUE(keyless.options);
  // Parsing only leaves the path empty; the key itself is made when the server starts, as the
  // FirstStart test shows.
  EXPECT_TRUE(keyless.options->key_file.empty());
  EXPECT_EQ(keyless.options->io_threads, 0u);  // one socket thread per core
  EXPECT_FALSE(keyless.options->settings.accounts.google_registration);
  EXPECT_TRUE(Parse({"--config", empty, "--google-registration"}).options->settings.accounts.google_registration);

  for (const auto& c : bad) {
    std::string errors;
    auto result = Parse(c.args, &errors);
    EXPECT_FALSE(result.options);
    EXPECT_NE(result.exit_code, 0);
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

TEST(Options, EmbeddedSettingsTakeServerOptionsButNotTheHostsOwn) {
  testing::TempDir dir;
  const auto package = (dir.path() / "Pelmora.apk").string();
  std::ofstream(package) << "pkg";
  // Here the names carry no leading dashes: a bare name switches a flag on, and "name=value" sets
  // a value. The package file is written first because a path to a missing file is refused, as the
  // list below shows.
  auto settings = ParseEmbeddedSettings({"maintenance", "maintenance-message=Back at six", "android-version=2.4",
                                         "block-version=3.0", "forceful-update", "update-package=" + package});
  ASSERT_TRUE(settings) << settings.error().message;
  EXPECT_TRUE(settings->maintenance.enabled);
  EXPECT_EQ(settings->maintenance.message, "Back at six");
  EXPECT_EQ(settings->version.updated_android_version, "2.4");
  EXPECT_EQ(settings->version.block_version, "3.0");
  EXPECT_TRUE(settings->version.forceful_update);
  EXPECT_EQ(settings->version.update_package, package);
  EXPECT_TRUE(ParseEmbeddedSettings({}));

  // The first four belong to the host program: address, data folder, key file and config. The
  // others fail on their form or content: leading dashes, an unknown name, a missing package file
  // and an empty name.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"listen=0.0.0.0:80"}, {"data-dir=/tmp"}, {"key-file=k"}, {"config=x.conf"}, {"--maintenance"},
           {"no-such-setting=1"}, {"update-package=" + (dir.path() / "missing.apk").string()}, {"=1"}}) {
    EXPECT_FALSE(ParseEmbeddedSettings(bad)) << bad[0];
  }
}

TEST(Database, MigratesOnceAndRefusesANewerSchema) {
  testing::TempDir dir;
  const auto file = dir.path() / "db";
  {
    auto db = Database::Open(file);
    ASSERT_TRUE(db.ok()) << db.error().message;
    // The schema version equals the number of migrations, so a new file must have gone through all
    // of them.
    EXPECT_EQ((*db)->schema_version(), static_cast<int>(Migrations().size()));
    ASSERT_TRUE((*db)->RecordUser("u1", "1.2.3.4", "dev").ok());
    ASSERT_TRUE((*db)->RecordUser("u1", "5.6.7.8", "dev").ok());  // an update, not a second row
    // Text that looks like SQL is stored as text.
    ASSERT_TRUE((*db)->RecordUser("x'); DROP TABLE users; --", "", "").ok());
  }
  {
    auto db = Database::Open(file);
    ASSERT_TRUE(db.ok());
    // Three calls leave two rows: "u1" once, and the SQL-like id as an ordinary user. The second
    // figure also shows that reopening the file kept its data.
    EXPECT_EQ((*db)->Count("users"), 2);
    EXPECT_TRUE((*db)->HasUser("u1"));
    // This table exists in every SQLite file, yet Count answers -1 for it, which keeps a refusal
    // apart from an empty table's 0.
    EXPECT_EQ((*db)->Count("sqlite_master"), -1);
  }
  // A plain SQLite connection raises the stored version past what the migrations reach, as a later
  // server would. Opening must then fail and not work on a schema it doesn't know.
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  auto newer = Database::Open(file);
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.error().message.find("newer"), std::string::npos);
}

TEST(Database, PortableStatementsBindTheirValuesAndTransactionsAreAllOrNothing) {
  testing::TempDir dir;
  auto opened = Database::Open(dir.path() / "db");
  ASSERT_TRUE(opened.ok());
  // The reference points into the opened database, so it is valid only while that result lives.
  Sql& sql = **opened;
  ASSERT_TRUE(sql.Execute("CREATE TABLE t (k TEXT PRIMARY KEY, n INTEGER)").ok());
  const std::string hostile = "x'); DROP TABLE t; --";
  // Execute answers with the number of rows changed; the fallback of -1 makes an error differ from
  // a statement that changed nothing.
  EXPECT_EQ(sql.Execute("INSERT INTO t (k, n) VALUES (?, ?)", {hostile, std::int64_t{5}}).value_or(-1), 1);
  auto rows = sql.Query("SELECT k, n FROM t WHERE k = ?", {hostile});
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front().Text(0), hostile);
  EXPECT_EQ(rows->front().Int(1), 5);
  EXPECT_FALSE(sql.Query("SELECT k FROM t WHERE k = ?", {}).ok());  // a missing value is an error, not a null

  // A failing body undoes everything it did; an inner failure undoes only the inner part.
  auto failed = sql.Transaction([&]() -> Result<void> {
    (void)sql.Execute("INSERT INTO t (k, n) VALUES ('a', 1)");
    return Fail("changed my mind");
  });
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(sql.Transaction([&]() -> Result<void> {
                   (void)sql.Execute("INSERT INTO t (k, n) VALUES ('b', 2)");
                   // The exception does not leave the inner Transaction: it comes back as a failed
                   // result, so the outer body can go on and commit.
                   EXPECT_FALSE(sql.Transaction([&]() -> Result<void> {
                                      (void)sql.Execute("INSERT INTO t (k, n) VALUES ('c', 3)");
                                      throw std::runtime_error("inner");
                                    }).ok());
                   return Ok();
                 }).ok());
  auto keys = sql.Query("SELECT k FROM t ORDER BY k");
  ASSERT_TRUE(keys.ok());
  // Of the three inserts only "b" remains: "a" went with its failed transaction and "c" with the
  // inner one.
  ASSERT_EQ(keys->size(), 2u);
  EXPECT_EQ(keys->at(0).Text(0), "b");
  // The mask keeps just the permission bits; what is left must be read and write for the owner
  // alone (0600).
  EXPECT_EQ(std::filesystem::status(dir.path() / "db").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Starts two servers in turn on one data folder, with no key file named in the options. The first
// must write hub.key and the second must find and keep it, so the key text is carried out of the
// inner scope for the comparison.
TEST(FirstStart, AServerWithoutAKeyFileMakesAPrivateOneAndKeepsIt) {
  testing::TempDir dir;
  ServerOptions options;
  options.data_dir = dir.path() / "data";
  std::string key_text;
  {
    Server server;
    ASSERT_TRUE(server.Start(options).ok());
    server.Stop();
    const auto key_file = options.data_dir / "hub.key";
    ASSERT_TRUE(std::filesystem::exists(key_file));
    EXPECT_EQ(std::filesystem::status(key_file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(options.data_dir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    std::ifstream(key_file) >> key_text;
    EXPECT_EQ(key_text.size(), 32u);
    // The right length alone isn't enough: the stored text must also load as a key.
    EXPECT_TRUE(envelope::Key::FromText(key_text).ok());
  }
  Server again;
  ASSERT_TRUE(again.Start(options).ok());
  again.Stop();
  std::string kept;
  std::ifstream(options.data_dir / "hub.key") >> kept;
  EXPECT_EQ(kept, key_text);
}

}  // namespace
}  // namespace ludo::server
