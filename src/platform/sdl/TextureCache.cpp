/*
 * Turns bitmaps into SDL textures on first request and hands the same texture out again while its
 * entry lives. Get stamps entries with the current frame number and EndFrame advances it, so
 * EndFrame has to be called once per frame for ageing and the byte budget to work. The SDL
 * renderer must outlive the cache, whose destructor destroys the textures.
 */
#include "platform_sdl/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ludo::platform::sdl {

int SizeBucket(float pixels) {
  // Written as a negation so that NaN also ends up at 1.
  if (!(pixels > 1)) return 1;
  if (pixels <= 32) return static_cast<int>(std::ceil(pixels / 4) * 4);
  // 100 pixels gives log2 * 8 = 53.15, rounded up to 54, and 2^(54/8) rounds up to 108. The 1e-9
  // keeps an exact step such as 64 from slipping to the next one through rounding error.
  double steps = std::ceil(std::log2(static_cast<double>(pixels)) * 8 - 1e-9);
  return static_cast<int>(std::ceil(std::exp2(steps / 8)));
}

void Unpremultiply(art::Bitmap& bitmap) {
  for (int y = 0; y < bitmap.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.stride);
    for (int x = 0; x < bitmap.width; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      if (a == 0xFF) continue;
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      // Divides by alpha, rounding to nearest: a stored 64 at alpha 128 becomes 128. The cap stops
      // a channel larger than its alpha from spilling into its neighbour.
      auto channel = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
      row[x] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
}

TextureCache::TextureCache(SDL_Renderer* renderer, size_t budget_bytes) : renderer_(renderer), budget_(budget_bytes) {}

TextureCache::~TextureCache() { Clear(); }

const CachedTexture& TextureCache::Get(const std::string& key,
                                       const std::function<std::optional<art::Bitmap>()>& make) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.last_frame = frame_;
    return it->second.tex;
  }
  ++misses_;
  Entry entry;
  entry.last_frame = frame_;
  if (std::optional<art::Bitmap> bitmap = make(); bitmap && bitmap->width > 0 && bitmap->height > 0) {
    Unpremultiply(*bitmap);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bitmap->width, bitmap->height);
    if (texture != nullptr) {
      SDL_UpdateTexture(texture, nullptr, bitmap->pixels.data(), bitmap->stride);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      entry.tex = {texture, bitmap->width, bitmap->height};
      entry.bytes = static_cast<size_t>(bitmap->width) * bitmap->height * 4;
    }
  }
  // A failed make is stored as well, with no texture and 0 bytes, so it is not tried again until
  // the entry is evicted.
  bytes_ += entry.bytes;
  // The reference stays valid while other entries are added, but not after this one is evicted or
  // the cache cleared.
  return entries_.emplace(key, entry).first->second.tex;
}

void TextureCache::EndFrame() {
  ++frame_;
  if (frame_ % 64 == 0) {
    std::vector<std::string> stale;
    // Keys are collected first because Evict erases from the map being walked.
    for (const auto& [key, e] : entries_) {
      if (e.last_frame + kStaleFrames < frame_) stale.push_back(key);
    }
    for (const auto& key : stale) Evict(key);
  }
  if (bytes_ <= budget_) return;
  // Oldest first, never what the frame just drawn used.
  std::vector<std::pair<uint64_t, std::string>> old;
  for (const auto& [key, e] : entries_) {
    // frame_ has already advanced, so entries used in the frame just drawn have last_frame + 1 ==
    // frame_ and are kept, even if the cache stays over budget.
    if (e.last_frame + 1 < frame_) old.emplace_back(e.last_frame, key);
  }
  std::sort(old.begin(), old.end());
  for (const auto& [last, key] : old) {
    // Going down to three quarters, 48 of the default 64 MiB, leaves room so that the next few
    // textures don't trigger another eviction.
    if (bytes_ <= budget_ * 3 / 4) break;
    Evict(key);
  }
}

void TextureCache::Evict(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
  bytes_ -= it->second.bytes;
  entries_.erase(it);
}

void TextureCache::DropIfIdle(const std::string& key) {
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.last_frame != frame_) Evict(key);
}

void TextureCache::Clear() {
  for (auto& [key, e] : entries_) {
    if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  }
  entries_.clear();
  bytes_ = 0;
}

}  // namespace ludo::platform::sdl
