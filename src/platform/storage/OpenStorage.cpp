/*
 * Chooses and opens the concrete backends, handing callers only base-class pointers. Preferences
 * go to SQLite, while secrets go to the keyring or, failing that, to the encrypted file. An error
 * from the backend that was opened last passes up unchanged.
 */
#include "platform/storage/OpenStorage.h"

#include <cstdlib>
#include <string_view>

#include "base/Log.h"
#include "base/Paths.h"
#include "platform/storage/EncryptedFileStorage.h"
#include "platform/storage/SecretServiceStorage.h"
#include "platform/storage/SqlitePreferences.h"

namespace ludo::platform {

Result<std::unique_ptr<PreferencesBackend>> OpenPreferences(const std::filesystem::path& data_dir) {
  // Runs first, since SqlitePreferences::Open would otherwise create a missing folder with default
  // permissions.
  if (!paths::EnsurePrivateDir(data_dir)) return Fail("cannot create the data folder " + data_dir.string());
  auto prefs = SqlitePreferences::Open(PreferencesFile(data_dir));
  if (!prefs) return prefs.error();
  return std::unique_ptr<PreferencesBackend>(std::move(prefs).value());
}

Result<std::unique_ptr<ProtectedStorage>> OpenProtectedStorage(const std::filesystem::path& data_dir,
                                                               ProtectedStorageOptions options) {
  const char* forced = std::getenv("LUDO_PROTECTED_STORAGE");
  // Only the exact text "file" counts; any other value leaves the caller's choice in place.
  if (forced && std::string_view(forced) == "file") options.kind = ProtectedStorageKind::EncryptedFile;
  if (options.kind == ProtectedStorageKind::Automatic) {
    // Null is not an error here: control falls through to the encrypted file.
    if (auto keyring = SecretServiceStorage::Connect(options.probe_timeout)) {
      log::Info("credentials are kept in the desktop keyring");
      return std::unique_ptr<ProtectedStorage>(std::move(keyring));
    }
  }
  auto file = EncryptedFileStorage::Open(data_dir);
  if (!file) return file.error();
  log::Info("credentials are kept in an encrypted file in {}", data_dir.string());
  return std::unique_ptr<ProtectedStorage>(std::move(file).value());
}

}  // namespace ludo::platform
