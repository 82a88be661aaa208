#pragma once
// The shared 32-character envelope key. It is configuration, never compiled in: programs load it
// from a key file. The bytes stay inside this type (no printing, wiped on destruction) so a key
// cannot end up in a log line by accident.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/Result.h"

namespace ludo::envelope {

class Key {
 public:
  static constexpr std::size_t kSize = 32;

  // Exactly 32 printable ASCII characters (the agreed keys are lower-case letters and digits).
  static Result<Key> FromText(std::string_view text);
  // Reads a key file; surrounding white space (a trailing newline from an editor) is ignored.
  static Result<Key> FromFile(const std::filesystem::path& file);

  Key(const Key& other) = default;
  Key& operator=(const Key& other) = default;
  ~Key();

  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  Key() = default;
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace ludo::envelope
