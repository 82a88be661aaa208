#pragma once
// Reads what the development outbox of the embedded server sent: one JSON object a line,
// {"to": mobile, "kind": ..., "code": ...}. Lines that do not read are skipped (a line being
// written right now is simply not there yet).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::app::drive {

// The code of the last line sent to `mobile`, of any kind.
std::optional<std::string> NewestCode(const std::filesystem::path& outbox, std::string_view mobile);

}  // namespace ludo::app::drive
