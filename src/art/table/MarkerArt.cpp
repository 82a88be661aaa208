#include <cmath>

#include "art/table/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {
namespace {

const Rgb kSkin = FromHex(0xFFD3AE);
const Rgb kSkinShade = FromHex(0xE9A77E);
const Rgb kInk = FromHex(0x4A2A1A);

void Outline(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, kInk);
  cairo_stroke(cr);
}

void SkinFill(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(g, 0, Lighter(kSkin, 0.3));
  AddStop(g, 1, kSkinShade);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

}  // namespace

// Drawn pointing right; the left hand is the mirror image.
void DrawHand(cairo_t* cr, double w, double h, bool left) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  if (left) {
    cairo_translate(cr, 100, 0);
    cairo_scale(cr, -1, 1);
  }
  // Drop shadow of the whole hand.
  cairo_save(cr);
  cairo_translate(cr, 2, 4);
  RoundedRect(cr, 22, 34, 44, 46, 14);
  RoundedRect(cr, 40, 34, 55, 15, 7.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
  cairo_fill(cr);
  cairo_restore(cr);

  // Cuff.
  RoundedRect(cr, 6, 40, 20, 40, 5);
  cairo_pattern_t* cuff = cairo_pattern_create_linear(0, 40, 0, 80);
  AddStop(cuff, 0, {1, 1, 1});
  AddStop(cuff, 1, {0.78, 0.82, 0.9});
  cairo_set_source(cr, cuff);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(cuff);
  Outline(cr, 2.6);

  // Palm.
  RoundedRect(cr, 22, 36, 42, 44, 14);
  SkinFill(cr, 36, 80);
  Outline(cr, 2.6);
  // Index finger.
  RoundedRect(cr, 42, 35, 53, 14, 7);
  SkinFill(cr, 35, 49);
  Outline(cr, 2.6);
  // Three folded fingers.
  for (int i = 0; i < 3; ++i) {
    double y = 50 + i * 10;
    RoundedRect(cr, 50, y, 20 - i * 2, 11, 5.5);
    SkinFill(cr, y, y + 11);
    Outline(cr, 2.2);
  }
  // Thumb folded over the palm.
  cairo_move_to(cr, 30, 44);
  cairo_curve_to(cr, 36, 38, 48, 42, 52, 50);
  cairo_curve_to(cr, 54, 55, 46, 57, 42, 53);
  cairo_curve_to(cr, 38, 50, 33, 50, 30, 52);
  cairo_close_path(cr);
  SkinFill(cr, 40, 57);
  Outline(cr, 2.2);
  // Nail on the index finger.
  RoundedRect(cr, 84, 38, 8, 7, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A white halo framed by dark rings: the light band stands out on the red, green and blue
// cells and yards, the dark rings on the yellow ones and on white cells. No colour of its own,
// so it is never mistaken for a yard place's coloured ring.
void DrawActiveRing(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  // Soft outer glow, so the halo reads even where the pawn covers most of it.
  cairo_pattern_t* glow = cairo_pattern_create_radial(50, 50, 38, 50, 50, 50);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
  cairo_arc(cr, 50, 50, 50, 0, 2 * M_PI);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The bright band between two dark rings.
  cairo_arc(cr, 50, 50, 43, 0, 2 * M_PI);
  cairo_arc_negative(cr, 50, 50, 31, 2 * M_PI, 0);
  cairo_pattern_t* band = cairo_pattern_create_radial(50, 50, 31, 50, 50, 43);
  cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(band, 0.7, 1, 1, 0.94, 1);
  cairo_pattern_add_color_stop_rgba(band, 1, 0.9, 0.9, 1, 1);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  cairo_set_line_width(cr, 5);
  cairo_set_source_rgba(cr, 0.08, 0.05, 0.2, 0.95);
  cairo_arc(cr, 50, 50, 45, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 3);
  cairo_arc(cr, 50, 50, 30, 0, 2 * M_PI);
  cairo_stroke(cr);
  // Dark ticks on the band, so its turning shows.
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 6; ++i) {
    double a = i * M_PI / 3;
    cairo_arc(cr, 50, 50, 37, a, a + M_PI / 10);
    cairo_set_source_rgba(cr, 0.08, 0.05, 0.2, 0.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void DrawCountBadge(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  cairo_arc(cr, 50, 52, 44, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, 50, 50, 42, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 8, 0, 92);
  AddStop(g, 0, FromHex(0x3A2F7A));
  AddStop(g, 1, FromHex(0x140D33));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 8);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawSplashDot(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  cairo_pattern_t* g = cairo_pattern_create_radial(50, 50, 4, 50, 50, 48);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_arc(cr, 50, 50, 48, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void DrawTimerRing(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  cairo_set_line_width(cr, 9);
  cairo_arc(cr, 50, 50, 44, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 100, 100);
  AddStop(g, 0, FromHex(0x7CFC8A));
  AddStop(g, 0.6, FromHex(0xFFD23F));
  AddStop(g, 1, FromHex(0xFF5A3C));
  cairo_set_source(cr, g);
  cairo_stroke(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void DrawHomeHighlight(cairo_t* cr, double w, double h) {
  // A white frame glow on the yard; tinted and faded by the home area.
  cairo_save(cr);
  cairo_scale(cr, w / 100, h / 100);
  for (int i = 0; i < 6; ++i) {
    RoundedRect(cr, 1 + i * 1.6, 1 + i * 1.6, 98 - i * 3.2, 98 - i * 3.2, 6);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9 - i * 0.14);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void DrawYardPlace(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  cairo_arc(cr, 50, 50, 46, 0, 2 * M_PI);
  cairo_set_line_width(cr, 8);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawYourTurn(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  for (int i = 0; i < 2; ++i) {
    double y = 18 + i * 28;
    cairo_move_to(cr, 14, y);
    cairo_line_to(cr, 50, y + 30);
    cairo_line_to(cr, 86, y);
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_save(cr);
    cairo_translate(cr, 0, 3);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 14, y);
    cairo_line_to(cr, 50, y + 30);
    cairo_line_to(cr, 86, y);
    cairo_set_source_rgb(cr, 1, 0.86 - i * 0.15, 0.2);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace ludo::art::table
