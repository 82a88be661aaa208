#pragma once
// The codes a test server sent to players, read back from its development outbox: one JSON line
// per code, {"to": mobile, "kind": "otp" | "pin-reset" | "withdraw-otp" ..., "code": ...}.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace ludo::testing {

// The newest code of `kind` (any kind when empty) sent to `mobile`; "" when there is none.
inline std::string NewestOutboxCode(const std::filesystem::path& outbox, const std::string& mobile,
                                    const std::string& kind = "otp") {
  std::ifstream in(outbox);
  std::string line, code;
  while (std::getline(in, line)) {
    auto entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_object() || entry.value("to", "") != mobile) continue;
    if (!kind.empty() && entry.value("kind", "") != kind) continue;
    code = entry.value("code", "");
  }
  return code;
}

}  // namespace ludo::testing
