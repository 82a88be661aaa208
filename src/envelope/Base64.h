#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding), strict on reading: no white space, no
// missing or misplaced padding, no stray bits.
#include <string>
#include <string_view>

#include "base/Result.h"

namespace ludo::envelope {

std::string Base64Encode(std::string_view bytes);
Result<std::string> Base64Decode(std::string_view text);

}  // namespace ludo::envelope
