// Small pictures of controls and placeholders the screens pick by name: the check box and radio
// button in both states, the list arrow, the star, and the picture shown where a banner is missing.
#include <cmath>

#include "art/Art.h"
#include "art/common/CommonRecipes.h"
#include "art/common/Paint.h"

namespace ludo::art::common {
namespace {

using paint::Rgba;

const Rgba kOn = Rgba::Hex("#2DB84C");
const Rgba kFrame = Rgba::Hex("#1C2452");

// "checkbox" (ticked) and "checkbox_bg" (empty): a rounded square; the tick is white on green.
void DrawCheckbox(cairo_t* cr, double w, double h, bool on) {
  const double s = std::min(w, h), x = (w - s) / 2 + s * 0.08, y = (h - s) / 2 + s * 0.08, side = s * 0.84;
  paint::SoftShadow(cr, x, y + s * 0.02, side, side, side * 0.22, s * 0.04, 0.35);
  paint::RoundedRect(cr, x, y, side, side, side * 0.22);
  if (on) {
    paint::Linear(cr, 0, y, 0, y + side, {{0, kOn.Lighter(0.3)}, {1, kOn.Darker(0.2)}});
  } else {
    paint::Set(cr, Rgba{1, 1, 1, 0.95});
  }
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.06);
  paint::Set(cr, on ? kOn.Darker(0.35) : kFrame.Lighter(0.35));
  cairo_stroke(cr);
  if (!on) return;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.11);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, x + side * 0.24, y + side * 0.52);
  cairo_line_to(cr, x + side * 0.43, y + side * 0.72);
  cairo_line_to(cr, x + side * 0.78, y + side * 0.30);
  cairo_stroke(cr);
}

// "radio_button" (chosen) and "radio_button_bg": a ring, with a green dot when chosen.
void DrawRadio(cairo_t* cr, double w, double h, bool on) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, r = s * 0.42;
  paint::SoftShadowCircle(cr, cx, cy + s * 0.02, r, s * 0.04, 0.35);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Set(cr, Rgba{1, 1, 1, 0.95});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.07);
  paint::Set(cr, on ? kOn.Darker(0.2) : kFrame.Lighter(0.35));
  cairo_stroke(cr);
  if (!on) return;
  cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * M_PI);
  paint::Radial(cr, cx - r * 0.15, cy - r * 0.15, 0, r * 0.6,
                {{0, kOn.Lighter(0.35)}, {1, kOn.Darker(0.15)}});
  cairo_fill(cr);
}

// "icon_arrow": a bold chevron pointing right, for rows that open something.
void DrawArrow(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.16);
  paint::Set(cr, Rgba{0, 0, 0, 0.25});
  cairo_move_to(cr, cx - s * 0.16, cy - s * 0.28 + s * 0.03);
  cairo_line_to(cr, cx + s * 0.16, cy + s * 0.03);
  cairo_line_to(cr, cx - s * 0.16, cy + s * 0.28 + s * 0.03);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, cx - s * 0.16, cy - s * 0.28);
  cairo_line_to(cr, cx + s * 0.16, cy);
  cairo_line_to(cr, cx - s * 0.16, cy + s * 0.28);
  cairo_stroke(cr);
}

// "icon_star": a golden star with a light upper face.
void DrawStar(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2 + s * 0.03;
  const Rgba gold = paint::NamedColor("gold", {});
  paint::StarPath(cr, cx, cy + s * 0.03, s * 0.46, s * 0.2);
  paint::Set(cr, Rgba{0, 0, 0, 0.25});
  cairo_fill(cr);
  paint::StarPath(cr, cx, cy, s * 0.46, s * 0.2);
  paint::Linear(cr, 0, cy - s * 0.46, 0, cy + s * 0.4, {{0, gold.Lighter(0.45)}, {1, gold.Darker(0.25)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.04);
  paint::Set(cr, gold.Darker(0.45));
  cairo_stroke(cr);
}

// "banner_notfound": a muted card with a picture outline, where a banner's picture is missing.
void DrawBannerNotFound(cairo_t* cr, double w, double h, const std::string&) {
  const double r = std::min(w, h) * 0.08;
  paint::RoundedRect(cr, 0, 0, w, h, r);
  paint::Linear(cr, 0, 0, 0, h, {{0, kFrame.Lighter(0.25)}, {1, kFrame}});
  cairo_fill(cr);
  const double s = std::min(w, h) * 0.5, x = (w - s) / 2, y = (h - s * 0.8) / 2;
  cairo_set_line_width(cr, s * 0.06);
  paint::Set(cr, Rgba{1, 1, 1, 0.35});
  paint::RoundedRect(cr, x, y, s, s * 0.8, s * 0.1);
  cairo_stroke(cr);
  cairo_move_to(cr, x + s * 0.12, y + s * 0.66);
  cairo_line_to(cr, x + s * 0.4, y + s * 0.36);
  cairo_line_to(cr, x + s * 0.6, y + s * 0.56);
  cairo_line_to(cr, x + s * 0.72, y + s * 0.46);
  cairo_line_to(cr, x + s * 0.88, y + s * 0.66);
  cairo_stroke(cr);
  cairo_arc(cr, x + s * 0.7, y + s * 0.24, s * 0.08, 0, 2 * M_PI);
  cairo_fill(cr);
}

}  // namespace

void RegisterControlRecipes() {
  Register(
      "checkbox",
      {[](cairo_t* cr, double w, double h, const std::string&) { DrawCheckbox(cr, w, h, true); }, 64, 64});
  Register(
      "checkbox_bg",
      {[](cairo_t* cr, double w, double h, const std::string&) { DrawCheckbox(cr, w, h, false); }, 64, 64});
  Register("radio_button",
           {[](cairo_t* cr, double w, double h, const std::string&) { DrawRadio(cr, w, h, true); }, 64, 64});
  Register("radio_button_bg",
           {[](cairo_t* cr, double w, double h, const std::string&) { DrawRadio(cr, w, h, false); }, 64, 64});
  Register("icon_arrow", {DrawArrow, 64, 64});
  Register("icon_star", {DrawStar, 64, 64});
  Register("banner_notfound", {DrawBannerNotFound, 960, 420});
}

}  // namespace ludo::art::common
