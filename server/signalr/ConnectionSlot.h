#pragma once
// A hub connection as the hot paths hold it: resolved once (when a user joins a room) from the
// connection id, then turned back into the connection by an array index and a generation check,
// with no string lookup per message. A slot whose connection has gone resolves to nothing.
#include <cstdint>

namespace ludo::server {

struct ConnectionSlot {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no connection
  bool valid() const { return generation != 0; }
  friend bool operator==(const ConnectionSlot&, const ConnectionSlot&) = default;
};

}  // namespace ludo::server
