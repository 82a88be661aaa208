#include <cmath>

#include "art/table/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {

const char* ColorName(int color) {
  static const char* const kNames[] = {"red", "green", "yellow", "blue"};
  return (color >= 0 && color < kColorCount) ? kNames[color] : "red";
}

uint32_t DisplayColor(int color) {
  static const uint32_t kColors[] = {0xBC1419, 0x039543, 0xF4D000, 0x0F95E4};
  return (color >= 0 && color < kColorCount) ? kColors[color] : kColors[0];
}

void DrawShapeMark(cairo_t* cr, int color, double cx, double cy, double r) {
  cairo_new_path(cr);
  switch (color) {
    case 0:  // triangle
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx + r * 0.92, cy + r * 0.62);
      cairo_line_to(cr, cx - r * 0.92, cy + r * 0.62);
      cairo_close_path(cr);
      break;
    case 1:  // square
      RoundedRect(cr, cx - r * 0.75, cy - r * 0.75, r * 1.5, r * 1.5, r * 0.12);
      break;
    case 2:  // circle
      cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
      break;
    default:  // diamond
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx + r * 0.8, cy);
      cairo_line_to(cr, cx, cy + r);
      cairo_line_to(cr, cx - r * 0.8, cy);
      cairo_close_path(cr);
      break;
  }
}

// A map-pin token standing on a disc shadow: the point marks the cell, the head carries the mark.
void DrawPawn(cairo_t* cr, double w, double h, int color) {
  const Rgb base = FromHex(DisplayColor(color));
  cairo_save(cr);
  FitSquare(cr, w, h, 100);

  // Ground shadow.
  cairo_save(cr);
  cairo_translate(cr, 50, 90);
  cairo_scale(cr, 1, 0.32);
  cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_pattern_t* shadow = cairo_pattern_create_radial(50, 90, 2, 50, 90, 22);
  cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
  cairo_set_source(cr, shadow);
  cairo_fill(cr);
  cairo_pattern_destroy(shadow);

  // Pin body: a circle of radius 30 at (50, 38) drawn down to a point at (50, 90).
  auto pin = [&](double grow) {
    const double cx = 50, cy = 38, r = 30 + grow, tip = 90 + grow * 0.6;
    double a = std::asin(r / (tip - cy));
    cairo_new_path(cr);
    cairo_move_to(cr, cx, tip);
    cairo_arc(cr, cx, cy, r, M_PI / 2 + a, M_PI / 2 - a + 2 * M_PI);
    cairo_close_path(cr);
  };
  // A dark edge around a white rim: the pawn stands out on a cell of its own colour (its start
  // cell and home column) as on a white one.
  pin(5.5);
  cairo_set_source_rgba(cr, 0.08, 0.05, 0.2, 0.92);
  cairo_fill(cr);
  pin(3.2);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  pin(0);
  cairo_pattern_t* body = cairo_pattern_create_linear(22, 10, 78, 85);
  AddStop(body, 0, Lighter(base, 0.35));
  AddStop(body, 0.45, base);
  AddStop(body, 1, Darker(base, 0.45));
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  cairo_set_line_width(cr, 2.2);
  SetColor(cr, Darker(base, 0.55));
  cairo_stroke(cr);

  // White face with the shape mark.
  cairo_arc(cr, 50, 38, 17.5, 0, 2 * M_PI);
  cairo_pattern_t* face = cairo_pattern_create_radial(46, 32, 2, 50, 38, 18);
  AddStop(face, 0, {1, 1, 1});
  AddStop(face, 1, {0.86, 0.86, 0.88});
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  DrawShapeMark(cr, color, 50, 38.5, 11);
  SetColor(cr, Darker(base, 0.12));
  cairo_fill(cr);

  // Gloss on the head.
  cairo_save(cr);
  cairo_translate(cr, 39, 19);
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, 1, 0.55);
  cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_pattern_t* gloss = cairo_pattern_create_radial(39, 19, 1, 39, 19, 10);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);
}

}  // namespace ludo::art::table
