/*
 * Draws the switch, row and stat pictures with cairo and registers them by name, once per process.
 * Every shape is inset by a margin derived from its size, filled with a vertical gradient and then
 * outlined along the same path, the margin leaving room for the outer half of the outline. Both
 * switch states come from one function, so they cannot drift apart in shape.
 */
#include "art/lobby/options/OptionsArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::lobby::options {
namespace {

using paint::Rgba;

// A pill with its knob at one end: grey with the knob left while off, green with it right while on.
void DrawSwitch(cairo_t* cr, double w, double h, bool on) {
  // The radius is half the inner height, so the ends are full semicircles. At 180 by 90 the margin
  // is 7.2 and the radius 37.8.
  const double m = h * 0.08, r = (h - 2 * m) / 2;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  if (on) {
    paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#4CD964")}, {1, Rgba::Hex("#1E9E3A")}});
  } else {
    paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#7C84A8")}, {1, Rgba::Hex("#4A5178")}});
  }
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.6);
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.35));
  cairo_stroke(cr);
  const double knob = r * 0.84;
  // The knob shares its centre with the rounded end, which keeps the gap around it even. At 180 by
  // 90 that is x 135 when on and 45 when off.
  const double cx = on ? w - m - r : m + r, cy = h / 2;
  paint::SoftShadowCircle(cr, cx, cy + knob * 0.1, knob, knob * 0.15, 0.3);
  // Starts from an empty path; a leftover current point would make the arc begin with a line drawn
  // from it.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, knob, 0, 2 * M_PI);
  paint::Radial(cr, cx - knob * 0.3, cy - knob * 0.3, knob * 0.1, knob * 1.1,
                {{0, Rgba::Hex("#FFFFFF")}, {1, Rgba::Hex("#D9DDF0")}});
  cairo_fill(cr);
}

// "Options/Row": a shallow glass strip that one setting sits on.
void DrawRow(cairo_t* cr, double w, double h, const std::string&) {
  // At 860 by 120 the margin is 4.8 and the outline 2.4 wide, so the 1.2 that lies outside the
  // path still fits.
  const double m = std::min(w, h) * 0.04, r = h * 0.3;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#2E3A86", 0.9)}, {1, Rgba::Hex("#1C2466", 0.9)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.5);
  paint::Set(cr, Rgba::Hex("#6F7FD8", 0.6));
  cairo_stroke(cr);
}

// "Options/Stat": a small card for one number of the profile.
void DrawStat(cairo_t* cr, double w, double h, const std::string&) {
  // Margin and corner both follow the shorter side, so a tall card would keep the same proportions
  // as a wide one.
  const double m = std::min(w, h) * 0.05, r = std::min(w, h) * 0.2;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#5B3FB0")}, {1, Rgba::Hex("#33207A")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.6);
  paint::Set(cr, Rgba::Hex("#B9A6FF", 0.7));
  cairo_stroke(cr);
}

}  // namespace

// The switch drawer takes a flag instead of a path, so two small lambdas adapt it to the drawer
// signature and fix the state. Registration runs once however often this is called.
void RegisterOptionsArt() {
  static std::once_flag once;
  std::call_once(once, [] {
    Register("Options/SwitchOff",
             {[](cairo_t* cr, double w, double h, const std::string&) { DrawSwitch(cr, w, h, false); }, 180, 90});
    Register("Options/SwitchOn",
             {[](cairo_t* cr, double w, double h, const std::string&) { DrawSwitch(cr, w, h, true); }, 180, 90});
    Register("Options/Row", {DrawRow, 860, 120});
    Register("Options/Stat", {DrawStat, 260, 160});
  });
}

}  // namespace ludo::art::lobby::options
