#pragma once
// How much the client takes from a server before it gives up. A broken or hostile peer must not
// make the game hold more than this in memory, whatever it announces or compresses. Every bound
// lives here; tests hand smaller ones to the HTTP client and the socket worker.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ludo::network {

struct ReadLimits {
  // One answer read into memory (negotiate, poll, send, the web endpoints), counted after the
  // transfer's compression is undone.
  std::size_t answer_bytes = std::size_t{1} << 20;
  // The header lines of one answer, all together.
  std::size_t header_bytes = std::size_t{64} << 10;
  // One WebSocket message, all of its frames together.
  std::size_t message_bytes = std::size_t{1} << 20;
  // One file downloaded to disk (an update package, a picture); it never sits in memory.
  std::uint64_t download_bytes = std::uint64_t{512} << 20;
};

// A limit as people read it in an error message: "1 MiB", "64 KiB", "300 bytes".
inline std::string DescribeBytes(std::uint64_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace ludo::network
