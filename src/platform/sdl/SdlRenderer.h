#pragma once
// Turns a DrawList into pixels on an SDL renderer: the 9:16 reference canvas letterboxed into the
// output, pictures and text from the texture cache, tint, opacity, rotation, fills and clips.
#include <SDL.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "platform_sdl/PangoText.h"
#include "platform_sdl/PictureSizes.h"
#include "platform_sdl/TextureCache.h"

namespace ludo::platform::sdl {

// Where the reference canvas sits in an output of out_w x out_h pixels.
struct Viewport {
  float x = 0, y = 0;  // top-left of the canvas in output pixels
  float scale = 1;     // output pixels per reference unit
  int width = 0, height = 0;  // canvas size in output pixels
};
Viewport FitCanvas(int out_w, int out_h);
engine::Vec2 ToReference(const Viewport& v, float px, float py);
// Joins areas until at most `at_most` are left, each time the two whose joined box adds the
// fewest pixels; areas that a joined box reaches join it too, so none overlap.
void JoinAreas(std::vector<SDL_Rect>& areas, size_t at_most);

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, PangoText& text);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;
  // Areas whose pixels beneath their changes were copied from a kept backdrop, all frames.
  uint64_t BackdropsUsed() const { return backdrops_used_; }
  // Clears the output and draws the list; the caller presents or reads the pixels.
  void Draw(const engine::DrawList& list, int out_w, int out_h);
  // For an output that keeps its pixels between frames (the software renderer's window image)
  // holding `previous`: redraws only the areas where `list` differs. Returns false, drawing
  // nothing, when the lists differ in kind rather than in place or look (the caller draws all).
  bool DrawChanges(const engine::DrawList& previous, const engine::DrawList& list, int out_w, int out_h);
  // The output areas the last DrawChanges redrew.
  const std::vector<SDL_Rect>& DrawnAreas() const { return drawn_areas_; }
  // At most this many separate areas are redrawn a frame; beyond it the two whose joined box
  // adds the fewest pixels are joined.
  static constexpr size_t kMaxAreas = 8;
  TextureCache& Cache() { return cache_; }
  // For a shown software window: pictures that keep their size or keep coming back to it (a
  // pulse) are drawn from textures of exactly that size (PictureSizes), and upright texts are
  // copied straight, so most pixels are plain copies rather than filtered ones. Screenshots keep
  // the way they have always been drawn.
  void SetExactSizes(bool exact) { exact_sizes_ = exact; }

 private:
  // Draws the commands with everything outside `area` (output pixels) left as it is. Commands
  // before `first_changed` look in the area as they did last frame.
  void DrawArea(const engine::DrawList& list, const SDL_Rect& area, size_t first_changed);
  // What an area showed under its lowest changing command, kept while the same area keeps being
  // redrawn over the same commands (a glow pulsing over the board): copying it back replaces
  // drawing every picture beneath. Kept only where every picture beneath was copied pixel for
  // pixel, so it holds exactly what drawing them again would give.
  struct Backdrop {
    SDL_Rect area{};
    std::vector<engine::DrawCommand> below;
    SDL_Texture* texture = nullptr;
    uint64_t last_frame = 0;
  };
  static constexpr size_t kBackdrops = 24;
  static constexpr size_t kBackdropBytes = size_t{8} << 20;
  Backdrop* FindBackdrop(const engine::DrawList& list, const SDL_Rect& area, size_t first_changed);
  void KeepBackdrop(const engine::DrawList& list, const SDL_Rect& area, size_t first_changed);
  void ClearBackdrops();
  void SetOutputSize(int out_w, int out_h);
  // Output pixels a command may touch (rotation and filtering included).
  SDL_Rect Bounds(const engine::DrawImage& image) const;
  // Whether the picture will be drawn through SDL's filtering rather than copied.
  bool DrawnFiltered(const engine::DrawImage& image) const;
  SDL_Rect Bounds(const engine::DrawText& text);
  struct TextPlacement {
    const CachedTexture* tex = nullptr;
    SDL_FRect dst{};
    SDL_FPoint pivot{};
  };
  TextPlacement PlaceText(const engine::DrawText& text);
  void DrawImage(const engine::DrawImage& image);
  bool DrawQuarterTurned(const engine::DrawImage& image, const SDL_FRect& dst, const std::string& key, int tw, int th);
  void DrawText(const engine::DrawText& text);
  void DrawRadial(const engine::DrawImage& image, const CachedTexture& tex, SDL_FRect dst, SDL_Color color);
  void PushClip(const engine::PushClip& clip);
  void PopClip();
  void ApplyClip();
  SDL_FRect ToPixels(const engine::Quad& quad) const;

  SDL_Renderer* renderer_;
  PangoText& text_;
  TextureCache cache_;
  Viewport view_;
  int out_w_ = 0, out_h_ = 0;
  std::vector<SDL_Rect> clips_;
  std::vector<SDL_Rect> drawn_areas_;
  std::set<std::string> reported_missing_;
  bool exact_sizes_ = false;
  PictureSizes sizes_;
  std::vector<Backdrop> backdrops_;
  std::vector<SDL_Rect> last_areas_;  // the areas redrawn in the frame before
  uint64_t frame_ = 0;
  uint64_t backdrops_used_ = 0;  // frames drawn, whole or in part
};

}  // namespace ludo::platform::sdl
