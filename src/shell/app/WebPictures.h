#pragma once
// Downloaded pictures as resource paths: a decoded picture is registered with the picture
// registry under "Web/<key>/<n>", so any Image shows it like a built-in one. Decoded pixels are
// kept for the few pictures used last; the others are decoded again from their cache file when a
// renderer asks for them.
#include <cstddef>
#include <filesystem>
#include <string>

#include "art/Art.h"
#include "base/Result.h"

namespace ludo::shell {

class WebPictures {
 public:
  static constexpr std::size_t kDecodedKept = 24;

  // Decodes `file` and returns the resource path that shows it. `key` names the picture (the
  // cache key); a new decode of the same key gets a new path, so no renderer keeps showing the
  // old pixels.
  static Result<std::string> Register(const std::string& key, const std::filesystem::path& file);
  // A picture made in the game (a scaled photo to show before its upload): its resource path.
  static std::string RegisterBitmap(art::Bitmap bitmap);
  // The path of a picture registered before from `file`, while the file is there; empty otherwise.
  static std::string Registered(const std::string& key, const std::filesystem::path& file);
  // How many decoded pictures are held now.
  static std::size_t DecodedCount();
};

}  // namespace ludo::shell
