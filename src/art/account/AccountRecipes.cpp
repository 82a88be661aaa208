/*
 * Draws the pictures under "Account/" as Cairo vectors: a text field, a checkbox with its tick,
 * line icons and a sign-in badge. RegisterAccountRecipes enters the draw functions in the art
 * registry; rendering one of those paths then calls the matching function with the pixel size.
 * Measures are fractions of that size, so the shapes scale with it, and later layers cover earlier
 * ones.
 */
#include "art/account/AccountRecipes.h"

#include <cmath>
#include <mutex>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::account {
namespace {

using paint::Rgba;

// "Account/Field": a recessed glass slot on the dark panels, with a light lower rim so it reads
// as something to type into.
void DrawField(cairo_t* cr, double w, double h, const std::string&) {
  // The margin leaves room for the rim, half of which is stroked outside the path. At a height of
  // 140, m is 7 and r is 126 * 0.32 = 40.3; the rim is 4.2 wide and reaches 2.1 into the margin.
  const double m = h * 0.05, r = (h - 2 * m) * 0.32;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#0B1033", 0.85)}, {1, Rgba::Hex("#1D2660", 0.85)}});
  cairo_fill_preserve(cr);
  // Below a height of 50 the minimum of 1.5 takes over and keeps the rim visible.
  cairo_set_line_width(cr, std::max(1.5, h * 0.03));
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba{0, 0, 0, 0.5}}, {1, Rgba::Hex("#8FA3FF", 0.75)}});
  cairo_stroke(cr);
  // Inner shadow along the top edge.
  paint::RoundedRect(cr, m * 2, m * 1.6, w - 4 * m, (h - 2 * m) * 0.3, r * 0.8);
  paint::Linear(cr, 0, m, 0, m + (h - 2 * m) * 0.3, {{0, Rgba{0, 0, 0, 0.35}}, {1, Rgba{0, 0, 0, 0}}});
  cairo_fill(cr);
}

// "Account/Checkbox": a rounded box; "Account/Check": the golden tick drawn inside it when on.
void DrawCheckbox(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), m = s * 0.08, r = s * 0.22;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Set(cr, Rgba::Hex("#0B1033", 0.9));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.07);
  paint::Set(cr, Rgba::Hex("#F2B233"));
  cairo_stroke(cr);
}

void DrawCheck(cairo_t* cr, double w, double h, const std::string&) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, std::min(w, h) * 0.16);
  cairo_move_to(cr, w * 0.22, h * 0.52);
  cairo_line_to(cr, w * 0.42, h * 0.72);
  cairo_line_to(cr, w * 0.80, h * 0.28);
  paint::Set(cr, Rgba::Hex("#FFD54A"));
  cairo_stroke(cr);
}

// "Account/Icon/<name>": light line icons at the left end of a field.
void DrawIcon(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string name = paint::LastPart(path);
  const double s = std::min(w, h);
  // Centres a square of side s: at 100x72 the drawing moves 14 to the right. The shift stays on cr
  // after the return.
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  cairo_set_line_width(cr, s * 0.08);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  paint::Set(cr, Rgba::Hex("#C9D3FF"));
  if (name == "phone") {
    paint::RoundedRect(cr, s * 0.3, s * 0.1, s * 0.4, s * 0.8, s * 0.08);
    cairo_stroke(cr);
    cairo_arc(cr, s * 0.5, s * 0.78, s * 0.04, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, s * 0.44, s * 0.18);
    cairo_line_to(cr, s * 0.56, s * 0.18);
    cairo_stroke(cr);
  } else if (name == "lock" || name == "key") {
    cairo_new_sub_path(cr);
    // With y pointing down, pi to 2 pi runs from the left over the top to the right. The legs of
    // this shackle end at 0.48, where the body begins.
    cairo_arc(cr, s * 0.5, s * 0.4, s * 0.16, M_PI, 2 * M_PI);
    cairo_line_to(cr, s * 0.66, s * 0.48);
    cairo_move_to(cr, s * 0.34, s * 0.48);
    cairo_line_to(cr, s * 0.34, s * 0.4);
    cairo_stroke(cr);
    paint::RoundedRect(cr, s * 0.24, s * 0.48, s * 0.52, s * 0.4, s * 0.07);
    cairo_fill(cr);
    paint::Set(cr, Rgba::Hex("#1D2660"));
    cairo_arc(cr, s * 0.5, s * 0.64, s * 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, s * 0.48, s * 0.64, s * 0.04, s * 0.12);
    cairo_fill(cr);
  } else if (name == "message") {
    paint::RoundedRect(cr, s * 0.12, s * 0.24, s * 0.76, s * 0.52, s * 0.07);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.16, s * 0.3);
    cairo_line_to(cr, s * 0.5, s * 0.54);
    cairo_line_to(cr, s * 0.84, s * 0.3);
    cairo_stroke(cr);
  } else {  // user
    // Any name not matched above gets this figure, so an unknown icon still shows something.
    cairo_arc(cr, s * 0.5, s * 0.34, s * 0.17, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, s * 0.5, s * 0.92, s * 0.34, M_PI * 1.1, M_PI * 1.9);
    cairo_stroke(cr);
  }
}

// "Account/Google": a white round badge with a bold G, for the Google sign-in button.
void DrawGoogle(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, r = s * 0.46;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.13);
  cairo_new_sub_path(cr);
  // The ring runs clockwise from just below the right-hand side to 1.85 pi, leaving 0.23 pi, about
  // 41 degrees, open as the gap of the G.
  cairo_arc(cr, cx, cy, r * 0.55, M_PI * 0.08, M_PI * 1.85);
  paint::Set(cr, Rgba::Hex("#3B6FE0"));
  cairo_stroke(cr);
  cairo_rectangle(cr, cx, cy - s * 0.065, r * 0.6, s * 0.13);
  cairo_fill(cr);
}

}  // namespace

// Later calls do nothing, so a repeat cannot overwrite a recipe registered for one of these keys
// in between.
void RegisterAccountRecipes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Register("Account/Field", {DrawField, 820, 140});
    Register("Account/Checkbox", {DrawCheckbox, 72, 72});
    Register("Account/Check", {DrawCheck, 72, 72});
    Register("Account/Icon/*", {DrawIcon, 72, 72});
    Register("Account/Google", {DrawGoogle, 96, 96});
  });
}

}  // namespace ludo::art::account
