#pragma once
// The envelope key of a server started without a key file: made on the first start in the data
// folder (mode 0600) and read from there afterwards.
#include <filesystem>

#include "base/Result.h"
#include "envelope/Key.h"

namespace ludo::server {

// Reads the key file, or makes one of 32 random lower-case letters and digits when it is missing.
// Logs where the key is (never what it holds).
Result<envelope::Key> LoadOrMakeKeyFile(const std::filesystem::path& file);

}  // namespace ludo::server
