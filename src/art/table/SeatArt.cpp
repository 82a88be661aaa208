/*
 * Paints the seat, dice, banner, result and background pictures plus the robot avatars straight
 * onto the caller's Cairo context. The functions are independent and share no state; sizes derive
 * mostly from w and h, so a picture scales with its box. Panels go from back to front: shadow
 * where there is one, gradient body, then a rim stroked on the same path, which
 * cairo_fill_preserve keeps alive.
 */
#include <cmath>

#include "art/table/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {

void DrawSeatCard(cairo_t* cr, double w, double h) {
  // The margin leaves room for the shadow and the outer half of the rim. At 300 x 150, pad is 7.5
  // and the rim 4.5 wide, so it reaches 2.25 beyond the body.
  const double r = std::min(w, h) * 0.18, pad = std::min(w, h) * 0.05;
  SoftShadow(cr, pad, pad, w - 2 * pad, h - 2 * pad, r, pad * 0.9);
  RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, pad, 0, h - pad);
  AddStop(g, 0, FromHex(0x3B2F7A));
  AddStop(g, 1, FromHex(0x1B1446));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern after cairo_set_source, so dropping ours
  // here releases it without affecting later drawing.
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, pad * 0.6);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, pad, 0, h - pad);
  AddStop(rim, 0, FromHex(0xFFE08A));
  AddStop(rim, 1, FromHex(0xC78B12));
  cairo_set_source(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
}

void DrawDicePanel(cairo_t* cr, double w, double h) {
  const double r = std::min(w, h) * 0.22, pad = std::min(w, h) * 0.06;
  RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, r);
  // The inner circle sits above the outer one's centre, so the brightest spot lies in the upper
  // part of the panel.
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.35, 1, w / 2, h / 2, std::max(w, h) * 0.6);
  AddStop(g, 0, FromHex(0x5B4BB0));
  AddStop(g, 1, FromHex(0x231A5C));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, pad * 0.7);
  SetColor(cr, FromHex(0xF2C14E));
  cairo_stroke(cr);
}

void DrawTurnBanner(cairo_t* cr, double w, double h) {
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 1, w / 2, h / 2, std::max(w, h) / 2);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  // The unit circle is scaled into an ellipse touching all four sides. Cairo keeps the finished
  // path when the matrix is restored, and the gradient is set afterwards so that its coordinates
  // stay in picture units.
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void DrawTableBackground(cairo_t* cr, double w, double h) {
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.45, 1, w / 2, h * 0.45, std::max(w, h) * 0.75);
  AddStop(g, 0, FromHex(0x4B3AA8));
  AddStop(g, 0.55, FromHex(0x2A1D6E));
  AddStop(g, 1, FromHex(0x120C35));
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Faint diagonal sheen lines for texture.
  cairo_set_line_width(cr, std::max(1.0, w * 0.002));
  // Each line runs at 45 degrees, moving h to the right on its way down, so starting at -h is what
  // covers the lower left corner. At 1080 x 1920 the step is 64.8, which gives 47 lines, all
  // stroked in one call.
  for (double x = -h; x < w; x += w * 0.06) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + h, h);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.025);
  cairo_stroke(cr);
}

void DrawResultPanel(cairo_t* cr, double w, double h) {
  // At 900 x 1100 this gives a radius of 54, a margin of 27 and a rim 13.5 wide.
  const double r = std::min(w, h) * 0.06, pad = std::min(w, h) * 0.03;
  SoftShadow(cr, pad, pad, w - 2 * pad, h - 2 * pad, r, pad);
  RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, pad, 0, h - pad);
  AddStop(g, 0, FromHex(0x4A3AA0));
  AddStop(g, 1, FromHex(0x1E155A));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, pad * 0.5);
  SetColor(cr, FromHex(0xF2C14E));
  cairo_stroke(cr);
}

void DrawResultRow(cairo_t* cr, double w, double h) {
  const double r = h * 0.3;
  // Inset and line width are fixed at 2 here, so the outline covers 1 to 3 units from the edge at
  // any size.
  RoundedRect(cr, 2, 2, w - 4, h - 4, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.06);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_stroke(cr);
}

// A friendly robot head per computer seat.
void DrawComputerAvatar(cairo_t* cr, double w, double h, int variant) {
  static const uint32_t kTints[] = {0x26C6DA, 0xFF7043, 0xAB47BC};
  // Variants 1, 2, 3 pick entries 0, 1, 2 and larger ones wrap, so 4 gives 0 again. Adding 3 lets
  // variant 0 land on entry 2; below -2 the index would turn negative.
  const Rgb tint = FromHex(kTints[(variant - 1 + 3) % 3]);
  cairo_save(cr);
  // From here on coordinates are in a 100 x 100 square; the save above and the restore at the end
  // keep that scaling from the caller.
  FitSquare(cr, w, h, 100);
  cairo_arc(cr, 50, 50, 49, 0, 2 * M_PI);
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, 100);
  AddStop(bg, 0, Lighter(tint, 0.35));
  AddStop(bg, 1, Darker(tint, 0.25));
  cairo_set_source(cr, bg);
  cairo_fill(cr);
  cairo_pattern_destroy(bg);
  // Antenna.
  cairo_move_to(cr, 50, 24);
  cairo_line_to(cr, 50, 14);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
  cairo_stroke(cr);
  // The bulb reaches down to 16.5 and so hides the upper end of the stem at 14.
  cairo_arc(cr, 50, 12, 4.5, 0, 2 * M_PI);
  SetColor(cr, FromHex(0xFFD23F));
  cairo_fill(cr);
  // Head.
  RoundedRect(cr, 24, 24, 52, 44, 12);
  cairo_pattern_t* head = cairo_pattern_create_linear(0, 24, 0, 68);
  AddStop(head, 0, {0.97, 0.98, 1});
  AddStop(head, 1, {0.72, 0.76, 0.85});
  cairo_set_source(cr, head);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(head);
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
  cairo_stroke(cr);
  // Visor and eyes.
  RoundedRect(cr, 31, 34, 38, 16, 8);
  cairo_set_source_rgb(cr, 0.12, 0.14, 0.22);
  cairo_fill(cr);
  // Side takes the values -1 and 1, putting the eyes at x 41 and 59, evenly about the middle of
  // the visor.
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, 50 + side * 9, 42, 4, 0, 2 * M_PI);
    SetColor(cr, Lighter(tint, 0.4));
    cairo_fill(cr);
  }
  // Mouth grille.
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, 40 + i * 6.5, 56);
    cairo_line_to(cr, 40 + i * 6.5, 62);
  }
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgb(cr, 0.3, 0.33, 0.42);
  cairo_stroke(cr);
  // Shoulders.
  cairo_move_to(cr, 20, 92);
  cairo_curve_to(cr, 24, 74, 76, 74, 80, 92);
  cairo_close_path(cr);
  SetColor(cr, Darker(tint, 0.35));
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace ludo::art::table
