// Preferences in SQLite and credentials in protected storage, on real files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "platform/storage/EncryptedFileStorage.h"
#include "platform/storage/OpenStorage.h"
#include "platform/storage/SqlitePreferences.h"

namespace ludo::platform {
namespace {

// Returns the nine permission bits. The struct starts zeroed, so when stat fails the result is 0
// and the failure is recorded here.
unsigned Mode(const std::filesystem::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return info.st_mode & 0777;
}

// Reads the raw bytes, with no text conversion. A file that can't be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ASSERT can't be used in a function that returns a value, so a failure is recorded and null comes
// back; callers assert on the pointer before using it.
std::unique_ptr<SqlitePreferences> OpenPrefs(const std::filesystem::path& file) {
  auto prefs = SqlitePreferences::Open(file);
  EXPECT_TRUE(prefs.ok()) << (prefs.ok() ? "" : prefs.error().message);
  return prefs.ok() ? std::move(prefs).value() : nullptr;
}

TEST(SqlitePreferences, ValuesSurviveReopeningWithTheirKinds) {
  ludo::testing::TempDir dir;
  const auto file = PreferencesFile(dir.path());
  const std::string hostile_key = "x'); DROP TABLE preferences; --";
  {
    // The block ends this store's life before the file is opened again, so the values read below
    // must come from disk.
    auto prefs = OpenPrefs(file);
    ASSERT_TRUE(prefs);
    ASSERT_TRUE(prefs->SetString("pk_user_profile", R"({"UName":"राहुल"})").ok());
    ASSERT_TRUE(prefs->SetInt("pk_enable_audio", 1).ok());
    ASSERT_TRUE(prefs->SetFloat("pk_scale_ratio", 0.5625).ok());
    // The length is given because the value holds a zero byte; code that treated it as a C string
    // would keep just the first letter. The key has a quote in it, so it comes back only if it is
    // handled as data and not as part of the SQL.
    ASSERT_TRUE(prefs->SetString(hostile_key, std::string("a\0b", 3)).ok());
    ASSERT_TRUE(prefs->SetInt("changes_kind", 3).ok());
    // The later write replaces both the value and its kind, so the integer can't be read any more.
    ASSERT_TRUE(prefs->SetString("changes_kind", "now text").ok());
  }
  EXPECT_EQ(Mode(file), 0600u);
  auto prefs = OpenPrefs(file);
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->GetString("pk_user_profile"), R"({"UName":"राहुल"})");
  EXPECT_EQ(prefs->GetInt("pk_enable_audio"), 1);
  // 0.5625 is 9/16, which binary floating point holds exactly, so plain equality is right here.
  EXPECT_EQ(prefs->GetFloat("pk_scale_ratio"), 0.5625);
  EXPECT_EQ(prefs->GetString(hostile_key), std::string("a\0b", 3));
  EXPECT_EQ(prefs->GetString("changes_kind"), "now text");
  EXPECT_EQ(prefs->GetInt("changes_kind"), std::nullopt) << "a value is read only as the kind it was stored as";
  EXPECT_EQ(prefs->GetString("pk_enable_audio"), std::nullopt);
  EXPECT_EQ(prefs->GetInt("absent"), std::nullopt);
  EXPECT_TRUE(prefs->HasKey("pk_scale_ratio"));
  EXPECT_FALSE(prefs->HasKey("absent"));

  ASSERT_TRUE(prefs->DeleteKey("pk_enable_audio").ok());
  EXPECT_FALSE(prefs->HasKey("pk_enable_audio"));
  EXPECT_TRUE(prefs->HasKey("pk_user_profile"));
  ASSERT_TRUE(prefs->DeleteAll().ok());
  EXPECT_FALSE(prefs->HasKey("pk_user_profile"));
}

TEST(SqlitePreferences, AnUnreadableFileIsKeptAsideAndAFreshOneStarts) {
  ludo::testing::TempDir dir;
  const auto file = PreferencesFile(dir.path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store opens the file.
  std::ofstream(file) << "this is not a database, but somebody may want it back";
  auto prefs = OpenPrefs(file);
  ASSERT_TRUE(prefs);
  EXPECT_FALSE(prefs->HasKey("anything"));
  ASSERT_TRUE(prefs->SetInt("pk_enable_audio", 0).ok());
  EXPECT_EQ(ReadAll(file.string() + ".unreadable"), "this is not a database, but somebody may want it back");
}

// Takes the folder and not a file, because the key and the data are two files inside it. Failure
// is handled as in OpenPrefs.
std::unique_ptr<EncryptedFileStorage> OpenSecrets(const std::filesystem::path& dir) {
  auto storage = EncryptedFileStorage::Open(dir);
  EXPECT_TRUE(storage.ok()) << (storage.ok() ? "" : storage.error().message);
  return storage.ok() ? std::move(storage).value() : nullptr;
}

TEST(EncryptedFileStorage, KeepsSecretsEncryptedAcrossRuns) {
  ludo::testing::TempDir dir;
  const std::string credentials = R"({"MobNo":"9876543210","Pin":"2468"})";
  {
    auto storage = OpenSecrets(dir.path());
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->Set("pk_user_cred", credentials).ok());
    ASSERT_TRUE(storage->Set("other", "x").ok());
  }
  EXPECT_EQ(Mode(EncryptedFileStorage::KeyFile(dir.path())), 0600u);
  EXPECT_EQ(Mode(EncryptedFileStorage::DataFile(dir.path())), 0600u);
  // The number and the PIN would show up in these bytes if the values were stored as plain text.
  const std::string on_disk = ReadAll(EncryptedFileStorage::DataFile(dir.path()));
  EXPECT_EQ(on_disk.find("2468"), std::string::npos);
  EXPECT_EQ(on_disk.find("9876543210"), std::string::npos);

  auto storage = OpenSecrets(dir.path());
  ASSERT_TRUE(storage);
  // This store is a new one, so reading the value needs the key file that the first one left
  // behind.
  EXPECT_EQ(storage->Get("pk_user_cred"), credentials);
  ASSERT_TRUE(storage->Remove("pk_user_cred").ok());
  EXPECT_EQ(storage->Get("pk_user_cred"), std::nullopt);
  EXPECT_EQ(storage->Get("other"), "x");
  EXPECT_TRUE(storage->Remove("never stored").ok());
}

TEST(EncryptedFileStorage, ATamperedOrForeignFileReadsAsNothingAndIsKeptAside) {
  struct Damage {
    const char* label;
    std::function<void(const std::filesystem::path& dir)> apply;
  };
  const std::vector<Damage> damages = {
      {"one flipped byte", [](const std::filesystem::path& d) {
         std::string bytes = ReadAll(EncryptedFileStorage::DataFile(d));
         // Flipping the lowest bit keeps the length the same, so the damage can be noticed only by
         // checking the content.
         bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 1);
         std::ofstream(EncryptedFileStorage::DataFile(d), std::ios::binary) << bytes;
       }},
      {"another installation's key", [](const std::filesystem::path& d) {
         // With the key gone, the next open has to work with a new one, which can't decrypt data
         // written under the old.
         std::filesystem::remove(EncryptedFileStorage::KeyFile(d));
       }},
      {"not a credentials file", [](const std::filesystem::path& d) {
         std::ofstream(EncryptedFileStorage::DataFile(d)) << "plain";
       }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.label);
    ludo::testing::TempDir dir;
    // The store is a temporary and is gone after this line, so the damage is done to a file that
    // nobody holds open.
    ASSERT_TRUE(OpenSecrets(dir.path())->Set("pk_user_cred", "secret").ok());
    damage.apply(dir.path());
    auto storage = OpenSecrets(dir.path());
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->Get("pk_user_cred"), std::nullopt);
    // Losing the old data must not block the store: a new value can be saved and read at once.
    ASSERT_TRUE(storage->Set("pk_user_cred", "fresh").ok());
    EXPECT_EQ(storage->Get("pk_user_cred"), "fresh");
    EXPECT_TRUE(std::filesystem::exists(EncryptedFileStorage::DataFile(dir.path()).string() + ".unreadable"));
  }
}

TEST(EncryptedFileStorage, AKeyFileOpenToOthersIsRestrictedToItsOwner) {
  ludo::testing::TempDir dir;
  ASSERT_TRUE(OpenSecrets(dir.path())->Set("a", "b").ok());
  ::chmod(EncryptedFileStorage::KeyFile(dir.path()).c_str(), 0644);
  auto storage = OpenSecrets(dir.path());
  ASSERT_TRUE(storage);
  EXPECT_EQ(Mode(EncryptedFileStorage::KeyFile(dir.path())), 0600u);
  // The value still decrypts, so the existing key was kept and just its permissions were changed.
  EXPECT_EQ(storage->Get("a"), "b");
}

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change below, which may invalidate the pointer. A null value means the
    // variable is removed for the scope.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Not copied, so the name must outlive this object; the tests pass string literals.
  const char* name_;
  // Empty means the variable wasn't set, which is different from being set to an empty string, and
  // the destructor then removes it.
  std::optional<std::string> old_;
};

TEST(OpenProtectedStorage, FallsBackToTheEncryptedFileWithoutAReachableKeyring) {
  // Covers both ways a keyring can be out of reach: no bus address at all, and an address whose
  // socket doesn't exist.
  for (const char* bus : {static_cast<const char*>(nullptr), "unix:path=/nonexistent/ludo-test-bus"}) {
    SCOPED_TRACE(bus ? bus : "no session bus");
    ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus);
    // Cleared as well, so that a value set on the machine running the test can't influence the
    // choice.
    ScopedEnv forced("LUDO_PROTECTED_STORAGE", nullptr);
    ludo::testing::TempDir dir;
    auto storage = OpenProtectedStorage(dir.path(), {ProtectedStorageKind::Automatic, std::chrono::milliseconds(500)});
    ASSERT_TRUE(storage.ok()) << storage.error().message;
    ASSERT_TRUE((*storage)->Set("pk_user_cred", "secret").ok());
    // The data file exists only if the encrypted file storage took the write, which shows that the
    // fallback was chosen.
    EXPECT_TRUE(std::filesystem::exists(EncryptedFileStorage::DataFile(dir.path())));
    EXPECT_EQ((*storage)->Get("pk_user_cred"), "secret");
  }
}

}  // namespace
}  // namespace ludo::platform
