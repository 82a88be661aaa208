/*
 * Paints the result pictures with Cairo: a rank medal, a crown, a banner and a burst of rays. Each
 * drawing saves the context, maps its own fixed design units onto the w x h target, lays shapes
 * from back to front and restores the context, so the caller's transform and source survive. Plain
 * fills and strokes consume the current path, so a shape that needs both uses the preserving call
 * first.
 */
#include <cmath>
#include <string>

#include "art/table/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {
namespace {

struct Metal {
  uint32_t light, mid, dark;
};

// Ranks 1 to 3 have their own metals; every other number, zero and negatives included, falls to
// the steel blue set.
Metal MetalFor(int rank) {
  switch (rank) {
    case 1: return {0xFFF3A6, 0xF5B800, 0x9A6400};  // gold
    case 2: return {0xFFFFFF, 0xC4CAD3, 0x6C7480};  // silver
    case 3: return {0xFFD2A8, 0xD07A35, 0x7A3F12};  // bronze
    default: return {0xD9E4FF, 0x6F86C9, 0x2F3F78};  // steel blue
  }
}

}  // namespace

void DrawRankBadge(cairo_t* cr, double w, double h, int rank) {
  const Metal m = MetalFor(rank);
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  // Ribbon tails.
  const Rgb ribbon = rank == 1 ? FromHex(0xD62839) : rank == 2 ? FromHex(0x2A7DE1) : FromHex(0x2E9E5B);
  // Side -1 gives the left tail and 1 the right, mirrored around x = 50. The tails start at y 55
  // to 60, and the medal painted afterwards reaches down to y = 82, so it hides where they join.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, 50 + side * 8, 55);
    cairo_line_to(cr, 50 + side * 30, 97);
    cairo_line_to(cr, 50 + side * 20, 90);
    cairo_line_to(cr, 50 + side * 14, 99);
    cairo_line_to(cr, 50 + side * 0, 60);
    cairo_close_path(cr);
    SetColor(cr, side < 0 ? ribbon : Darker(ribbon, 0.2));
    cairo_fill(cr);
  }
  // Medal with a scalloped rim.
  Star(cr, 50, 42, 40, 36, 16);
  cairo_pattern_t* rim = cairo_pattern_create_linear(20, 5, 80, 80);
  AddStop(rim, 0, FromHex(m.light));
  AddStop(rim, 0.5, FromHex(m.mid));
  AddStop(rim, 1, FromHex(m.dark));
  cairo_set_source(cr, rim);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  cairo_arc(cr, 50, 42, 29, 0, 2 * M_PI);
  cairo_pattern_t* face = cairo_pattern_create_radial(42, 32, 3, 50, 42, 30);
  AddStop(face, 0, FromHex(m.light));
  AddStop(face, 1, FromHex(m.mid));
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, FromHex(m.dark));
  cairo_stroke(cr);
  const std::string text = std::to_string(rank);
  CenteredTextPath(cr, text.c_str(), 50, 43, 36);
  SetColor(cr, Lighter(FromHex(m.light), 0.5));
  // Half of the 5-unit stroke lies outside the glyphs. The dark fill then covers the inner half,
  // leaving a pale halo 2.5 units wide.
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  SetColor(cr, FromHex(m.dark));
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawCrown(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  // Rebuilt for each use because cairo_fill clears the path. Points take the transform in force
  // when they are added, so the shadow's call, made under the shifted matrix, lands 3 units lower.
  auto outline = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 78);
    cairo_line_to(cr, 6, 30);
    cairo_line_to(cr, 30, 52);
    cairo_line_to(cr, 50, 16);
    cairo_line_to(cr, 70, 52);
    cairo_line_to(cr, 94, 30);
    cairo_line_to(cr, 88, 78);
    cairo_close_path(cr);
  };
  cairo_save(cr);
  cairo_translate(cr, 0, 3);
  outline();
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  cairo_restore(cr);
  outline();
  cairo_pattern_t* gold = cairo_pattern_create_linear(0, 16, 0, 80);
  AddStop(gold, 0, FromHex(0xFFF1A0));
  AddStop(gold, 0.5, FromHex(0xF7BD12));
  AddStop(gold, 1, FromHex(0xB07600));
  cairo_set_source(cr, gold);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gold);
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, FromHex(0x7A4E00));
  cairo_stroke(cr);
  // Band and jewels.
  RoundedRect(cr, 12, 70, 76, 14, 4);
  SetColor(cr, FromHex(0xE0A100));
  cairo_fill_preserve(cr);
  SetColor(cr, FromHex(0x7A4E00));
  cairo_stroke(cr);
  // These repeat the three peaks of the outline above; move both together, or the balls leave the
  // points.
  const double tips[3][2] = {{6, 30}, {50, 16}, {94, 30}};
  for (const auto& t : tips) {
    cairo_arc(cr, t[0], t[1], 5, 0, 2 * M_PI);
    SetColor(cr, FromHex(0xFFF6C8));
    cairo_fill(cr);
  }
  const uint32_t jewels[3] = {0xD62839, 0x2A7DE1, 0x2E9E5B};
  for (int i = 0; i < 3; ++i) {
    // Centres fall at x = 30, 50 and 70, symmetric on a band that runs from 12 to 88.
    double cx = 30 + i * 20;
    cairo_arc(cr, cx, 77, 4.2, 0, 2 * M_PI);
    SetColor(cr, FromHex(jewels[i]));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void DrawBanner(cairo_t* cr, double w, double h, Banner banner) {
  struct Style {
    const char* text;
    uint32_t top, bottom, ends, rim, ink, letterTop, letterBottom;
  };
  // Victory and a win are warm red and gold; a lost game is a cool slate, plainly not a prize.
  static const Style kStyles[] = {
      {"VICTORY", 0xFF5A5F, 0xB3122A, 0x9E1020, 0xFFD54A, 0x6B0A14, 0xFFF8C4, 0xF5B800},
      {"YOU WIN", 0x3FD37A, 0x128A45, 0x0C6A33, 0xFFD54A, 0x074022, 0xFFF8C4, 0xF5B800},
      {"GAME OVER", 0x7C86A8, 0x3A4266, 0x2A3050, 0xC9D1EA, 0x1A1E36, 0xFFFFFF, 0xC9D1EA},
  };
  // The enum's value is the row index, so the rows must keep the order of Banner's values, and a
  // new value needs a row here.
  const Style& st = kStyles[static_cast<int>(banner)];
  cairo_save(cr);
  // Width and height scale separately, unlike FitSquare: a target that is not 10:3 stretches the
  // art and its line widths.
  cairo_scale(cr, w / 400, h / 120);
  // Ribbon ends.
  for (int side = -1; side <= 1; side += 2) {
    // On the left the outer edge is 0, the inner edge 60 and the notch 22; on the right they are
    // 400, 340 and 378. The body covers 40 to 360, so it must come later to overlap the inner
    // edges.
    double x = side < 0 ? 0 : 400;
    cairo_move_to(cr, x, 40);
    cairo_line_to(cr, x - side * 60, 40);
    cairo_line_to(cr, x - side * 60, 105);
    cairo_line_to(cr, x, 105);
    cairo_line_to(cr, x - side * 22, 72);
    cairo_close_path(cr);
    SetColor(cr, FromHex(st.ends));
    cairo_fill(cr);
  }
  RoundedRect(cr, 40, 18, 320, 76, 14);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 18, 0, 94);
  AddStop(g, 0, FromHex(st.top));
  AddStop(g, 1, FromHex(st.bottom));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 4);
  SetColor(cr, FromHex(st.rim));
  cairo_stroke(cr);
  // The longer words are set smaller, so every banner keeps a margin inside its frame.
  const double size = std::string(st.text).size() > 7 ? 40 : 46;
  CenteredTextPath(cr, st.text, 200, 56, size);
  SetColor(cr, FromHex(st.ink));
  cairo_set_line_width(cr, 7);
  cairo_stroke_preserve(cr);
  // Spans 22 units either side of the text's centre at y = 56; move it along with the text.
  cairo_pattern_t* t = cairo_pattern_create_linear(0, 34, 0, 78);
  AddStop(t, 0, FromHex(st.letterTop));
  AddStop(t, 1, FromHex(st.letterBottom));
  cairo_set_source(cr, t);
  cairo_fill(cr);
  cairo_pattern_destroy(t);
  cairo_restore(cr);
}

void DrawWinSparkle(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    // Rays stand 30 degrees apart, even ones long and odd ones short. The round cap adds half the
    // line width, so a long ray ends at 48 + 2 = 50, just touching the edge of the square.
    double r0 = 14, r1 = (i % 2 == 0) ? 48 : 34;
    cairo_move_to(cr, 50 + r0 * std::cos(a), 50 + r0 * std::sin(a));
    cairo_line_to(cr, 50 + r1 * std::cos(a), 50 + r1 * std::sin(a));
  }
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 0.9, 0.4, 0.9);
  cairo_stroke(cr);
  Star(cr, 50, 50, 16, 6, 4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace ludo::art::table
