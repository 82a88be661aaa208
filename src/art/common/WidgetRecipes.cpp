// Buttons, panels and bars: glossy, rounded, with soft shadows, in the named colours.
#include <cmath>

#include "art/Art.h"
#include "art/common/CommonRecipes.h"
#include "art/common/Paint.h"

namespace ludo::art::common {
namespace {

using paint::Rgba;

// "Common/Button/<colour>": a pill with a darker base edge (pressable depth), a bright top gloss
// and a fine light rim. The shadow stays inside the picture so buttons can sit side by side.
void DrawButton(cairo_t* cr, double w, double h, const std::string& path) {
  const Rgba base = paint::NamedColor(paint::LastPart(path), paint::NamedColor("green", {}));
  const double margin = std::min(w, h) * 0.06, depth = h * 0.08;
  const double x = margin, y = margin * 0.6, bw = w - 2 * margin, bh = h - margin * 1.6 - depth;
  const double r = std::min(bh * 0.5, bw * 0.5) * 0.9;
  paint::SoftShadow(cr, x, y + depth, bw, bh, r, margin * 0.9, 0.45);
  // Base edge.
  paint::RoundedRect(cr, x, y + depth, bw, bh, r);
  paint::Set(cr, base.Darker(0.45));
  cairo_fill(cr);
  // Face.
  paint::RoundedRect(cr, x, y, bw, bh, r);
  paint::Linear(cr, 0, y, 0, y + bh, {{0, base.Lighter(0.35)}, {0.5, base}, {1, base.Darker(0.18)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.0, h * 0.02));
  paint::Set(cr, base.Lighter(0.55).WithAlpha(0.9));
  cairo_stroke(cr);
  // Gloss: the upper half, inset.
  const double inset = bh * 0.08;
  paint::RoundedRect(cr, x + inset * 1.5, y + inset, bw - 3 * inset, bh * 0.45, r * 0.8);
  paint::Linear(cr, 0, y + inset, 0, y + bh * 0.5, {{0, Rgba{1, 1, 1, 0.55}}, {1, Rgba{1, 1, 1, 0.05}}});
  cairo_fill(cr);
}

// "Common/Panel/<style>": a rounded card; "dark" (default) is a deep blue glass panel with a light
// rim, "light" a cream card, any named colour a tinted one.
void DrawPanel(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string style = paint::LastPart(path);
  const Rgba base = paint::NamedColor(style, paint::NamedColor("dark", {}));
  const bool light = style == "light";
  const double margin = std::min(w, h) * 0.04, r = std::min(w, h) * 0.08;
  const double x = margin, y = margin * 0.7, pw = w - 2 * margin, ph = h - margin * 1.9;
  paint::SoftShadow(cr, x, y + margin * 0.5, pw, ph, r, margin, 0.5);
  paint::RoundedRect(cr, x, y, pw, ph, r);
  paint::Linear(cr, 0, y, 0, y + ph,
                {{0, base.Lighter(light ? 0.4 : 0.18)}, {1, base.Darker(light ? 0.05 : 0.25)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.5, r * 0.12));
  paint::Set(cr, light ? Rgba::Hex("#D8C9A3") : base.Lighter(0.45).WithAlpha(0.85));
  cairo_stroke(cr);
  // Inner highlight line under the top rim.
  paint::RoundedRect(cr, x + r * 0.25, y + r * 0.25, pw - r * 0.5, ph - r * 0.5, r * 0.8);
  cairo_set_line_width(cr, std::max(1.0, r * 0.05));
  paint::Set(cr, Rgba{1, 1, 1, light ? 0.6 : 0.12});
  cairo_stroke(cr);
}

// "Common/Bar/track" and "Common/Bar/fill": a loading or progress bar (the fill is clipped by the
// renderer's fill amount).
void DrawBar(cairo_t* cr, double w, double h, const std::string& path) {
  const bool fill = paint::LastPart(path) == "fill";
  const double r = h / 2;
  paint::RoundedRect(cr, 0, 0, w, h, r);
  if (fill) {
    paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#FFE88A")}, {0.5, Rgba::Hex("#F7B500")}, {1, Rgba::Hex("#E07B00")}});
    cairo_fill(cr);
    paint::RoundedRect(cr, r * 0.5, h * 0.12, w - r, h * 0.35, h * 0.18);
    paint::Set(cr, Rgba{1, 1, 1, 0.45});
    cairo_fill(cr);
  } else {
    paint::Linear(cr, 0, 0, 0, h, {{0, Rgba{0, 0, 0, 0.55}}, {1, Rgba{0.1, 0.1, 0.25, 0.4}}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, h * 0.08));
    paint::Set(cr, Rgba{1, 1, 1, 0.35});
    cairo_stroke(cr);
  }
}

}  // namespace

void RegisterWidgetRecipes() {
  Register("Common/Button/*", {DrawButton, 420, 140});
  Register("Common/Panel/*", {DrawPanel, 900, 700});
  Register("Common/Bar/*", {DrawBar, 600, 36});
  // Plain shapes the engine tints: solid rectangles, dimmers, dots.
  Register("Common/white", {[](cairo_t* cr, double, double, const std::string&) {
                              cairo_set_source_rgb(cr, 1, 1, 1);
                              cairo_paint(cr);
                            },
                            4, 4});
  Register("Common/circle", {[](cairo_t* cr, double w, double h, const std::string&) {
                               cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
                               cairo_set_source_rgb(cr, 1, 1, 1);
                               cairo_fill(cr);
                             },
                             64, 64});
}

}  // namespace ludo::art::common
