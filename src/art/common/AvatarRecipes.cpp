// "Default/User/<n>": the built-in profile pictures. Each number has its own background, skin,
// hair and shirt, so players at one table tell each other apart at a glance.
#include <cmath>
#include <cstdlib>

#include "art/Art.h"
#include "art/common/CommonRecipes.h"
#include "art/common/Paint.h"

namespace ludo::art::common {
namespace {

using paint::Rgba;

// Colours stay as "#RRGGBB" text, which lets the table below be constexpr; Rgba::Hex parses them
// on each draw.
struct Look {
  const char* background;
  const char* skin;
  const char* hair;
  const char* shirt;
  // Picks the case in DrawHair, where a value outside 1 to 5 falls back to short. DrawAvatar also
  // tests for 1 to decide whether hair goes behind or in front of the head.
  int hair_style;  // 0 short, 1 long, 2 bun, 3 spiky, 4 cap, 5 curly
  bool glasses;
};

// Picture n takes entry (n - 1) % 8, so the order here fixes which face a number shows. Reordering
// changes existing players' pictures, and adding an entry shifts those numbered above 8.
constexpr Look kLooks[] = {
    {"#FF7A59", "#F2C29B", "#3B2416", "#2D6CDF", 0, false}, {"#8E5CF7", "#E8B48A", "#1E1410", "#F2B233", 1, false},
    {"#19B38A", "#C68B5E", "#2A1A12", "#E0363B", 3, true},  {"#F5B82E", "#F7D2B0", "#7A3E1D", "#17B3A8", 2, false},
    {"#3FA9F5", "#8D5A3B", "#120C0A", "#F0569B", 5, false}, {"#F0569B", "#F2C29B", "#C96A28", "#1C2452", 4, false},
    {"#2DB84C", "#E8B48A", "#4A2A18", "#8E44D6", 1, true},  {"#1C2452", "#D9A06E", "#201612", "#F7931E", 0, true},
};

// (cx, cy) is the centre of the head and r its radius, so each style scales with the head. The
// path must be empty on entry, because cairo_arc draws a line from any current point to its start.
void DrawHair(cairo_t* cr, const Look& look, double cx, double cy, double r) {
  const Rgba hair = Rgba::Hex(look.hair);
  // Set once for the styles below; only the cap replaces it, with the shirt colour.
  paint::Linear(cr, 0, cy - r, 0, cy + r, {{0, hair.Lighter(0.2)}, {1, hair.Darker(0.2)}});
  switch (look.hair_style) {
    case 1:  // long, falling behind the shoulders
      // Cairo's y axis points down, so angles from pi to 2 pi pass over the top of the head. This
      // arc starts and ends slightly below its centre, then the lines widen it down to the
      // shoulders.
      cairo_arc(cr, cx, cy - r * 0.05, r * 1.12, M_PI * 0.95, M_PI * 2.05);
      cairo_line_to(cr, cx + r * 1.15, cy + r * 1.2);
      cairo_line_to(cr, cx - r * 1.15, cy + r * 1.2);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 2:  // bun on top
      cairo_arc(cr, cx, cy - r * 1.15, r * 0.42, 0, 2 * M_PI);
      cairo_fill(cr);
      paint::Linear(cr, 0, cy - r, 0, cy + r, {{0, hair.Lighter(0.2)}, {1, hair.Darker(0.2)}});
      cairo_arc(cr, cx, cy - r * 0.1, r * 1.05, M_PI, 2 * M_PI);
      cairo_fill(cr);
      break;
    case 3:  // spiky
      cairo_move_to(cr, cx - r * 1.05, cy - r * 0.1);
      for (int i = 0; i <= 6; ++i) {
        double t = i / 6.0, x = cx - r * 1.05 + t * r * 2.1;
        // The sine raises the middle spikes: the tips stand r above the centre at i = 0 and 6, and
        // 1.45 r at i = 3. Each tip is preceded by a notch 0.35 r lower and a little to the left.
        double peak = cy - r * (1.0 + 0.45 * std::sin(t * M_PI));
        cairo_line_to(cr, x - r * 0.15, peak + r * 0.35);
        cairo_line_to(cr, x, peak);
      }
      cairo_line_to(cr, cx + r * 1.05, cy - r * 0.1);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 4:  // cap with a brim
      cairo_arc(cr, cx, cy - r * 0.15, r * 1.05, M_PI, 2 * M_PI);
      paint::Set(cr, Rgba::Hex(look.shirt).Lighter(0.1));
      cairo_fill(cr);
      // The brim runs from 0.2 r left of the centre to 1.35 r right of it, past the dome's 1.05 r,
      // so the cap faces right.
      paint::RoundedRect(cr, cx - r * 0.2, cy - r * 0.32, r * 1.55, r * 0.26, r * 0.12);
      paint::Set(cr, Rgba::Hex(look.shirt).Darker(0.25));
      cairo_fill(cr);
      break;
    case 5:  // curly: a ring of small curls
      for (int i = 0; i < 9; ++i) {
        // Nine curls, 22.5 degrees apart, from the left side over the top to the right. Each is
        // filled separately, since arcs sharing a path would be joined by lines.
        double a = M_PI + i * M_PI / 8;
        cairo_arc(cr, cx + std::cos(a) * r * 0.95, cy - r * 0.1 + std::sin(a) * r * 0.95, r * 0.36, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      break;
    default:  // short
      cairo_arc(cr, cx, cy - r * 0.1, r * 1.06, M_PI * 1.02, M_PI * 1.98);
      // Returns from right to left as the hairline, high enough to leave the forehead bare.
      cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.55, cx - r * 0.3, cy - r * 0.45, cx - r * 1.04, cy - r * 0.15);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
  }
}

// Paints from back to front, each layer covering the one before, so the order of the steps decides
// what is visible.
void DrawAvatar(cairo_t* cr, double w, double h, const std::string& path) {
  // Text that is not a number gives 0, which the next line turns into 1. Numbers past the table
  // wrap round: 9 gives (9 - 1) % 8 = 0, the first look again.
  int n = std::atoi(paint::LastPart(path).c_str());
  if (n < 1) n = 1;
  const Look& look = kLooks[(n - 1) % std::size(kLooks)];
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s / 2;

  cairo_save(cr);
  // The clip holds until cairo_restore and trims the background and the shirt's lower corners to
  // the disc.
  cairo_arc(cr, cx, cy, R * 0.98, 0, 2 * M_PI);
  cairo_clip(cr);
  const Rgba bg = Rgba::Hex(look.background);
  paint::Radial(cr, cx, cy - R * 0.3, 0, R * 1.2, {{0, bg.Lighter(0.35)}, {1, bg.Darker(0.2)}});
  cairo_paint(cr);
  // Shoulders and shirt.
  const Rgba shirt = Rgba::Hex(look.shirt);
  cairo_arc(cr, cx, cy + R * 1.05, R * 0.78, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + R * 0.78, cy + R);
  cairo_line_to(cr, cx - R * 0.78, cy + R);
  cairo_close_path(cr);
  paint::Linear(cr, 0, cy + R * 0.3, 0, cy + R, {{0, shirt.Lighter(0.2)}, {1, shirt.Darker(0.2)}});
  cairo_fill(cr);
  // The chin ends at 0.28 R below the centre and the neck at about 0.42 R, while the shirt begins
  // at 0.27 R, so no gap shows between them.
  const double hr = R * 0.36, hx = cx, hy = cy - R * 0.08;
  // Long hair goes down before the neck and head, which then cover its middle; the other styles
  // are drawn after them, to lie on the forehead.
  if (look.hair_style == 1) DrawHair(cr, look, hx, hy, hr);
  // Neck and head.
  const Rgba skin = Rgba::Hex(look.skin);
  paint::RoundedRect(cr, hx - hr * 0.35, hy + hr * 0.6, hr * 0.7, hr * 0.8, hr * 0.2);
  paint::Set(cr, skin.Darker(0.15));
  cairo_fill(cr);
  cairo_arc(cr, hx, hy, hr, 0, 2 * M_PI);
  paint::Radial(cr, hx - hr * 0.3, hy - hr * 0.3, 0, hr * 1.3, {{0, skin.Lighter(0.2)}, {1, skin.Darker(0.1)}});
  cairo_fill(cr);
  if (look.hair_style != 1) DrawHair(cr, look, hx, hy, hr);
  // Face: eyes, smile, cheeks.
  const double ey = hy + hr * 0.08, ex = hr * 0.36;
  cairo_set_source_rgb(cr, 0.12, 0.08, 0.06);
  for (double side : {-1.0, 1.0}) {
    cairo_arc(cr, hx + side * ex, ey, hr * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  for (double side : {-1.0, 1.0}) {
    // The offset is not multiplied by side, so both glints sit up and to the right, as from one
    // light.
    cairo_arc(cr, hx + side * ex + hr * 0.03, ey - hr * 0.04, hr * 0.035, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_source_rgba(cr, 0.95, 0.4, 0.4, 0.35);
  for (double side : {-1.0, 1.0}) {
    cairo_arc(cr, hx + side * hr * 0.55, ey + hr * 0.3, hr * 0.14, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, hr * 0.08);
  cairo_set_source_rgb(cr, 0.45, 0.15, 0.1);
  // With y pointing down, 36 to 144 degrees is the lower part of the circle, which makes a smile.
  cairo_arc(cr, hx, ey + hr * 0.22, hr * 0.3, M_PI * 0.2, M_PI * 0.8);
  cairo_stroke(cr);
  if (look.glasses) {
    cairo_set_line_width(cr, hr * 0.07);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    for (double side : {-1.0, 1.0}) {
      cairo_arc(cr, hx + side * ex, ey, hr * 0.22, 0, 2 * M_PI);
      cairo_stroke(cr);
    }
    // The bridge joins the inner edges of the two rims, 0.14 hr either side of the nose line.
    cairo_move_to(cr, hx - ex + hr * 0.22, ey);
    cairo_line_to(cr, hx + ex - hr * 0.22, ey);
    cairo_stroke(cr);
  }
  // Drops the clip before the ring is drawn. The ring covers 0.92 R to 0.98 R, so its outer edge
  // meets the clip's edge and hides the picture's border.
  cairo_restore(cr);
  // White ring around the picture.
  cairo_arc(cr, cx, cy, R * 0.95, 0, 2 * M_PI);
  cairo_set_line_width(cr, R * 0.06);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_stroke(cr);
}

}  // namespace

void RegisterAvatarRecipes() { Register("Default/User/*", {DrawAvatar, 200, 200}); }

}  // namespace ludo::art::common
