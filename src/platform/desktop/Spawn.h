#pragma once
// Starting the desktop's helper programs (the opener, the file chooser) without a shell: the
// program and its arguments go over as a vector, so nothing in an address or a path is ever
// interpreted.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace ludo::platform::desktop {

// Starts argv[0] (looked up in PATH) with argv; the child is reaped in the background.
Result<void> SpawnDetached(const std::vector<std::string>& argv);

// Runs argv to its end and returns its standard output, or nullopt when it exits non-zero
// (a cancelled dialog) or cannot start.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv);

// Whether `program` is found in PATH as an executable file.
bool InPath(const std::string& program);

}  // namespace ludo::platform::desktop
