/*
 * Builds a key from text or from a file, with the file path going through the same text check.
 * Errors mention the length or the file, not the characters.
 */
#include "envelope/Key.h"

#include <openssl/crypto.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/Strings.h"

namespace ludo::envelope {

Result<Key> Key::FromText(std::string_view text) {
  if (text.size() != kSize)
    return Fail("the envelope key must be exactly 32 characters (got " + std::to_string(text.size()) + ")");
  Key key;
  for (std::size_t i = 0; i < kSize; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lower bound leaves out the space (0x20), so inner blanks are refused too.
    if (c < 0x21 || c > 0x7E) return Fail("the envelope key must be printable ASCII characters");
    key.bytes_[i] = c;
  }
  return key;
}

Result<Key> Key::FromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("cannot read the key file " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string trimmed = strings::Trim(text);
  // Trim returned a separate string, so both buffers need wiping; the second is wiped before the
  // result is checked, which covers a refused key as well.
  OPENSSL_cleanse(text.data(), text.size());
  auto key = FromText(trimmed);
  OPENSSL_cleanse(trimmed.data(), trimmed.size());
  if (!key) return Fail(key.error().message + " in " + file.string());
  return key;
}

Key::~Key() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

}  // namespace ludo::envelope
