#pragma once
// What one connection may cost the server: sizes, deadlines and per-address caps. The defaults
// suit a public server; tests set them small.
#include <chrono>
#include <cstddef>

namespace ludo::server {

struct HttpLimits {
  std::size_t max_header = 16 * 1024;
  std::size_t max_body = 64 * 1024;                // hub requests and small forms
  std::size_t max_upload_body = 24 * 1024 * 1024;  // document and picture uploads
  std::size_t max_websocket_message = 64 * 1024;
  // From the accept (or the end of the previous answer) to a complete request header.
  std::chrono::milliseconds header_timeout{10'000};
  // A whole request body once its header is in; phones upload pictures slowly.
  std::chrono::milliseconds body_timeout{120'000};
  // One write the peer does not take in this time ends the connection.
  std::chrono::milliseconds write_timeout{30'000};
  // Bytes waiting to be written to one WebSocket or event stream; a peer that does not read is
  // dropped when its queue grows past this.
  std::size_t max_queued_bytes = 1024 * 1024;
  // Sockets from one address (see AddressKey) that have not yet sent a complete request header;
  // more are closed at once.
  std::size_t max_unstarted_per_address = 32;
  // Out of file descriptors: accepting pauses this long instead of failing in a tight loop.
  std::chrono::milliseconds accept_backoff{100};
  // A WebSocket that receives nothing (not even the answer to a ping) for this long is closed.
  std::chrono::seconds websocket_idle_timeout{60};
};

}  // namespace ludo::server
