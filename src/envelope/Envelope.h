#pragma once
// The message envelope shared by the game and the server: AES-256-CBC with a zero IV and PKCS#7
// padding, written as standard Base64. Every hub argument in both directions is one envelope.
#include <string>
#include <string_view>

#include "base/Result.h"
#include "envelope/Key.h"

namespace ludo::envelope {

// Plain UTF-8 text -> Base64 cipher text. The empty text gives one padded block (24 characters).
Result<std::string> ToEncrypt(std::string_view plain, const Key& key);

// Base64 cipher text -> plain text. Broken Base64, a length that is not whole blocks, and a wrong
// key or damaged data (bad padding) are errors, never garbage.
Result<std::string> ToDecrypt(std::string_view text, const Key& key);

}  // namespace ludo::envelope
