/*
 * Draws the pictures for choosing players, mode, colour and stake with cairo, and registers them
 * by name, once per process. Seat colours come from one lookup and pawns from one helper, so the
 * player, mode and swatch pictures share the same figure. Starred names carry their variant in the
 * last part of the path, and each has a fallback for an unknown value. Drawers paint back to front
 * and leave their changes to the context in place.
 */
#include "art/lobby/settings/SettingsArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::lobby::settings {
namespace {

using paint::Rgba;

// The seat colours of the board.
Rgba SeatColor(const std::string& name) {
  if (name == "red") return Rgba::Hex("#BC1419");
  if (name == "green") return Rgba::Hex("#039543");
  if (name == "blue") return Rgba::Hex("#0F95E4");
  return Rgba::Hex("#F4D000");
}

// A pawn standing on (cx, base): a ball head over a flared body, shaded from the upper left.
void Pawn(cairo_t* cr, double cx, double base, double height, const Rgba& color) {
  // Height drives every other measure: the body is 0.62 of it wide at the foot, and the head's
  // radius is 0.2. The helper leaves its own source and line width on the context, so a caller has
  // to set them again before drawing more.
  const double w = height * 0.62, head = height * 0.2;
  paint::SoftShadow(cr, cx - w * 0.45, base - height * 0.06, w * 0.9, height * 0.1, height * 0.05, height * 0.04,
                    0.25);
  // Drops whatever path the caller or the shadow left behind, which would otherwise be filled
  // along with the body.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w * 0.5, base);
  cairo_curve_to(cr, cx - w * 0.5, base - height * 0.16, cx - w * 0.12, base - height * 0.38, cx - w * 0.16,
                 base - height * 0.62);
  cairo_line_to(cr, cx + w * 0.16, base - height * 0.62);
  cairo_curve_to(cr, cx + w * 0.12, base - height * 0.38, cx + w * 0.5, base - height * 0.16, cx + w * 0.5, base);
  cairo_close_path(cr);
  // The gradient runs across the body, light on the left and dark on the right, so it looks round.
  paint::Linear(cr, cx - w * 0.5, 0, cx + w * 0.5, 0,
                {{0, color.Lighter(0.35)}, {0.55, color}, {1, color.Darker(0.35)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, height * 0.025);
  paint::Set(cr, color.Darker(0.5));
  cairo_stroke(cr);
  // The head's centre is 0.79 of the height above the base, so its top is at 0.99 and its lower
  // edge dips 0.03 below the top of the body, closing the neck. Its outline reuses the line width
  // set for the body.
  const double hy = base - height * 0.62 - head * 0.85;
  cairo_arc(cr, cx, hy, head, 0, 2 * M_PI);
  paint::Radial(cr, cx - head * 0.35, hy - head * 0.35, head * 0.1, head * 1.2,
                {{0, color.Lighter(0.6)}, {0.6, color}, {1, color.Darker(0.3)}});
  cairo_fill_preserve(cr);
  paint::Set(cr, color.Darker(0.5));
  cairo_stroke(cr);
}

// "Settings/Tile": a deep glass card for one choice.
void DrawTile(cairo_t* cr, double w, double h, const std::string&) {
  // At 300 by 200 the margin is 10 and the corner 36. The lit frame uses the same two formulas, so
  // it lines up with the tile at equal size; change them together.
  const double m = std::min(w, h) * 0.05, r = std::min(w, h) * 0.18;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#2E3A86")}, {1, Rgba::Hex("#18205A")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.6);
  paint::Set(cr, Rgba::Hex("#6F7FD8", 0.7));
  cairo_stroke(cr);
}

// "Settings/TileOn": the lit frame over a chosen tile, a golden rim with a soft inner glow.
void DrawTileOn(cairo_t* cr, double w, double h, const std::string&) {
  const double m = std::min(w, h) * 0.05, r = std::min(w, h) * 0.18;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  // The fill stays nearly clear, 0.28 down to 0.05, so the chosen tile's content shows through the
  // glow.
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#FFD54A", 0.28)}, {1, Rgba::Hex("#FFD54A", 0.05)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 1.3);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#FFE98A")}, {1, Rgba::Hex("#F2A91F")}});
  cairo_stroke(cr);
}

// "Settings/Players/<n>": n pawns of the seat colours, side by side.
void DrawPlayers(cairo_t* cr, double w, double h, const std::string& path) {
  // atoi gives 0 for text that is not a number, which the clamp turns into 2, and "7" becomes 4.
  // The clamp also keeps the choice of seat table and the loop in step.
  const int count = std::clamp(std::atoi(paint::LastPart(path).c_str()), 2, 4);
  static const char* kColors[] = {"red", "green", "yellow", "blue"};
  // Indexes into kColors: two players are red and yellow, not the first two entries, and three
  // leave out blue.
  static const int kTwo[] = {0, 2}, kThree[] = {0, 1, 2}, kFour[] = {0, 1, 2, 3};
  const int* seats = count == 2 ? kTwo : count == 3 ? kThree : kFour;
  // The step is limited by the width or by the pawn's height, whichever is smaller. At 220 by 120
  // four pawns get 220 / 4.4 = 50, while two get 59.9 because 220 / 2.4 = 91.7 is too wide.
  const double height = h * 0.86, step = std::min(w / (count + 0.4), height * 0.58);
  // Centres the row: four pawns at step 50 start at x 35 and end at 185, evenly about 110.
  const double left = w / 2 - step * (count - 1) / 2;
  for (int i = 0; i < count; ++i) Pawn(cr, left + step * i, h * 0.95, height, SeatColor(kColors[seats[i]]));
}

// "Settings/Mode/classic": four pawns home in a square; "Settings/Mode/quick": one pawn with a flag.
void DrawMode(cairo_t* cr, double w, double h, const std::string& path) {
  const double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  // Only the exact word "quick" picks the flag picture; any other mode gets the four pawns.
  if (paint::LastPart(path) == "quick") {
    cairo_set_line_width(cr, s * 0.05);
    paint::Set(cr, Rgba::Hex("#E8ECFF"));
    cairo_move_to(cr, s * 0.72, s * 0.92);
    cairo_line_to(cr, s * 0.72, s * 0.12);
    cairo_stroke(cr);
    cairo_move_to(cr, s * 0.72, s * 0.12);
    cairo_line_to(cr, s * 0.95, s * 0.22);
    cairo_line_to(cr, s * 0.72, s * 0.33);
    cairo_close_path(cr);
    paint::Set(cr, Rgba::Hex("#FFD54A"));
    cairo_fill(cr);
    Pawn(cr, s * 0.38, s * 0.94, s * 0.82, SeatColor("yellow"));
    return;
  }
  static const char* kColors[] = {"red", "green", "blue", "yellow"};
  for (int i = 0; i < 4; ++i) {
    // The remainder picks the column and the quotient the row, so red and green stand above blue
    // and yellow. Bases are at 0.5 s and 0.95 s; at 0.46 s high, a lower pawn reaches up to about
    // the feet of the upper one.
    const double cx = s * (0.3 + 0.4 * (i % 2)), base = s * (0.5 + 0.45 * (i / 2));
    Pawn(cr, cx, base, s * 0.46, SeatColor(kColors[i]));
  }
}

// "Settings/Swatch/<colour>": a round gem of the seat colour carrying a white pawn.
void DrawSwatch(cairo_t* cr, double w, double h, const std::string& path) {
  const Rgba color = SeatColor(paint::LastPart(path));
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, r = s * 0.4;
  paint::SoftShadowCircle(cr, cx, cy + s * 0.03, r, s * 0.05, 0.35);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Radial(cr, cx - r * 0.35, cy - r * 0.4, r * 0.1, r * 1.25,
                {{0, color.Lighter(0.45)}, {0.55, color}, {1, color.Darker(0.35)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.035);
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.85));
  cairo_stroke(cr);
  // With its base 0.62 r below the centre and a height of 1.15 r, the pawn reaches about 0.52 r
  // above it and stays inside the gem. The slight darkening keeps it just off pure white.
  Pawn(cr, cx, cy + r * 0.62, r * 1.15, Rgba::Hex("#FFFFFF").Darker(0.02));
}

// "Settings/SwatchRing": the ring around the chosen colour, with a tick badge.
void DrawSwatchRing(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2;
  // The ring covers 0.43 to 0.49 s, while the swatch with its white rim ends at 0.4175 s, so at
  // equal size the two do not touch.
  cairo_arc(cr, cx, cy, s * 0.46, 0, 2 * M_PI);
  cairo_set_line_width(cr, s * 0.06);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#FFE98A")}, {1, Rgba::Hex("#F2A91F")}});
  cairo_stroke(cr);
  // Offset by 0.32 s both ways, the badge is about 0.45 s from the centre and so sits on the ring
  // at the upper right. It is drawn later to cover the ring there.
  const double bx = cx + s * 0.32, by = cy - s * 0.32, br = s * 0.14;
  cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#2DB84C"));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.025);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.04);
  cairo_move_to(cr, bx - br * 0.45, by);
  cairo_line_to(cr, bx - br * 0.1, by + br * 0.38);
  cairo_line_to(cr, bx + br * 0.5, by - br * 0.35);
  cairo_stroke(cr);
}

// "Settings/BetRow": a light card; its tint tells whether anybody plays at that stake.
void DrawBetRow(cairo_t* cr, double w, double h, const std::string&) {
  const double m = h * 0.06, r = h * 0.22;
  paint::SoftShadow(cr, m, m * 1.6, w - 2 * m, h - 2 * m, r, m * 0.8, 0.25);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  // White to pale grey, with no strong colour of its own, so a tint laid over the card stays
  // recognisable.
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#FFFFFF")}, {1, Rgba::Hex("#E3E6F2")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.5);
  paint::Set(cr, Rgba::Hex("#B5BCD8"));
  cairo_stroke(cr);
}

// "Settings/Coin": a gold coin with a rim.
void DrawCoin(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, r = s * 0.44;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Radial(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, r * 1.2,
                {{0, Rgba::Hex("#FFF3B0")}, {0.5, Rgba::Hex("#F6C032")}, {1, Rgba::Hex("#C8860E")}});
  cairo_fill(cr);
  // The inner ring's near edge is at about 0.28 s and the star's points reach 0.18 s, so they stay
  // apart.
  cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
  cairo_set_line_width(cr, s * 0.06);
  paint::Set(cr, Rgba::Hex("#B7770A", 0.8));
  cairo_stroke(cr);
  paint::StarPath(cr, cx, cy, r * 0.42, r * 0.18);
  paint::Set(cr, Rgba::Hex("#FFF3B0"));
  cairo_fill(cr);
}

// "Settings/Trophy": the prize cup.
void DrawTrophy(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  const Rgba gold = Rgba::Hex("#F6C032");
  cairo_set_line_width(cr, s * 0.07);
  paint::Set(cr, gold.Darker(0.15));
  // The handles go first so that the bowl covers what runs behind it.
  cairo_arc(cr, s * 0.24, s * 0.34, s * 0.13, M_PI * 0.5, M_PI * 1.5);
  cairo_stroke(cr);
  // The end angle is smaller than the start, so cairo adds a full turn and draws from 1.5 to 2.5
  // pi, through the right side.
  cairo_arc(cr, s * 0.76, s * 0.34, s * 0.13, M_PI * 1.5, M_PI * 0.5);
  cairo_stroke(cr);
  cairo_move_to(cr, s * 0.22, s * 0.14);
  cairo_line_to(cr, s * 0.78, s * 0.14);
  cairo_curve_to(cr, s * 0.78, s * 0.5, s * 0.62, s * 0.62, s * 0.5, s * 0.62);
  cairo_curve_to(cr, s * 0.38, s * 0.62, s * 0.22, s * 0.5, s * 0.22, s * 0.14);
  cairo_close_path(cr);
  paint::Linear(cr, s * 0.22, 0, s * 0.78, 0, {{0, gold.Lighter(0.4)}, {0.6, gold}, {1, gold.Darker(0.3)}});
  cairo_fill(cr);
  cairo_rectangle(cr, s * 0.45, s * 0.6, s * 0.1, s * 0.16);
  paint::Set(cr, gold.Darker(0.2));
  cairo_fill(cr);
  paint::RoundedRect(cr, s * 0.3, s * 0.76, s * 0.4, s * 0.12, s * 0.03);
  paint::Set(cr, Rgba::Hex("#8E5B12"));
  cairo_fill(cr);
}

// "Settings/People": two heads, the players at a stake now.
void DrawPeople(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  // A smaller scale shrinks the figure and lowers its head while the shoulders keep their base at
  // 0.95 s: the head's centre is at 0.32 s for scale 1 and 0.365 s for 0.85. Shoulders are the
  // upper half of a disc, closed flat by the fill, in the colour set for the head.
  auto person = [&](double cx, double scale, const Rgba& c) {
    cairo_arc(cr, cx, s * (0.62 - 0.3 * scale), s * 0.14 * scale, 0, 2 * M_PI);
    paint::Set(cr, c);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, s * 0.95, s * 0.3 * scale, M_PI, 2 * M_PI);
    cairo_fill(cr);
  };
  // The smaller, paler figure is drawn first so that the front one overlaps it and gives depth.
  person(s * 0.66, 0.85, Rgba::Hex("#8C96C8"));
  person(s * 0.4, 1.0, Rgba::Hex("#3E4A8C"));
}

}  // namespace

// Runs its registrations once per process. The starred entries depend on their drawers reading the
// last part of the path, so a new player count, mode or colour needs handling there, not another
// entry here.
void RegisterSettingsArt() {
  static std::once_flag once;
  std::call_once(once, [] {
    Register("Settings/Tile", {DrawTile, 300, 200});
    Register("Settings/TileOn", {DrawTileOn, 300, 200});
    Register("Settings/Players/*", {DrawPlayers, 220, 120});
    Register("Settings/Mode/*", {DrawMode, 120, 120});
    Register("Settings/Swatch/*", {DrawSwatch, 140, 140});
    Register("Settings/SwatchRing", {DrawSwatchRing, 140, 140});
    Register("Settings/BetRow", {DrawBetRow, 900, 160});
    Register("Settings/Coin", {DrawCoin, 64, 64});
    Register("Settings/Trophy", {DrawTrophy, 64, 64});
    Register("Settings/People", {DrawPeople, 64, 64});
  });
}

}  // namespace ludo::art::lobby::settings
