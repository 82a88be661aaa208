#pragma once
// Every connection costs a file descriptor, and the usual soft limit (1024) is far below what a
// server may hold; the hard limit is what the operator allows, so the process raises its soft
// limit to it at start.
#include <cstdint>

namespace ludo::server {

struct DescriptorLimit {
  std::uint64_t before = 0;
  std::uint64_t now = 0;
};

// Raises RLIMIT_NOFILE's soft limit to the hard limit; returns the limits before and after.
DescriptorLimit RaiseDescriptorLimit();

}  // namespace ludo::server
