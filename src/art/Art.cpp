/*
 * Turns a resource path and a pixel size into a bitmap. One registry collects the recipes, by
 * exact key or by prefix; Render asks Find for a recipe and draws it with Cairo, and only when
 * there is none looks for a PNG in the asset folders. The registry also holds that folder list,
 * worked out on first use unless SetAssetDirs came earlier. The shared recipes register on the
 * first lookup and fill only keys still free, so a specific recipe wins whether it registers
 * before or after them.
 */
#include "art/Art.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "art/common/CommonRecipes.h"
#include "base/Strings.h"

namespace ludo::art {
namespace {

namespace fs = std::filesystem;

struct Registry {
  std::map<std::string, RecipeInfo> exact;
  std::map<std::string, RecipeInfo> prefixes;  // key without the '*'
  bool defaults_only = false;                  // while the shared recipes register: keep what is there
  std::vector<std::string> asset_dirs;
  bool asset_dirs_set = false;
};

// Built on the first call, so static Registration objects can register before main, whatever order
// their files are initialised in.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// RegisterCommonRecipes must not call Find or RegisteredKeys: both come back here and would wait
// on the call_once that is still running.
void EnsureCommonRecipes() {
  static std::once_flag once;
  std::call_once(once, [] {
    TheRegistry().defaults_only = true;
    common::RegisterCommonRecipes();
    TheRegistry().defaults_only = false;
  });
}

// assets/ next to the program or in one of the folders above it (the build tree sits inside the
// source tree), then assets/ of the working folder. LUDO_ASSETS_DIR (':'-separated) wins.
std::vector<std::string> DefaultAssetDirs() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("LUDO_ASSETS_DIR"); env != nullptr && *env != '\0') {
    for (auto& dir : strings::Split(env, ':')) {
      if (!dir.empty()) dirs.push_back(dir);
    }
    return dirs;
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets", ec)) {
        dirs.push_back((dir / "assets").string());
        break;
      }
      // The parent of the root is the root itself, so without this check the climb would not end.
      if (dir == dir.root_path()) break;
    }
  }
  if (fs::is_directory("assets", ec)) dirs.push_back(fs::absolute("assets", ec).string());
  return dirs;
}

// Resource paths come from layouts and from the server ("Flags/in"): only plain relative names
// may reach the file system.
bool IsSafeResourcePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  if (path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The test is <= so that a trailing slash is seen: for "Flags/" the last pass starts at 6, the
  // path's length, finds an empty part and rejects the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

Bitmap ToBitmap(cairo_surface_t* surface) {
  // Cairo may still hold pending drawing, so the flush has to come before the pixels are read.
  cairo_surface_flush(surface);
  Bitmap bmp;
  bmp.width = cairo_image_surface_get_width(surface);
  bmp.height = cairo_image_surface_get_height(surface);
  bmp.stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  bmp.pixels.assign(data, data + static_cast<size_t>(bmp.stride) * bmp.height);
  return bmp;
}

std::optional<Bitmap> RenderRecipe(const RecipeInfo& info, const std::string& path, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* cr = cairo_create(surface);
  info.draw(cr, width, height, path);
  cairo_destroy(cr);
  Bitmap bmp = ToBitmap(surface);
  cairo_surface_destroy(surface);
  return bmp;
}

std::optional<Bitmap> RenderFile(const std::string& path, int width, int height) {
  if (!IsSafeResourcePath(path)) return std::nullopt;
  for (const auto& dir : AssetDirs()) {
    fs::path file = fs::path(dir) / (path + ".png");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(image);
      continue;  // a broken file: try the next folder, else the caller's placeholder
    }
    int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(out);
    // Scales each axis on its own: a 100x50 image asked for at 200x200 grows by 2 and by 4, so
    // proportions are not kept. The scale must precede the source, whose placement follows the
    // transform in force when it is set.
    cairo_scale(cr, static_cast<double>(width) / iw, static_cast<double>(height) / ih);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    Bitmap bmp = ToBitmap(out);
    cairo_surface_destroy(out);
    cairo_surface_destroy(image);
    return bmp;
  }
  return std::nullopt;
}

}  // namespace

void Register(const std::string& key, RecipeInfo info) {
  Registry& r = TheRegistry();
  bool prefix = !key.empty() && key.back() == '*';
  auto& table = prefix ? r.prefixes : r.exact;
  std::string name = prefix ? key.substr(0, key.size() - 1) : key;
  if (r.defaults_only && table.count(name) != 0) return;
  table[name] = std::move(info);
}

// The pointer leads into the registry's map. Map entries do not move, so it survives later
// registrations, but registering the same key again changes the recipe behind it.
const RecipeInfo* Find(const std::string& path) {
  EnsureCommonRecipes();
  Registry& r = TheRegistry();
  if (auto it = r.exact.find(path); it != r.exact.end()) return &it->second;
  const RecipeInfo* best = nullptr;
  size_t best_length = 0;
  for (const auto& [prefix, info] : r.prefixes) {
    // A lone "*" is stored as an empty prefix, which matches every path with length 0. The null
    // test lets it be chosen, and a longer match then replaces it.
    if (path.compare(0, prefix.size(), prefix) == 0 && (best == nullptr || prefix.size() > best_length)) {
      best = &info;
      best_length = prefix.size();
    }
  }
  return best;
}

std::vector<std::string> RegisteredKeys() {
  EnsureCommonRecipes();
  std::vector<std::string> keys;
  for (const auto& [name, info] : TheRegistry().exact) keys.push_back(name);
  for (const auto& [name, info] : TheRegistry().prefixes) keys.push_back(name + "*");
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::optional<Bitmap> Render(const std::string& path, int width, int height) {
  // Cairo refuses surfaces above 32767 pixels a side; anything near that is a caller's bug.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return std::nullopt;
  if (const RecipeInfo* info = Find(path)) return RenderRecipe(*info, path, width, height);
  return RenderFile(path, width, height);
}

std::vector<std::string> AssetDirs() {
  Registry& r = TheRegistry();
  if (!r.asset_dirs_set) {
    r.asset_dirs = DefaultAssetDirs();
    r.asset_dirs_set = true;
  }
  return r.asset_dirs;
}

std::string LayoutsFolder() {
  namespace fs = std::filesystem;
  for (const auto& dir : AssetDirs()) {
    std::error_code ec;
    if (fs::is_directory(fs::path(dir) / "layouts", ec)) return (fs::path(dir) / "layouts").string();
  }
  return "assets/layouts";
}

// An empty list counts as set too, so the defaults are not searched then.
void SetAssetDirs(std::vector<std::string> dirs) {
  TheRegistry().asset_dirs = std::move(dirs);
  TheRegistry().asset_dirs_set = true;
}

}  // namespace ludo::art
