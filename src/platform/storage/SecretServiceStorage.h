#pragma once
// Protected storage in the desktop keyring (the Secret Service over D-Bus, through libsecret).
#include <chrono>
#include <memory>

#include "platform/Storage.h"

namespace ludo::platform {

class SecretServiceStorage final : public ProtectedStorage {
 public:
  // A storage when an unlocked default keyring answers within `timeout`, otherwise null. Never
  // prompts: a locked keyring counts as absent, so start-up cannot hang on a dialog.
  static std::unique_ptr<SecretServiceStorage> Connect(std::chrono::milliseconds timeout);

  std::optional<std::string> Get(const std::string& name) override;
  Result<void> Set(const std::string& name, const std::string& secret) override;
  Result<void> Remove(const std::string& name) override;

 private:
  explicit SecretServiceStorage(std::chrono::milliseconds timeout) : timeout_(timeout) {}
  std::chrono::milliseconds timeout_;
};

}  // namespace ludo::platform
