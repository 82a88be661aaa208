/*
 * Decodes picture files, registers each as a drawing function under a fresh resource path, and
 * paints it with cairo. One process-wide state holds the latest path of each key and a short list
 * of decoded pixels, most recently used first. A drawing function looks in that list and decodes
 * its file again if the pixels have been dropped. Pictures made from a bitmap bypass both and
 * carry their own pixels.
 */
#include "shell/app/WebPictures.h"

#include <cairo.h>

#include <list>
#include <map>
#include <memory>

#include "base/Log.h"
#include "shell/app/PictureDecoder.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

struct Known {
  std::string path;
  fs::path file;
};

struct State {
  std::map<std::string, Known> by_key;
  // Most recently used first: (resource path, pixels).
  std::list<std::pair<std::string, std::shared_ptr<const art::Bitmap>>> decoded;
  // Shared by both kinds of path and only counted up, so a path is not handed out twice.
  unsigned long long generation = 0;
};

State& TheState() {
  static State state;
  return state;
}

// Removes an earlier entry of the same path first, so each path is held once. Pixels that fall off
// the end live on while a caller still holds them.
void Keep(const std::string& path, std::shared_ptr<const art::Bitmap> bitmap) {
  auto& decoded = TheState().decoded;
  decoded.remove_if([&](const auto& entry) { return entry.first == path; });
  decoded.emplace_front(path, std::move(bitmap));
  while (decoded.size() > WebPictures::kDecodedKept) decoded.pop_back();
}

std::shared_ptr<const art::Bitmap> Pixels(const std::string& path, const fs::path& file) {
  auto& decoded = TheState().decoded;
  for (auto it = decoded.begin(); it != decoded.end(); ++it) {
    if (it->first == path) {
      // Moves the entry to the front without copying it, which keeps the list in order of use.
      decoded.splice(decoded.begin(), decoded, it);
      return decoded.front().second;
    }
  }
  auto bitmap = DecodePicture(file);
  if (!bitmap) return nullptr;  // the cache file went (DeleteCache): the picture draws empty
  auto shared = std::make_shared<const art::Bitmap>(std::move(*bitmap));
  Keep(path, shared);
  return shared;
}

// Paints the picture stretched over the asked size, as an Image stretches any picture.
void Paint(cairo_t* cr, double w, double h, const art::Bitmap& bitmap) {
  // Cairo wants a non-const pointer, but the surface is only read here. It does not copy the
  // pixels, so the bitmap must outlive it; it is destroyed before returning.
  auto* data = const_cast<unsigned char*>(bitmap.pixels.data());
  cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width,
                                                                 bitmap.height, bitmap.stride);
  cairo_save(cr);
  // Each axis scales on its own: a 200x100 picture asked for at 400x400 is stretched by 2 and by
  // 4.
  cairo_scale(cr, w / bitmap.width, h / bitmap.height);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

// Registered from this file, which is still there (a fresh download registers anew).
bool SameFile(const Known& known, const fs::path& file) {
  // With the error code, a file that cannot be examined counts as absent and does not throw.
  std::error_code ec;
  return known.file == file && fs::is_regular_file(file, ec);
}

}  // namespace

std::string WebPictures::Registered(const std::string& key, const fs::path& file) {
  auto& by_key = TheState().by_key;
  auto it = by_key.find(key);
  if (it == by_key.end() || !SameFile(it->second, file)) return {};
  return it->second.path;
}

Result<std::string> WebPictures::Register(const std::string& key, const fs::path& file) {
  // Decoding comes first, so a broken file leaves an earlier registration of the key untouched.
  auto bitmap = DecodePicture(file);
  if (!bitmap) return bitmap.error();
  State& state = TheState();
  const std::string path = "Web/" + key + "/" + std::to_string(++state.generation);
  auto shared = std::make_shared<const art::Bitmap>(std::move(*bitmap));
  const float width = static_cast<float>(shared->width), height = static_cast<float>(shared->height);
  Keep(path, shared);
  // Captures the path and the file but not the pixels; otherwise the limit on decoded pictures
  // would free nothing.
  art::Register(path, {[path, file](cairo_t* cr, double w, double h, const std::string&) {
                         if (auto pixels = Pixels(path, file)) Paint(cr, w, h, *pixels);
                       },
                       width, height});
  // Replaces the key's earlier record, so Registered gives the newest path from here on.
  state.by_key[key] = Known{path, file};
  return path;
}

std::string WebPictures::RegisterBitmap(art::Bitmap bitmap) {
  // Held by the recipe itself: there is no file to decode it from again.
  auto shared = std::make_shared<const art::Bitmap>(std::move(bitmap));
  const std::string path = "Made/" + std::to_string(++TheState().generation);
  const float width = static_cast<float>(shared->width), height = static_cast<float>(shared->height);
  art::Register(path,
                {[shared](cairo_t* cr, double w, double h, const std::string&) { Paint(cr, w, h, *shared); },
                 width, height});
  return path;
}

// Leaves out pictures from RegisterBitmap, which never enter the list.
std::size_t WebPictures::DecodedCount() { return TheState().decoded.size(); }

}  // namespace ludo::shell
