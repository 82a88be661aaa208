#pragma once
// Pictures by resource path. Every picture the game names ("GamePlay/pawn_red", "Default/User/1",
// "network_icon", "Flags/in" ...) is either a vector recipe drawn with Cairo at the size asked for
// (crisp at any scale) or a file under assets/. Recipes register themselves by path or by prefix.
#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ludo::art {

// Draws the picture into [0,w]x[0,h] of `cr` (device pixels). `path` is the full resource path,
// so one prefix recipe can serve a family ("GamePlay/Rank/1" .. "GamePlay/Rank/4").
using Recipe = std::function<void(cairo_t* cr, double w, double h, const std::string& path)>;

struct RecipeInfo {
  Recipe draw;
  float natural_width = 100;   // size in reference units when a layout gives none
  float natural_height = 100;
};

// Registers a recipe for an exact path, or for every path that starts with `prefix` when the
// key ends with '*' ("GamePlay/Rank/*"). Exact matches win over prefixes; longer prefixes win.
void Register(const std::string& key, RecipeInfo info);
const RecipeInfo* Find(const std::string& path);
std::vector<std::string> RegisteredKeys();

// Static registration helper for recipe files: `static ludo::art::Registration r{"network_icon", {...}};`
struct Registration {
  Registration(const std::string& key, RecipeInfo info) { Register(key, std::move(info)); }
};

// A drawn picture in premultiplied ARGB32 (Cairo's format), `stride` bytes per row.
struct Bitmap {
  int width = 0, height = 0, stride = 0;
  std::vector<unsigned char> pixels;
};

// Renders `path` at the pixel size asked for. Looks up recipes first, then files under the
// asset folders (PNG). Returns nullopt for an unknown path (callers draw a placeholder).
std::optional<Bitmap> Render(const std::string& path, int width, int height);

// Folders searched for picture files ("<dir>/<path>.png"); assets/ of the source tree by default.
void SetAssetDirs(std::vector<std::string> dirs);
// The folders in use: those set, else assets/ beside the program or in a folder above it, then
// assets/ of the working folder; LUDO_ASSETS_DIR (':'-separated) overrides the defaults.
std::vector<std::string> AssetDirs();
// The layouts folder: "layouts" in the first asset folder that has one (else assets/layouts).
std::string LayoutsFolder();

}  // namespace ludo::art
