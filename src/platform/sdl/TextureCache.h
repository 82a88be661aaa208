#pragma once
// Textures made from drawn pictures and shaped text, kept while they are used. Pictures are keyed
// by (path, pixel size bucket), so a pop or pulse animation reuses a few textures instead of
// redrawing every frame; text by everything that changes its pixels.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "art/Art.h"

namespace ludo::platform::sdl {

// The texture size used for a picture shown `pixels` wide: sizes step by 1/8 octave (about 9%),
// never smaller than asked, so scaling stays a slight downscale.
int SizeBucket(float pixels);

// Cairo draws premultiplied ARGB; SDL's blending (and its colour and alpha modulation) expects
// straight alpha. Converts in place.
void Unpremultiply(art::Bitmap& bitmap);

struct CachedTexture {
  SDL_Texture* texture = nullptr;  // null: nothing to draw (unknown path), remembered too
  int width = 0, height = 0;
};

class TextureCache {
 public:
  // Textures not drawn for this many frames go even while the cache is within its budget: a
  // picture's old sizes after a resize or an animation, texts no longer shown.
  static constexpr uint64_t kStaleFrames = 600;

  explicit TextureCache(SDL_Renderer* renderer, size_t budget_bytes = size_t{64} << 20);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Returns the texture under `key`, making it from `make` on a miss.
  const CachedTexture& Get(const std::string& key, const std::function<std::optional<art::Bitmap>()>& make);
  // Marks a frame boundary: textures unused for a while go when the cache is over its budget,
  // and those unused for kStaleFrames go in any case.
  void EndFrame();
  void Clear();
  // Lets the texture under `key` go unless the frame being drawn has used it.
  void DropIfIdle(const std::string& key);

  size_t Bytes() const { return bytes_; }
  bool Contains(const std::string& key) const { return entries_.count(key) != 0; }
  size_t Count() const { return entries_.size(); }
  uint64_t Misses() const { return misses_; }

 private:
  struct Entry {
    CachedTexture tex;
    size_t bytes = 0;
    uint64_t last_frame = 0;
  };
  SDL_Renderer* renderer_;
  size_t budget_;
  size_t bytes_ = 0;
  void Evict(const std::string& key);
  uint64_t frame_ = 0, misses_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace ludo::platform::sdl
