#pragma once
// The preferences and the protected storage of one data folder, as the programs open them.
#include <chrono>
#include <filesystem>
#include <memory>

#include "base/Result.h"
#include "platform/Storage.h"

namespace ludo::platform {

// SQLite preferences in `data_dir` (created private when missing).
Result<std::unique_ptr<PreferencesBackend>> OpenPreferences(const std::filesystem::path& data_dir);

enum class ProtectedStorageKind {
  Automatic,      // the keyring when one answers within the probe time, else the encrypted file
  EncryptedFile,  // always the encrypted file (tests, portable installs)
};

struct ProtectedStorageOptions {
  ProtectedStorageKind kind = ProtectedStorageKind::Automatic;
  std::chrono::milliseconds probe_timeout{1500};
};

// LUDO_PROTECTED_STORAGE=file forces the encrypted file whatever the options say.
Result<std::unique_ptr<ProtectedStorage>> OpenProtectedStorage(const std::filesystem::path& data_dir,
                                                               ProtectedStorageOptions options = {});

}  // namespace ludo::platform
