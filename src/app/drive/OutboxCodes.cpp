/*
 * Reads the outbox from the start on each call, so a caller can poll it while lines are being
 * added.
 */
#include "app/drive/OutboxCodes.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace ludo::app::drive {

std::optional<std::string> NewestCode(const std::filesystem::path& outbox, std::string_view mobile) {
  std::ifstream in(outbox);
  std::optional<std::string> newest;
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a broken line gives a discarded value, which is_object turns away.
    const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
    if (!message.is_object()) continue;
    const auto to = message.find("to");
    const auto code = message.find("code");
    if (to == message.end() || code == message.end() || !to->is_string() || !code->is_string()) continue;
    if (to->get<std::string>() == mobile) newest = code->get<std::string>();
  }
  return newest;
}

}  // namespace ludo::app::drive
