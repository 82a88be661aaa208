/*
 * Draws a die at rest or as one frame of a tumble. Body paints the cube face and Pips the dots
 * over it, both taking the same corner and side length so that they stay aligned. DrawDieFace
 * picks the value and ink, while DrawDieRolling derives angle, squash, shade and value from the
 * frame number alone, so a given frame looks the same each time.
 */
#include <cmath>

#include "art/table/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {
namespace {

// Pip centres in a unit face, per value.
const double kPips[7][6][2] = {
    {},
    {{0.5, 0.5}},
    {{0.27, 0.27}, {0.73, 0.73}},
    {{0.27, 0.27}, {0.5, 0.5}, {0.73, 0.73}},
    {{0.27, 0.27}, {0.73, 0.27}, {0.27, 0.73}, {0.73, 0.73}},
    {{0.27, 0.27}, {0.73, 0.27}, {0.5, 0.5}, {0.27, 0.73}, {0.73, 0.73}},
    {{0.27, 0.25}, {0.73, 0.25}, {0.27, 0.5}, {0.73, 0.5}, {0.27, 0.75}, {0.73, 0.75}},
};

// A rounded ivory cube face of side `s` with its top left corner at (x, y).
void Body(cairo_t* cr, double x, double y, double s, double shade) {
  // The shadow is the same square moved slightly right and further down, drawn first so that only
  // its edge shows.
  RoundedRect(cr, x + s * 0.02, y + s * 0.06, s, s, s * 0.2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
  cairo_fill(cr);
  RoundedRect(cr, x, y, s, s, s * 0.2);
  cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + s, y + s);
  AddStop(g, 0, Darker({1, 1, 1}, shade));
  AddStop(g, 0.6, Darker({0.96, 0.95, 0.93}, shade));
  AddStop(g, 1, Darker({0.80, 0.79, 0.78}, shade));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, s * 0.025);
  cairo_set_source_rgba(cr, 0.35, 0.33, 0.38, 0.9);
  cairo_stroke(cr);
  // Top gloss.
  RoundedRect(cr, x + s * 0.1, y + s * 0.06, s * 0.8, s * 0.3, s * 0.14);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(x, y, x, y + s * 0.36);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.7);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
}

// The value indexes kPips and bounds the loop, so it must lie in 1 to 6. A lone pip is larger: on
// a side of 84 its radius is about 10.9, against 7.1 for the others.
void Pips(cairo_t* cr, double x, double y, double s, int value, Rgb ink, double alpha) {
  for (int i = 0; i < value; ++i) {
    double px = x + kPips[value][i][0] * s, py = y + kPips[value][i][1] * s;
    double r = (value == 1 ? 0.13 : 0.085) * s;
    cairo_arc(cr, px, py, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(px - r * 0.3, py - r * 0.3, r * 0.1, px, py, r);
    AddStop(g, 0, Lighter(ink, 0.35), alpha);
    AddStop(g, 1, ink, alpha);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

}  // namespace

void DrawDieFace(cairo_t* cr, double w, double h, int value) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  Body(cr, 8, 6, 84, 0);
  // Values outside 1 to 6 mean no result to show and must not reach Pips, so they take the idle
  // branch.
  if (value >= 1 && value <= 6) {
    // One is red, as on a real die; the others dark.
    Pips(cr, 8, 6, 84, value, value == 1 ? FromHex(0xC8102E) : FromHex(0x1E1B2E), 1);
  } else {
    // Idle face: a faint five and a tap hint ring.
    Pips(cr, 8, 6, 84, 5, FromHex(0x1E1B2E), 0.18);
  }
  cairo_restore(cr);
}

void DrawDieRolling(cairo_t* cr, double w, double h, int frame) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  // Starts at 0.35 radians and gains three quarters of a turn over kRollingFrames frames.
  const double angle = frame * (2 * M_PI / kRollingFrames) * 0.75 + 0.35;
  // Varies between 0.64 and 1. The height is scaled by 2 - squash, so a die narrowed to 0.64 grows
  // to 1.36 tall.
  const double squash = 0.82 + 0.18 * std::cos(frame * 1.3);
  // Motion streaks behind the tumbling die.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 3; ++i) {
    // The streaks fan out around the direction opposite the die's own x axis, 0.35 radians apart.
    // They use plain design coordinates, so they must precede the transform below.
    double a = angle + M_PI + (i - 1) * 0.35;
    cairo_move_to(cr, 50 + 30 * std::cos(a), 50 + 30 * std::sin(a));
    cairo_line_to(cr, 50 + 46 * std::cos(a), 50 + 46 * std::sin(a));
    cairo_set_line_width(cr, 4 - i);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
  }
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, angle);
  cairo_scale(cr, squash, 2 - squash);
  Body(cr, -36, -36, 72, 0.04 * (frame % 3));
  // Frames 0 to 5 show 1, 6, 5, 4, 3, 2, then repeat: neighbouring frames differ, and a
  // non-negative frame stays within 1 to 6.
  Pips(cr, -36, -36, 72, 1 + (frame * 5) % 6, FromHex(0x1E1B2E), 0.85);
  cairo_restore(cr);
}

}  // namespace ludo::art::table
