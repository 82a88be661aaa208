#pragma once
// Where the self-update dialog gets the new package from. The network layer provides the real
// one (a download from the game server); tests answer from a script.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "base/Result.h"

namespace ludo::shell {

class PackageSource {
 public:
  using Progress = std::function<void(double fraction)>;          // 0 to 1, on the main thread
  using Done = std::function<void(Result<std::uint64_t> bytes)>;  // the file is complete, or why not
  virtual ~PackageSource() = default;
  // Fetches `url` into `file`. The file carries its name only once complete; a fetch that fails
  // leaves nothing under it. A newer fetch ends an unfinished one without its completion.
  virtual void Fetch(const std::string& url, const std::filesystem::path& file, Progress progress,
                     Done done) = 0;
  virtual void Cancel() = 0;
};

}  // namespace ludo::shell
