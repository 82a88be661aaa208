/*
 * Draws a list of pictures, texts and clips with SDL, either whole through Draw or, through
 * DrawChanges, only in the areas where it differs from the list drawn before. Both run the
 * commands in order, later over earlier, under a stack of clip rectangles whose bottom entry is
 * set before the first command. DrawChanges collects the boxes of changed commands, grows and
 * joins them, and hands each to DrawArea, which may start from a kept copy of what lies beneath.
 * Draw sets the output size and the viewport, so it must come first at a new size: DrawChanges
 * refuses any other. The frame counter advances with each completed frame and dates both picture
 * sizes and kept copies.
 */
#include "platform_sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <utility>

#include "art/Art.h"
#include "base/Log.h"
#include "base/Strings.h"

namespace ludo::platform::sdl {
namespace {

using engine::kReferenceHeight;
using engine::kReferenceWidth;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Without an overlap the result is an empty box at a's corner rather than whatever SDL left in
// `out`. An empty box intersected again stays empty, which nested clips rely on.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  if (!SDL_IntersectRect(&a, &b, &out)) out = {a.x, a.y, 0, 0};
  return out;
}

// A point of the unit box (u, v in 0..1) through the quad's rotation about its pivot.
SDL_FPoint Transform(const SDL_FRect& dst, engine::Vec2 pivot, float cos_a, float sin_a, float u, float v) {
  // The pivot is a fraction of the box, and y grows downwards, so a positive angle turns
  // clockwise. For a 100 x 50 box at 0,0 with its pivot in the middle, a 90 degree turn takes the
  // middle of the right edge from (100, 25) to (50, 75).
  float px = dst.x + pivot.x * dst.w, py = dst.y + pivot.y * dst.h;
  float lx = dst.x + u * dst.w - px, ly = dst.y + v * dst.h - py;
  return {px + lx * cos_a - ly * sin_a, py + lx * sin_a + ly * cos_a};
}

}  // namespace

Viewport FitCanvas(int out_w, int out_h) {
  Viewport v;
  // The smaller ratio wins, so the whole canvas fits and the spare room is left as bars along the
  // other direction.
  v.scale = std::min(out_w / kReferenceWidth, out_h / kReferenceHeight);
  // Written as a negated test so that NaN is caught as well as zero. ToReference divides by the
  // scale, so it must stay above 0.
  if (!(v.scale > 0)) v.scale = 1e-3f;
  v.width = static_cast<int>(std::lround(kReferenceWidth * v.scale));
  v.height = static_cast<int>(std::lround(kReferenceHeight * v.scale));
  // The origin is floored to a whole pixel, so the casts to int in Draw and DrawArea lose nothing:
  // 501 spare pixels give 250, not 250.5.
  v.x = std::floor((out_w - v.width) / 2.0f);
  v.y = std::floor((out_h - v.height) / 2.0f);
  return v;
}

// The inverse of the mapping in ToPixels. A point on the bars gives coordinates outside the
// canvas, and nothing here clamps them.
engine::Vec2 ToReference(const Viewport& v, float px, float py) { return {(px - v.x) / v.scale, (py - v.y) / v.scale}; }

// `text` is held by reference and must outlive this object.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, PangoText& text) : renderer_(renderer), text_(text), cache_(renderer) {}

// The kept textures belong to the SDL renderer too, and destroying it frees them, so it must still
// exist when this runs.
SdlRenderer::~SdlRenderer() { ClearBackdrops(); }

// Forgetting the last areas as well means that an area has to be redrawn in two partial frames in
// a row before it is copied again.
void SdlRenderer::ClearBackdrops() {
  for (Backdrop& b : backdrops_) SDL_DestroyTexture(b.texture);
  backdrops_.clear();
  last_areas_.clear();
}

// A quad is given by its centre, SDL wants the top left corner. With scale 2 and the canvas at x
// 10, a quad 40 wide centred on 100 starts at 10 + 80 * 2 = 170 and is 80 wide.
SDL_FRect SdlRenderer::ToPixels(const engine::Quad& q) const {
  return {view_.x + (q.center.x - q.size.x / 2) * view_.scale, view_.y + (q.center.y - q.size.y / 2) * view_.scale,
          q.size.x * view_.scale, q.size.y * view_.scale};
}

void SdlRenderer::SetOutputSize(int out_w, int out_h) {
  if (out_w == out_w_ && out_h == out_h_) return;
  // A width of 0 means that no size was set yet, so there is nothing to throw away.
  if (out_w_ != 0) {
    // Every picture and text is drawn at a new pixel size now: the old textures only hold memory.
    cache_.Clear();
    // The remembered sizes are in output pixels, so they mean nothing once the scale changes.
    sizes_.Clear();
    ClearBackdrops();
#ifdef __GLIBC__
    malloc_trim(0);  // hand the freed pixel memory back rather than keep it for later
#endif
  }
  out_w_ = out_w;
  out_h_ = out_h;
  view_ = FitCanvas(out_w, out_h);
}

void SdlRenderer::Draw(const engine::DrawList& list, int out_w, int out_h) {
  SetOutputSize(out_w, out_h);
  // A whole redraw starts afresh: copies taken during earlier partial frames are not carried
  // across it.
  ClearBackdrops();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The bars around the canvas are a darker shade of the scene's own colour.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(list.clear.r * 0.4f), ToByte(list.clear.g * 0.4f),
                         ToByte(list.clear.b * 0.4f), 255);
  SDL_RenderClear(renderer_);
  // The canvas is the bottom of the clip stack. PushClip intersects with the entry on top and
  // PopClip leaves the last one, so no command can paint over the bars.
  clips_.assign(1, SDL_Rect{static_cast<int>(view_.x), static_cast<int>(view_.y), view_.width, view_.height});
  ApplyClip();
  SDL_SetRenderDrawColor(renderer_, ToByte(list.clear.r), ToByte(list.clear.g), ToByte(list.clear.b), 255);
  SDL_RenderFillRect(renderer_, &clips_.front());

  for (const auto& command : list.commands) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, engine::DrawImage>) DrawImage(c);
          else if constexpr (std::is_same_v<T, engine::DrawText>) DrawText(c);
          else if constexpr (std::is_same_v<T, engine::PushClip>) PushClip(c);
          else PopClip();
        },
        command);
  }
  cache_.EndFrame();
  // Advanced only after the commands ran, so all of them saw the same frame number when sizes_ was
  // asked.
  ++frame_;
}

namespace {

// The box of `dst` turned by `degrees` about `pivot` (relative to dst), grown for filtering.
SDL_Rect TurnedBounds(const SDL_FRect& dst, SDL_FPoint pivot, float degrees) {
  // Here the pivot is in pixels from the corner of dst, unlike the fractions Transform takes.
  // Without a turn the box is used as it is.
  float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
  if (degrees != 0) {
    const float rad = degrees * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float px = dst.x + pivot.x, py = dst.y + pivot.y;
    // An inside-out box, so that the first corner replaces all four limits.
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    for (auto [cx, cy] : {std::pair{dst.x, dst.y}, {dst.x + dst.w, dst.y}, {dst.x, dst.y + dst.h},
                          {dst.x + dst.w, dst.y + dst.h}}) {
      const float x = px + (cx - px) * c - (cy - py) * s, y = py + (cx - px) * s + (cy - py) * c;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  // Rounded outwards with two more pixels on each side. A span from 10.3 to 30.3 starts at 10 - 2
  // = 8 and ends at 31 + 2 = 33, so its width is 25.
  const int l = static_cast<int>(std::floor(x0)) - 2, t = static_cast<int>(std::floor(y0)) - 2;
  return {l, t, static_cast<int>(std::ceil(x1)) + 2 - l, static_cast<int>(std::ceil(y1)) + 2 - t};
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

}  // namespace

// Each round takes two areas out and puts one back, so the loop ends. A limit of 0 counts as 1,
// because a join needs a pair.
void JoinAreas(std::vector<SDL_Rect>& areas, size_t at_most) {
  // Widened before multiplying, so that large boxes do not overflow an int.
  auto pixels = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
  while (areas.size() > std::max<size_t>(at_most, 1)) {
    // Each pass of an area draws every command that reaches it: fewer passes, as long as
    // joining does not redraw much that did not change.
    size_t best_i = 0, best_j = 1;
    // -1 stands for no pair yet. Areas that do not overlap, as DrawChanges passes them, give a
    // cost of 0 or more.
    long long best_added = -1;
    for (size_t i = 0; i < areas.size(); ++i) {
      for (size_t j = i + 1; j < areas.size(); ++j) {
        // The cost is the filler the joined box brings in. Two 10 x 10 areas with a gap of 10
        // between them join to 30 x 10, so 300 - 100 - 100 = 100 pixels are added.
        const long long added = pixels(Union(areas[i], areas[j])) - pixels(areas[i]) - pixels(areas[j]);
        if (best_added < 0 || added < best_added) best_added = added, best_i = i, best_j = j;
      }
    }
    SDL_Rect joined = Union(areas[best_i], areas[best_j]);
    // The higher index goes first; erasing best_i before it would shift best_j.
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(best_j));
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(best_i));
    // The joined box may reach others now: they join it, so no pixel is drawn twice.
    for (size_t k = 0; k < areas.size();) {
      if (SDL_HasIntersection(&areas[k], &joined)) {
        joined = Union(joined, areas[k]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k));
        // The box has grown, so areas that it missed before must be tested again from the start.
        k = 0;
      } else {
        ++k;
      }
    }
    areas.push_back(joined);
  }
}

// Has to agree with what DrawImage will do in this same frame, so it asks with the same truncated
// pixel size and the same frame number. A fully transparent picture is not drawn at all and so
// counts as not filtered.
bool SdlRenderer::DrawnFiltered(const engine::DrawImage& image) const {
  if (image.tint.a * image.opacity <= 0) return false;
  const SDL_FRect dst = ToPixels(image.quad);
  if (!exact_sizes_) return true;
  return !sizes_.WouldBeExact(image.path, {static_cast<int>(dst.w), static_cast<int>(dst.h)}, frame_);
}

// Takes the full quad even when a fill shows only part of the picture, so the box may be larger
// than what is painted.
SDL_Rect SdlRenderer::Bounds(const engine::DrawImage& image) const {
  const SDL_FRect dst = ToPixels(image.quad);
  return TurnedBounds(dst, {image.quad.pivot.x * dst.w, image.quad.pivot.y * dst.h}, image.quad.rotation_deg);
}

// A text's extent is known only from its bitmap, so this goes through the texture cache and may
// rasterize. That is why it is not const. A text without a texture gives an empty box, which
// DrawChanges drops.
SDL_Rect SdlRenderer::Bounds(const engine::DrawText& text) {
  const TextPlacement place = PlaceText(text);
  if (place.tex == nullptr) return {0, 0, 0, 0};
  return TurnedBounds(place.dst, place.pivot, text.quad.rotation_deg);
}

bool SdlRenderer::DrawChanges(const engine::DrawList& previous, const engine::DrawList& list, int out_w,
                              int out_h) {
  // Commands are compared by position, so a command added or removed would pair up unrelated ones;
  // a different count goes back to the caller.
  if (!(previous.clear == list.clear) || previous.commands.size() != list.commands.size()) return false;
  if (out_w != out_w_ || out_h != out_h_) return false;
  std::vector<SDL_Rect> areas;
  auto add = [&](SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // Overlapping areas merge, so no pixel is drawn twice.
    for (size_t i = 0; i < areas.size();) {
      if (SDL_HasIntersection(&areas[i], &r)) {
        r = Union(r, areas[i]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
        // The merged box may now reach areas already passed, so the search starts over.
        i = 0;
      } else {
        ++i;
      }
    }
    areas.push_back(r);
  };
  // Each change with the pixels it touches, before and after.
  std::vector<std::pair<size_t, SDL_Rect>> changes;
  // Each box goes to two places: `areas` merges it with others for redrawing, while `changes`
  // keeps it apart with its command index, to find later the lowest change in each area.
  auto changed = [&](size_t i, SDL_Rect r) {
    changes.emplace_back(i, r);
    add(r);
  };
  for (size_t i = 0; i < list.commands.size(); ++i) {
    const auto& before = previous.commands[i];
    const auto& now = list.commands[i];
    if (before == now) continue;
    // Every return of false lies in or before this comparison, ahead of the first drawing call, so
    // the caller still has the previous picture intact.
    if (before.index() != now.index()) return false;
    if (const auto* image = std::get_if<engine::DrawImage>(&now)) {
      // Both boxes are needed: the old one to uncover what the picture hid, the new one to show it
      // in its new place.
      changed(i, Bounds(std::get<engine::DrawImage>(before)));
      changed(i, Bounds(*image));
    } else if (const auto* text = std::get_if<engine::DrawText>(&now)) {
      changed(i, Bounds(std::get<engine::DrawText>(before)));
      changed(i, Bounds(*text));
    } else {
      return false;  // a clip moved: what it cuts changes everywhere inside it
    }
  }
  // SDL's scaled blits sample a cut picture from where the cut starts, so a filtered picture that
  // an area cuts would show a seam: it is redrawn whole. Pictures copied pixel for pixel may be cut.
  for (bool grown = true; grown && !areas.empty();) {
    grown = false;
    for (const auto& command : list.commands) {
      const auto* image = std::get_if<engine::DrawImage>(&command);
      if (image == nullptr || !DrawnFiltered(*image)) continue;
      const SDL_Rect bounds = Bounds(*image);
      for (const SDL_Rect& area : areas) {
        SDL_Rect inside;
        if (SDL_IntersectRect(&area, &bounds, &inside) && !SDL_RectEquals(&inside, &bounds)) {
          // Recorded under the picture's own index, so the first change in that area is no higher
          // than this picture and it is drawn again rather than taken for unchanged background.
          changed(static_cast<size_t>(&command - list.commands.data()), bounds);
          grown = true;
          // `changed` has just altered `areas`, so the loop over it cannot go on.
          break;
        }
      }
    }
  }
  JoinAreas(areas, kMaxAreas);
  const SDL_Rect output{0, 0, out_w, out_h};
  drawn_areas_.clear();
  for (const SDL_Rect& area : areas) {
    SDL_Rect visible;
    // Parts off the output are cut away, and an area wholly outside is skipped.
    if (!SDL_IntersectRect(&area, &output, &visible)) continue;
    // Stays at the command count when no single change touches the visible part, which can happen
    // when only the filler of a joined box is on the output. DrawArea then draws everything and
    // keeps no copy.
    size_t first_changed = list.commands.size();
    for (const auto& [i, r] : changes) {
      if (SDL_HasIntersection(&r, &visible)) first_changed = std::min(first_changed, i);
    }
    DrawArea(list, visible, first_changed);
    drawn_areas_.push_back(visible);
  }
  // Replaced only after all areas are drawn, since KeepBackdrop compares against the areas of the
  // frame before.
  last_areas_ = drawn_areas_;
  cache_.EndFrame();
  ++frame_;
  return true;
}

// The pointer leads into backdrops_ and holds only until that vector changes.
SdlRenderer::Backdrop* SdlRenderer::FindBackdrop(const engine::DrawList& list, const SDL_Rect& area,
                                                  size_t first_changed) {
  for (Backdrop& b : backdrops_) {
    // The equal length also keeps the std::equal below within list.commands, as first_changed is
    // at most its size.
    if (!SDL_RectEquals(&b.area, &area) || b.below.size() != first_changed) continue;
    // Commands beneath may change elsewhere on the screen; in the area they must be as they were.
    auto same_here = [&](const engine::DrawCommand& kept, const engine::DrawCommand& now) {
      if (kept == now) return true;
      if (kept.index() != now.index()) return false;
      return std::visit(
          [&](const auto& k) {
            using T = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<T, engine::DrawImage> || std::is_same_v<T, engine::DrawText>) {
              const SDL_Rect was = Bounds(k), is = Bounds(std::get<T>(now));
              // A changed picture or text beneath is harmless only if neither its old nor its new
              // box reaches the area.
              return !SDL_HasIntersection(&was, &area) && !SDL_HasIntersection(&is, &area);
            } else {
              // A different clip can alter what is cut anywhere, so the copy no longer counts.
              return false;
            }
          },
          kept);
    };
    if (std::equal(b.below.begin(), b.below.end(), list.commands.begin(), same_here)) return &b;
  }
  return nullptr;
}

void SdlRenderer::KeepBackdrop(const engine::DrawList& list, const SDL_Rect& area, size_t first_changed) {
  // Only an area that is redrawn again and again is worth a copy: it was redrawn last frame too.
  // Large areas are left alone: the copy would cost about what it saves, and memory.
  const size_t bytes = static_cast<size_t>(area.w) * static_cast<size_t>(area.h) * 4;
  // With 4 bytes a pixel, this turns away areas larger than a quarter of the output: at 800 x 600
  // the limit is 480000 bytes, or 400 x 300 pixels.
  if (bytes > static_cast<size_t>(out_w_) * static_cast<size_t>(out_h_)) return;
  // With first_changed 0 only the cleared background lies beneath, which is cheap to fill. The
  // comparison with last_areas_ works because both sides were already cut to the output.
  if (!exact_sizes_ || first_changed == 0 ||
      std::none_of(last_areas_.begin(), last_areas_.end(), [&](const SDL_Rect& r) { return SDL_RectEquals(&r, &area); }))
    return;
  for (size_t i = 0; i < first_changed; ++i) {
    const auto* image = std::get_if<engine::DrawImage>(&list.commands[i]);
    if (image == nullptr) continue;
    const SDL_Rect bounds = Bounds(*image);
    const float quarters = image->quad.rotation_deg / 90.0f;
    // Whole quarter turns pass, as they are drawn from a turned texture. A turn of 45 degrees is
    // 0.5 quarters, 0.5 away from the nearest whole one, and rules the copy out.
    const bool turned = std::fabs(quarters - std::round(quarters)) > 1e-4f;
    if (SDL_HasIntersection(&bounds, &area) && (DrawnFiltered(*image) || turned)) return;
  }
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  const Uint32 format =
      window != nullptr ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  // The buffer holds one uint32_t a pixel and its rows are area.w * 4 bytes, so only formats of 4
  // bytes fit.
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(area.w) * static_cast<size_t>(area.h));
  // A copy only saves work, so a failure here just means that the area is drawn in full next time.
  if (SDL_RenderReadPixels(renderer_, &area, format, pixels.data(), area.w * 4) != 0) return;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
  if (texture == nullptr) return;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), area.w * 4);
  // Copying back has to replace the pixels, alpha included, not mix with them.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  auto kept_bytes = [&] {
    size_t sum = 0;
    for (const Backdrop& b : backdrops_) sum += static_cast<size_t>(b.area.w) * static_cast<size_t>(b.area.h) * 4;
    return sum;
  };
  // Makes room before adding, dropping the copy unused for longest first. Both limits hold
  // together: at most 24 copies and 8 MiB in all.
  while (!backdrops_.empty() && (backdrops_.size() >= kBackdrops || kept_bytes() + bytes > kBackdropBytes)) {
    auto oldest = std::min_element(backdrops_.begin(), backdrops_.end(),
                                   [](const Backdrop& a, const Backdrop& b) { return a.last_frame < b.last_frame; });
    SDL_DestroyTexture(oldest->texture);
    backdrops_.erase(oldest);
  }
  // The commands are copied because the caller's list may be gone next frame. The texture is owned
  // by this entry from here on and is destroyed when dropped above or in ClearBackdrops.
  backdrops_.push_back(Backdrop{area, {list.commands.begin(), list.commands.begin() + static_cast<std::ptrdiff_t>(first_changed)},
                                texture, frame_});
}

void SdlRenderer::DrawArea(const engine::DrawList& list, const SDL_Rect& area, size_t first_changed) {
  // The part of the area on the canvas. Commands are clipped to it, while the bars in the area are
  // painted by the background fill or the copied backdrop.
  const SDL_Rect canvas = Intersect(area, SDL_Rect{static_cast<int>(view_.x), static_cast<int>(view_.y), view_.width,
                                                   view_.height});
  size_t start = 0;
  if (Backdrop* kept = FindBackdrop(list, area, first_changed)) {
    // The copy covers the bars too, so it goes back under a clip of the whole area, not just the
    // canvas part.
    clips_.assign(1, area);
    ApplyClip();
    SDL_RenderCopy(renderer_, kept->texture, nullptr, &area);
    kept->last_frame = frame_;
    ++backdrops_used_;
    // The clips the commands beneath leave open still apply to those above.
    clips_.assign(1, canvas);
    ApplyClip();
    // Only the clip commands are replayed, pictures and texts being in the copy already. The stack
    // then stands as if all of them had been drawn.
    for (; start < first_changed; ++start) {
      if (const auto* push = std::get_if<engine::PushClip>(&list.commands[start])) PushClip(*push);
      else if (std::holds_alternative<engine::PopClip>(list.commands[start])) PopClip();
    }
  } else {
    // Bar colour over the whole area first, then the canvas colour over its canvas part, as Draw
    // does for the full output.
    clips_.assign(1, area);
    ApplyClip();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(list.clear.r * 0.4f), ToByte(list.clear.g * 0.4f),
                           ToByte(list.clear.b * 0.4f), 255);
    SDL_RenderFillRect(renderer_, &area);
    clips_.assign(1, canvas);
    ApplyClip();
    SDL_SetRenderDrawColor(renderer_, ToByte(list.clear.r), ToByte(list.clear.g), ToByte(list.clear.b), 255);
    SDL_RenderFillRect(renderer_, &clips_.front());
  }
  for (size_t i = start; i < list.commands.size(); ++i) {
    // At this point exactly the commands below the first change are on the output. `start` is 0
    // only when no copy was used, since none is kept for a first_changed of 0.
    if (i == first_changed && start == 0) {
      // Drawing the first changing command needs what lies beneath as it is now.
      const std::vector<SDL_Rect> clips = clips_;
      KeepBackdrop(list, area, first_changed);
      clips_ = clips;
      ApplyClip();
    }
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, engine::DrawImage>) {
            const SDL_Rect bounds = Bounds(c);
            // Pictures outside the current clip are skipped before they reach sizes_ or the cache.
            // Texts go on to DrawText, where the clip cuts them.
            if (SDL_HasIntersection(&bounds, &clips_.back())) DrawImage(c);
          } else if constexpr (std::is_same_v<T, engine::DrawText>) {
            DrawText(c);
          } else if constexpr (std::is_same_v<T, engine::PushClip>) {
            PushClip(c);
          } else {
            PopClip();
          }
        },
        list.commands[i]);
  }
}

namespace {

// The bitmap turned clockwise by 1, 2 or 3 quarters.
art::Bitmap TurnClockwise(const art::Bitmap& in, int quarters) {
  // Pixels are moved as whole 4-byte units. The input is read by its own stride, while the result
  // is packed without padding.
  art::Bitmap out;
  const bool odd = quarters % 2 == 1;
  out.width = odd ? in.height : in.width;
  out.height = odd ? in.width : in.height;
  out.stride = out.width * 4;
  out.pixels.resize(static_cast<size_t>(out.stride) * out.height);
  auto src = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(in.pixels.data() + static_cast<size_t>(y) * in.stride + x * 4);
  };
  for (int y = 0; y < out.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.pixels.data() + static_cast<size_t>(y) * out.stride);
    for (int x = 0; x < out.width; ++x) {
      // Asks for each target pixel where it came from. With one quarter, a 3 x 2 picture becomes 2
      // x 3 and its top left pixel is src(0, 1), the old bottom left. Values other than 1 and 2
      // are treated as 3.
      row[x] = quarters == 1   ? src(y, in.height - 1 - x)
               : quarters == 2 ? src(in.width - 1 - x, in.height - 1 - y)
                               : src(in.width - 1 - y, x);
    }
  }
  return out;
}

}  // namespace

// Returns false without drawing when the picture does not qualify, and DrawImage then goes on its
// usual way with the same key and size.
bool SdlRenderer::DrawQuarterTurned(const engine::DrawImage& image, const SDL_FRect& dst, const std::string& key, int tw,
                                    int th) {
  // SDL's software renderer turns a picture through a scratch copy of all of it on every draw; a
  // picture turned by whole quarters (a board seen from another seat) is turned once and kept.
  const float quarters_f = image.quad.rotation_deg / 90.0f;
  const long quarters_l = std::lround(quarters_f);
  // The tolerance is a ten-thousandth of a quarter, about 0.009 degrees. Fills and flips are left
  // to the usual path, since the copy below handles neither.
  if (image.quad.rotation_deg == 0 || std::fabs(quarters_f - static_cast<float>(quarters_l)) > 1e-4f ||
      image.fill != engine::FillMethod::None || image.flip_x)
    return false;
  // Brings negative turns into 0..3: -90 degrees gives -1, then 3, and 360 degrees gives 4, then
  // 0.
  const int quarters = static_cast<int>(((quarters_l % 4) + 4) % 4);
  const CachedTexture* tex = nullptr;
  if (quarters == 0) {
    tex = &cache_.Get(key, [&] { return art::Render(image.path, tw, th); });
  } else {
    // The turned picture has its own key beside the upright one, so the two cannot be mistaken for
    // each other.
    tex = &cache_.Get(key + "@turned" + std::to_string(quarters), [&]() -> std::optional<art::Bitmap> {
      auto upright = art::Render(image.path, tw, th);
      if (!upright) return std::nullopt;
      return TurnClockwise(*upright, quarters);
    });
  }
  if (tex->texture == nullptr) return false;  // the usual path reports the missing picture
  // The box turned about the pivot: its centre moves, its sides swap on odd quarters.
  const float px = dst.x + image.quad.pivot.x * dst.w, py = dst.y + image.quad.pivot.y * dst.h;
  const float cx = dst.x + dst.w / 2 - px, cy = dst.y + dst.h / 2 - py;
  const float c = quarters == 0 ? 1.0f : quarters == 2 ? -1.0f : 0.0f;
  const float s = quarters == 1 ? 1.0f : quarters == 3 ? -1.0f : 0.0f;
  const float w = quarters % 2 == 1 ? dst.h : dst.w, h = quarters % 2 == 1 ? dst.w : dst.h;
  // For a 100 x 50 box at 0,0 with its pivot in the top left corner, one quarter moves the centre
  // from (50, 25) to (-25, 50). The sides swap to 50 x 100, so the box starts at (-50, 0).
  const SDL_FRect turned{px + cx * c - cy * s - w / 2, py + cx * s + cy * c - h / 2, w, h};
  const float alpha = image.tint.a * image.opacity;
  // The texture is shared by all draws with the same key, so tint and alpha are set anew before
  // each copy.
  SDL_SetTextureColorMod(tex->texture, ToByte(image.tint.r), ToByte(image.tint.g), ToByte(image.tint.b));
  SDL_SetTextureAlphaMod(tex->texture, ToByte(alpha));
  SDL_RenderCopyF(renderer_, tex->texture, nullptr, &turned);
  return true;
}

void SdlRenderer::DrawImage(const engine::DrawImage& image) {
  const float alpha = image.tint.a * image.opacity;
  if (alpha <= 0 || image.quad.size.x <= 0 || image.quad.size.y <= 0) return;
  if (image.fill != engine::FillMethod::None && image.fill_amount <= 0) return;
  SDL_FRect dst = ToPixels(image.quad);
  // The step size is the default; an exact size replaces it below only when sizes_ chooses so.
  int tw = SizeBucket(dst.w), th = SizeBucket(dst.h);
  if (exact_sizes_) {
    // The software renderer draws at the whole pixels of the box: a texture of that size is copied.
    const PixelSize drawn{static_cast<int>(dst.w), static_cast<int>(dst.h)};
    const PictureSizes::Choice choice = sizes_.Choose(image.path, drawn, frame_);
    if (choice.forgotten) {
      // This key must be built just like the one used for drawing further down, or the old texture
      // would not be found.
      cache_.DropIfIdle(image.path + "@" + std::to_string(choice.forgotten->width) + "x" +
                        std::to_string(choice.forgotten->height));
    }
    // The step-sized texture it was drawn from until now is likely of no more use.
    if (choice.became_exact) cache_.DropIfIdle(image.path + "@" + std::to_string(tw) + "x" + std::to_string(th));
    if (choice.exact) tw = drawn.width, th = drawn.height;
  }
  const std::string key = image.path + "@" + std::to_string(tw) + "x" + std::to_string(th);
  if (exact_sizes_ && DrawQuarterTurned(image, dst, key, tw, th)) return;
  const CachedTexture& tex = cache_.Get(key, [&] { return art::Render(image.path, tw, th); });
  if (tex.texture == nullptr) {
    // The set of reported paths limits the warning to one for each path instead of one each frame.
    if (reported_missing_.insert(image.path).second) ludo::log::Warn("no picture for '{}'", image.path);
    return;
  }
  SDL_Color color{ToByte(image.tint.r), ToByte(image.tint.g), ToByte(image.tint.b), ToByte(alpha)};
  SDL_SetTextureColorMod(tex.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(tex.texture, color.a);
  const SDL_RendererFlip flip = image.flip_x ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  const float amount = std::clamp(image.fill_amount, 0.0f, 1.0f);

  // A full circle needs no fan and takes the ordinary copy below.
  if (image.fill == engine::FillMethod::Radial360 && amount < 1) {
    DrawRadial(image, tex, dst, color);
    return;
  }
  SDL_FPoint pivot{image.quad.pivot.x * dst.w, image.quad.pivot.y * dst.h};
  SDL_Rect src{0, 0, tex.width, tex.height};
  SDL_FRect part = dst;
  if (image.fill == engine::FillMethod::Horizontal && amount < 1) {
    // Origin 0 fills from the left edge, 1 from the right (the picture's own edges when flipped).
    bool from_right = (image.fill_origin == 1) != image.flip_x;
    // The source keeps at least one column, so a tiny amount still has something to sample. At
    // 0.25, a texture 64 wide gives 16 columns, and a box 100 wide a strip of 25.
    src.w = std::max(1, static_cast<int>(std::lround(tex.width * amount)));
    part.w = dst.w * amount;
    if (from_right) {
      src.x = tex.width - src.w;
      part.x = dst.x + dst.w - part.w;
    }
  } else if (image.fill == engine::FillMethod::Vertical && amount < 1) {
    // Origin 0 fills from the bottom, 1 from the top.
    bool from_top = image.fill_origin == 1;
    src.h = std::max(1, static_cast<int>(std::lround(tex.height * amount)));
    part.h = dst.h * amount;
    if (!from_top) {
      src.y = tex.height - src.h;
      part.y = dst.y + dst.h - part.h;
    }
  }
  // SDL mirrors the source piece within itself, so the piece is first moved to the mirrored place.
  // A flipped quarter fill from origin 0 has src.x 48 of 64 here and becomes 64 - 48 - 16 = 0: the
  // picture's left edge, shown at the right of the box.
  if (image.flip_x && (src.x != 0 || src.w != tex.width)) src.x = tex.width - src.x - src.w;
  // SDL measures the pivot from the part being drawn. If the part starts 75 pixels into the box, a
  // pivot at 50 becomes -25, and the picture still turns about the same point.
  pivot.x -= part.x - dst.x;
  pivot.y -= part.y - dst.y;
  if (image.quad.rotation_deg == 0 && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, tex.texture, &src, &part);
    return;
  }
  SDL_RenderCopyExF(renderer_, tex.texture, &src, &part, image.quad.rotation_deg, &pivot, flip);
}

// A pie of the picture: a triangle fan from the centre through the box edge, sweeping
// `fill_amount` of a full turn from the origin side.
void SdlRenderer::DrawRadial(const engine::DrawImage& image, const CachedTexture& tex, SDL_FRect dst,
                             SDL_Color color) {
  const float amount = std::clamp(image.fill_amount, 0.0f, 1.0f);
  const float start = static_cast<float>(image.fill_origin % 4) * 90.0f;  // degrees clockwise from the top
  const float sweep = 360.0f * amount * (image.fill_clockwise ? 1.0f : -1.0f);
  // Sample the sweep at every box corner it passes, plus its ends: straight edges between them.
  const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  std::vector<float> angles;
  // Enough corners for any sweep: from a start of 0 to 270 it stays within -360..630, and these
  // run from -315 to 1125. Both tests are strict, so an end lying on a corner is not added twice.
  for (int k = -4; k <= 12; ++k) {
    float corner = 45.0f + 90.0f * static_cast<float>(k);
    if (corner > lo && corner < hi) angles.push_back(corner);
  }
  // Collected in rising order, but an anticlockwise sweep runs downwards, and the fan needs its
  // points in the order of the sweep.
  if (!image.fill_clockwise) std::reverse(angles.begin(), angles.end());
  angles.insert(angles.begin(), start);
  angles.push_back(start + sweep);

  const float rad = image.quad.rotation_deg * static_cast<float>(M_PI) / 180.0f;
  const float cos_a = std::cos(rad), sin_a = std::sin(rad);
  auto vertex = [&](float u, float v) {
    SDL_Vertex out;
    out.position = Transform(dst, image.quad.pivot, cos_a, sin_a, u, v);
    // SDL_RenderGeometry ignores the colour and alpha set on the texture, so each vertex has to
    // carry them.
    out.color = color;
    out.tex_coord = {image.flip_x ? 1 - u : u, v};
    return out;
  };
  std::vector<SDL_Vertex> vertices{vertex(0.5f, 0.5f)};
  for (float a : angles) {
    float r = a * static_cast<float>(M_PI) / 180.0f;
    float dx = std::sin(r), dy = -std::cos(r);
    // Stretches the direction until its larger part is 0.5, which lands on the edge of the unit
    // box. At 45 degrees both parts are 0.707, t is 0.707, and the point is the top right corner
    // (1, 0).
    float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    vertices.push_back(vertex(0.5f + dx * t, 0.5f + dy * t));
  }
  std::vector<int> indices;
  for (size_t i = 1; i + 1 < vertices.size(); ++i) {
    // Each triangle joins the centre, vertex 0, with two neighbouring edge points. A quarter from
    // the top has the angles 0, 45 and 90 and so two triangles.
    indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
  }
  SDL_RenderGeometry(renderer_, tex.texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

SdlRenderer::TextPlacement SdlRenderer::PlaceText(const engine::DrawText& text) {
  TextPlacement out;
  const auto& s = text.style;
  const float wrap_width = s.wrap ? text.quad.size.x : 0;
  // The key holds everything that changes the pixels; sizes in half pixels so a moving label hits.
  const std::string key = "text:" + std::to_string(std::lround(s.size * view_.scale * 2)) + ":" +
                          std::to_string(std::lround(wrap_width * view_.scale)) + ":" + s.font_role + ":" +
                          (s.bold ? "b" : "n") + std::to_string(static_cast<int>(s.align)) + ":" +
                          std::to_string(ToByte(s.color.r)) + "," + std::to_string(ToByte(s.color.g)) + "," +
                          std::to_string(ToByte(s.color.b)) + "," + std::to_string(ToByte(s.color.a)) + ":" +
                          std::to_string(ToByte(s.outline.a)) + "," + std::to_string(ToByte(s.outline.r)) + "," +
                          std::to_string(ToByte(s.outline.g)) + "," + std::to_string(ToByte(s.outline.b)) + "," +
                          std::to_string(std::lround(s.outline_width * view_.scale * 4)) + ":" + text.text;
  const CachedTexture& tex = cache_.Get(key, [&]() -> std::optional<art::Bitmap> {
    auto raster = text_.Rasterize(text.text, s, view_.scale, wrap_width);
    if (!raster) return std::nullopt;
    return std::move(raster->bitmap);
  });
  if (tex.texture == nullptr) return out;
  SDL_FRect box = ToPixels(text.quad);
  const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
  // The bitmap keeps its own pixel size and is only positioned, not stretched to the quad. A line
  // wider than its box therefore hangs over, evenly on both sides when centred.
  SDL_FRect dst{box.x, box.y, w, h};
  if (!s.wrap || wrap_width <= 0) {
    if (s.align == engine::TextAlign::Center) dst.x = box.x + (box.w - w) / 2;
    if (s.align == engine::TextAlign::Right) dst.x = box.x + box.w - w;
  } else {
    dst.x = box.x + (box.w - w) / 2;  // the bitmap is the wrap box plus its padding
  }
  if (s.valign == engine::TextVAlign::Middle) dst.y = box.y + (box.h - h) / 2;
  if (s.valign == engine::TextVAlign::Bottom) dst.y = box.y + box.h - h;
  out.tex = &tex;
  out.dst = dst;
  // The quad's pivot, measured from the bitmap's corner instead of the box's, so that the text
  // turns about the same point however it is aligned.
  out.pivot = {box.x + text.quad.pivot.x * box.w - dst.x, box.y + text.quad.pivot.y * box.h - dst.y};
  return out;
}

void SdlRenderer::DrawText(const engine::DrawText& text) {
  if (text.text.empty() || text.opacity <= 0 || text.style.color.a <= 0) return;
  const TextPlacement place = PlaceText(text);
  if (place.tex == nullptr) return;
  // The colour is already in the bitmap, so the tint is set to plain white and only the opacity is
  // applied.
  SDL_SetTextureColorMod(place.tex->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(place.tex->texture, ToByte(text.opacity));
  // SDL's software renderer turns every copy with an angle through a scratch surface, 0 included.
  if (exact_sizes_ && text.quad.rotation_deg == 0) {
    SDL_RenderCopyF(renderer_, place.tex->texture, nullptr, &place.dst);
    return;
  }
  SDL_RenderCopyExF(renderer_, place.tex->texture, nullptr, &place.dst, text.quad.rotation_deg, &place.pivot,
                    SDL_FLIP_NONE);
}

void SdlRenderer::PushClip(const engine::PushClip& clip) {
  // Rounded outwards, so pixels the clip covers only in part are still drawn: 10.4 to 20.2 becomes
  // 10 to 21.
  int x0 = static_cast<int>(std::floor(view_.x + clip.min.x * view_.scale));
  int y0 = static_cast<int>(std::floor(view_.y + clip.min.y * view_.scale));
  int x1 = static_cast<int>(std::ceil(view_.x + clip.max.x * view_.scale));
  int y1 = static_cast<int>(std::ceil(view_.y + clip.max.y * view_.scale));
  // Intersecting with the top entry means a nested clip can only shrink. An inside-out or disjoint
  // clip is pushed as an empty box, so its pop still has an entry to remove. The stack must
  // already hold its bottom entry, which Draw and DrawArea set.
  clips_.push_back(Intersect(clips_.back(), SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}));
  ApplyClip();
}

void SdlRenderer::PopClip() {
  // An unmatched pop keeps the canvas clip rather than drawing over the letterbox.
  if (clips_.size() > 1) clips_.pop_back();
  ApplyClip();
}

// SDL knows nothing of the stack, so this has to follow each change to clips_.
void SdlRenderer::ApplyClip() { SDL_RenderSetClipRect(renderer_, &clips_.back()); }

}  // namespace ludo::platform::sdl
