#pragma once
// Protected storage without a keyring: every secret in one file encrypted with XChaCha20-Poly1305,
// whose key sits in a 0600 key file of the same private folder.
#include <filesystem>
#include <map>
#include <memory>

#include "base/Result.h"
#include "platform/Storage.h"

namespace ludo::platform {

class EncryptedFileStorage final : public ProtectedStorage {
 public:
  // Uses (creating when missing) "credentials.key" and "credentials.bin" in `dir`.
  static Result<std::unique_ptr<EncryptedFileStorage>> Open(const std::filesystem::path& dir);
  ~EncryptedFileStorage() override;
  EncryptedFileStorage(const EncryptedFileStorage&) = delete;
  EncryptedFileStorage& operator=(const EncryptedFileStorage&) = delete;

  std::optional<std::string> Get(const std::string& name) override;
  Result<void> Set(const std::string& name, const std::string& secret) override;
  Result<void> Remove(const std::string& name) override;

  static std::filesystem::path KeyFile(const std::filesystem::path& dir) { return dir / "credentials.key"; }
  static std::filesystem::path DataFile(const std::filesystem::path& dir) { return dir / "credentials.bin"; }

 private:
  using Entries = std::map<std::string, std::string>;
  EncryptedFileStorage(std::filesystem::path dir, std::string key) : dir_(std::move(dir)), key_(std::move(key)) {}

  // No file: empty entries. A file that does not decrypt: an error (it is never overwritten silently).
  Result<Entries> Load();
  Result<void> Save(const Entries& entries);

  std::filesystem::path dir_;
  std::string key_;
};

}  // namespace ludo::platform
