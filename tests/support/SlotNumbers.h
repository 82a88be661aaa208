#pragma once
// Connection slots for fake hub outlets: each connection id gets a number once, and a slot leads
// back to its id, as the endpoint's slots lead to its connections.
#include <cstdint>
#include <string>
#include <vector>

#include "server/signalr/ConnectionSlot.h"

namespace ludo::testing {

class SlotNumbers {
 public:
  server::ConnectionSlot SlotOf(const std::string& connection) {
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == connection) return {static_cast<std::uint32_t>(i), 1};
    ids_.push_back(connection);
    return {static_cast<std::uint32_t>(ids_.size() - 1), 1};
  }
  const std::string& ConnectionOf(server::ConnectionSlot slot) const { return ids_.at(slot.index); }

 private:
  std::vector<std::string> ids_;
};

}  // namespace ludo::testing
