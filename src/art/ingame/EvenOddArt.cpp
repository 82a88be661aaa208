/*
 * Draws the plate and the buy button of the even-odd panel and registers them as recipes. A single
 * table pairs a path with its painter and size; both the path list and the registration loop walk
 * it, so they cannot drift apart. The painters take no path, so registration wraps them in a
 * lambda that drops it.
 */
#include "art/ingame/EvenOddArt.h"

#include <cmath>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::ingame {
namespace {

using paint::Rgba;

// Fills with the current source, so the caller sets the colour first.
void Pip(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A dark translucent plate with a thin golden rim, like the table's other overlays.
void DrawPanel(cairo_t* cr, double w, double h) {
  const double r = std::min(w, h) * 0.18;
  // At 528 by 130 the plate covers y 4 to 124; the extra space below is for the shadow, which sits
  // 2 lower.
  paint::SoftShadow(cr, 4, 6, w - 8, h - 10, r, 6, 0.35);
  paint::RoundedRect(cr, 4, 4, w - 8, h - 10, r);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#3A1670", 0.92)}, {1, Rgba::Hex("#1E0B3D", 0.92)}});
  cairo_fill_preserve(cr);
  paint::Set(cr, Rgba::Hex("#FFD23F", 0.85));
  cairo_set_line_width(cr, std::max(2.0, std::min(w, h) * 0.025));
  cairo_stroke(cr);
}

// The buy button: a round golden coin holding a die whose left half shows two pips (even) and
// whose right half shows three (odd).
void DrawButton(cairo_t* cr, double w, double h) {
  const double u = std::min(w, h);
  const double cx = w / 2, cy = h / 2;
  paint::SoftShadowCircle(cr, cx, cy + u * 0.03, u * 0.44, u * 0.04, 0.35);
  cairo_arc(cr, cx, cy, u * 0.45, 0, 2 * M_PI);
  // The gradient's centre is up and to the left of the coin's, which gives the highlight its
  // direction.
  paint::Radial(cr, cx - u * 0.12, cy - u * 0.14, u * 0.05, u * 0.5,
                {{0, Rgba::Hex("#FFF1A8")}, {0.6, Rgba::Hex("#FFC933")}, {1, Rgba::Hex("#D98E04")}});
  cairo_fill_preserve(cr);
  paint::Set(cr, Rgba::Hex("#8A5200"));
  cairo_set_line_width(cr, u * 0.03);
  cairo_stroke(cr);

  const double side = u * 0.5, x = cx - side / 2, y = cy - side / 2;
  paint::RoundedRect(cr, x, y, side, side, side * 0.18);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_fill(cr);
  // The odd half is tinted, so the two halves read apart.
  cairo_save(cr);
  paint::RoundedRect(cr, x, y, side, side, side * 0.18);
  // The tint is a plain rectangle; without this clip its right corners would poke out of the die's
  // rounded ones.
  cairo_clip(cr);
  cairo_rectangle(cr, cx, y, side / 2, side);
  paint::Set(cr, Rgba::Hex("#E7DEFF"));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.23, 0.09, 0.44);
  cairo_set_line_width(cr, u * 0.02);
  cairo_move_to(cr, cx, y + side * 0.1);
  cairo_line_to(cr, cx, y + side * 0.9);
  cairo_stroke(cr);
  const double pip = side * 0.075;
  Pip(cr, x + side * 0.25, y + side * 0.3, pip);
  Pip(cr, x + side * 0.25, y + side * 0.7, pip);
  Pip(cr, x + side * 0.75, y + side * 0.22, pip);
  Pip(cr, x + side * 0.75, y + side * 0.5, pip);
  Pip(cr, x + side * 0.75, y + side * 0.78, pip);
}

struct Picture {
  const char* path;
  void (*draw)(cairo_t*, double, double);
  float width, height;
};

// A new row is enough to both list and register a picture.
constexpr Picture kPictures[] = {
    {"GamePlay/even_odd_panel", DrawPanel, 528, 130},
    {"GamePlay/even_odd", DrawButton, 130, 130},
};

}  // namespace

const std::vector<std::string>& EvenOddPicturePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> v;
    for (const Picture& p : kPictures) v.push_back(p.path);
    return v;
  }();
  return paths;
}

void RegisterEvenOddArt() {
  static const bool done = [] {
    for (const Picture& p : kPictures) {
      // The function pointer is copied into the recipe, which thus holds no reference to the loop
      // variable.
      auto draw = p.draw;
      Register(p.path, RecipeInfo{[draw](cairo_t* cr, double w, double h, const std::string&) { draw(cr, w, h); },
                                  p.width, p.height});
    }
    return true;
  }();
  (void)done;
}

}  // namespace ludo::art::ingame
