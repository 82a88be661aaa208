/*
 * Draws the pictures of the table menu as Cairo recipes and registers each one under its resource
 * path. Entries() is the single table behind it all: RegisterMenuArt() and MenuPicturePaths() both
 * walk it, so a new picture needs a draw function and one new row there. The recipes get the
 * wanted size as w and h and derive their measures from it, which keeps the proportions at other
 * sizes. DrawSeatMark is the one recipe that also reads the path, because four rows share it.
 */
#include "art/ingame/menu/MenuArt.h"

#include <cmath>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::ingame {
namespace {

using paint::Rgba;

// A glyph stroke in white with a soft dark edge underneath, so it reads on any button colour.
void WhiteInk(cairo_t* cr, double width) {
  // Only sets pen state; the caller builds the path and strokes it. Round caps reach half the line
  // width past each end, so glyphs must leave that much room at the border.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
}

// An open book: two pages and the lines of text on them.
void DrawRules(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2;
  WhiteInk(cr, s * 0.07);
  // side mirrors every x offset around the spine. The outer edge at 0.42 s plus half the 0.07 s
  // pen gives 0.455 s, still inside the 0.5 s half box.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx, cy - s * 0.28);
    cairo_curve_to(cr, cx + side * s * 0.14, cy - s * 0.36, cx + side * s * 0.3, cy - s * 0.36, cx + side * s * 0.42,
                   cy - s * 0.3);
    cairo_line_to(cr, cx + side * s * 0.42, cy + s * 0.3);
    cairo_curve_to(cr, cx + side * s * 0.3, cy + s * 0.24, cx + side * s * 0.14, cy + s * 0.24, cx, cy + s * 0.32);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_set_line_width(cr, s * 0.045);
    for (int k = 0; k < 3; ++k) {
      // The three lines fall at -0.14 s, -0.01 s and +0.12 s from the middle.
      const double y = cy - s * 0.14 + k * s * 0.13;
      cairo_move_to(cr, cx + side * s * 0.1, y);
      cairo_line_to(cr, cx + side * s * 0.32, y);
    }
    cairo_stroke(cr);
    // Back to the outline width, or the second page would be drawn with the thin text pen.
    cairo_set_line_width(cr, s * 0.07);
  }
}

// A cog with eight teeth and a hole.
void DrawSettings(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2;
  const double outer = s * 0.44, inner = s * 0.33;
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  constexpr int kTeeth = 8;
  for (int k = 0; k < kTeeth * 2; ++k) {
    // Sixteen steps of 22.5 degrees, alternating between the two radii: k = 0 runs from 0 to 22.5
    // at outer, k = 1 from 22.5 to 45 at inner. Each step starts at the angle where the last one
    // ended, which gives the teeth their radial sides.
    const double a0 = k * M_PI / kTeeth, a1 = (k + 1) * M_PI / kTeeth;
    const double r = (k % 2 == 0) ? outer : inner;
    if (k == 0) cairo_move_to(cr, cx + std::cos(a0) * r, cy + std::sin(a0) * r);
    cairo_line_to(cr, cx + std::cos(a0) * r, cy + std::sin(a0) * r);
    cairo_line_to(cr, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // The new sub-path keeps a line from joining cog and circle; the even-odd rule then leaves the
  // circle empty whichever way it winds.
  cairo_arc_negative(cr, cx, cy, s * 0.14, 2 * M_PI, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
}

// A person with a minus sign beside them.
void DrawRemovePlayer(cairo_t* cr, double w, double h, const std::string&) {
  // Shifted left to make room for the minus, whose right end lies at w / 2 + 0.42 s before its
  // cap.
  const double s = std::min(w, h), cx = w / 2 - s * 0.08, cy = h / 2;
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_arc(cr, cx, cy - s * 0.18, s * 0.15, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, cx - s * 0.3, cy + s * 0.38);
  cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.02, cx + s * 0.3, cy + s * 0.02, cx + s * 0.3, cy + s * 0.38);
  cairo_close_path(cr);
  cairo_fill(cr);
  WhiteInk(cr, s * 0.09);
  cairo_move_to(cr, cx + s * 0.3, cy - s * 0.22);
  cairo_line_to(cr, cx + s * 0.5, cy - s * 0.22);
  cairo_stroke(cr);
}

// A door standing open with an arrow leaving through it.
void DrawExit(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2;
  WhiteInk(cr, s * 0.07);
  // The frame is left open on its right side, where the arrow passes out.
  cairo_move_to(cr, cx + s * 0.05, cy - s * 0.4);
  cairo_line_to(cr, cx - s * 0.38, cy - s * 0.4);
  cairo_line_to(cr, cx - s * 0.38, cy + s * 0.4);
  cairo_line_to(cr, cx + s * 0.05, cy + s * 0.4);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - s * 0.14, cy);
  cairo_line_to(cr, cx + s * 0.42, cy);
  cairo_move_to(cr, cx + s * 0.24, cy - s * 0.18);
  cairo_line_to(cr, cx + s * 0.43, cy);
  cairo_line_to(cr, cx + s * 0.24, cy + s * 0.18);
  cairo_stroke(cr);
}

// The plate under one seat's row: a dark violet rounded bar with a light rim.
void DrawRow(cairo_t* cr, double w, double h, const std::string&) {
  // All measures come from the height, so a wider row keeps its corners. At 150 high the margin is
  // 6 and the rim 5.25, of which about 2.6 lies outside the plate.
  const double r = h * 0.28, m = h * 0.04;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#4A2190")}, {1, Rgba::Hex("#2A0F5C")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, h * 0.035);
  paint::Set(cr, Rgba::Hex("#B08CFF", 0.7));
  cairo_stroke(cr);
}

// A seat's colour as a pawn-like disc: "seat_red", "seat_green", "seat_yellow", "seat_blue".
void DrawSeatMark(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string name = paint::LastPart(path);
  // Drops the five characters of "seat_", so "seat_red" gives "red"; a name of five characters or
  // fewer is used whole, which also keeps substr within range.
  const std::string colour = name.size() > 5 ? name.substr(5) : name;
  const Rgba fill = paint::NamedColor(colour, Rgba::Hex("#8A94A6"));
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, r = s * 0.42;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Radial(cr, cx - r * 0.3, cy - r * 0.35, 0, r * 1.3, {{0, fill.Lighter(0.45)}, {1, fill.Darker(0.2)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.06);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_stroke(cr);
}

struct Entry {
  const char* path;
  Recipe draw;
  float width, height;
};

// Built on the first call and then shared; the row order is also the order of MenuPicturePaths().
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"GamePlay/Menu/rules", DrawRules, 96, 96},
      {"GamePlay/Menu/settings", DrawSettings, 96, 96},
      {"GamePlay/Menu/remove_player", DrawRemovePlayer, 96, 96},
      {"GamePlay/Menu/exit", DrawExit, 96, 96},
      {"GamePlay/Menu/row", DrawRow, 760, 150},
      {"GamePlay/Menu/seat_red", DrawSeatMark, 70, 70},
      {"GamePlay/Menu/seat_green", DrawSeatMark, 70, 70},
      {"GamePlay/Menu/seat_yellow", DrawSeatMark, 70, 70},
      {"GamePlay/Menu/seat_blue", DrawSeatMark, 70, 70},
  };
  return entries;
}

}  // namespace

const std::vector<std::string>& MenuPicturePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> v;
    for (const Entry& e : Entries()) v.push_back(e.path);
    return v;
  }();
  return paths;
}

void RegisterMenuArt() {
  // The initialiser of a local static runs once, so later calls register nothing again.
  static const bool done = [] {
    for (const Entry& e : Entries()) Register(e.path, RecipeInfo{e.draw, e.width, e.height});
    return true;
  }();
  (void)done;
}

}  // namespace ludo::art::ingame
