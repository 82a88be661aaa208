// The lobby's pictures: bright game cards with a scene from the table on each, round icons for
// the bottom bar, and the small pieces around the profile.
#include "art/lobby/LobbyArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/Art.h"
#include "art/common/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::lobby {
namespace {

using paint::Rgba;

// Colour indexes that Pawn() hands on unchanged to table::DrawPawn.
constexpr int kRed = 0, kGreen = 1, kYellow = 2, kBlue = 3;

// Draws `draw` into the square of side `s` whose top-left corner is (x, y).
template <class Draw>
void InBox(cairo_t* cr, double x, double y, double w, double h, Draw draw) {
  // The callback sees its box with the corner at (0, 0). Save and restore undo the translation and
  // any colour, pen or clip the callback sets, but the current path is not part of that saved
  // state.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  draw(w, h);
  cairo_restore(cr);
}

void Pawn(cairo_t* cr, double cx, double bottom, double size, int color) {
  // cx is the middle of the pawn's box and bottom its lower edge, so pawns of different sizes can
  // stand on one line.
  InBox(cr, cx - size * 0.5, bottom - size, size, size, [&](double w, double h) { table::DrawPawn(cr, w, h, color); });
}

void Die(cairo_t* cr, double cx, double cy, double size, int value, double degrees) {
  cairo_save(cr);
  // Moving the origin to the centre before rotating makes the die turn about its own middle; a
  // positive angle turns it clockwise because y points down.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, degrees * M_PI / 180);
  InBox(cr, -size / 2, -size / 2, size, size, [&](double w, double h) { table::DrawDieFace(cr, w, h, value); });
  cairo_restore(cr);
}

// A glowing disc behind a card's scene, so the pieces stand out from the card's colour.
void Halo(cairo_t* cr, double cx, double cy, double r) {
  // The white reaches zero alpha exactly at r, so the disc shows no edge.
  paint::Radial(cr, cx, cy, 0, r, {{0, Rgba{1, 1, 1, 0.45}}, {0.6, Rgba{1, 1, 1, 0.15}}, {1, Rgba{1, 1, 1, 0}}});
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Globe(cairo_t* cr, double cx, double cy, double r) {
  // Painted from back to front: shadow, ball, land, grid lines, rim. Later steps rely on covering
  // earlier ones.
  paint::SoftShadowCircle(cr, cx, cy + r * 0.05, r, r * 0.08, 0.35);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Radial(cr, cx - r * 0.35, cy - r * 0.35, r * 0.1, r * 1.3,
                {{0, Rgba::Hex("#8FE3FF")}, {0.6, Rgba::Hex("#2A8BD8")}, {1, Rgba::Hex("#124A8C")}});
  cairo_fill(cr);
  // Land masses: a few soft blobs, clipped to the sphere.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  // The clip holds until the restore after the parallels, so land and grid lines are both cut at
  // the ball's edge.
  cairo_clip(cr);
  paint::Set(cr, Rgba::Hex("#5CCB5F", 0.9));
  // Each row is x offset, y offset and radius in units of r. The first blob is centred 0.35 r left
  // and 0.3 r up, and the 1.4 stretch makes its half width 0.448 r.
  const double blobs[][3] = {{-0.35, -0.3, 0.32}, {0.25, 0.35, 0.28}, {0.45, -0.35, 0.18}, {-0.1, 0.15, 0.16}};
  for (const auto& b : blobs) {
    cairo_save(cr);
    cairo_translate(cr, cx + b[0] * r, cy + b[1] * r);
    cairo_scale(cr, 1.4, 1);
    cairo_arc(cr, 0, 0, b[2] * r, 0, 2 * M_PI);
    // Cairo transforms points as they are added, so the ellipse survives this restore.
    cairo_restore(cr);
    cairo_fill(cr);
  }
  // Meridians and parallels.
  cairo_set_line_width(cr, r * 0.03);
  paint::Set(cr, Rgba{1, 1, 1, 0.35});
  for (double k : {0.35, 0.7}) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squeezing x to 0.35 or 0.7 of the radius gives full-height ellipses, which read as meridians
    // on a sphere.
    cairo_scale(cr, k, 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    // Restored before the stroke so that the pen is not squeezed too; otherwise the lines would
    // get thinner towards the sides.
    cairo_restore(cr);
    cairo_stroke(cr);
  }
  for (double k : {-0.5, 0.0, 0.5}) {
    // Drawn across the full diameter and trimmed by the clip: at k = 0.5 only about 0.87 r on each
    // side of the centre remains.
    cairo_move_to(cr, cx - r, cy + k * r);
    cairo_line_to(cr, cx + r, cy + k * r);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // The rim comes after the clip is gone, or the outer half of its stroke would be cut off.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_line_width(cr, r * 0.05);
  paint::Set(cr, Rgba{1, 1, 1, 0.7});
  cairo_stroke(cr);
}

void Padlock(cairo_t* cr, double cx, double cy, double s) {
  // The body runs from 0.12 s above cy to 0.48 s below it, and the shackle rises a further 0.26 s
  // plus half its pen, so the lock roughly fills a box of side s around (cx, cy).
  const double bw = s * 0.8, bh = s * 0.6, bx = cx - bw / 2, by = cy - bh * 0.2;
  // Shackle.
  cairo_set_line_width(cr, s * 0.12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  paint::Set(cr, Rgba::Hex("#D7DEE8"));
  // From pi to 2 pi is the upper half circle, as y points down. It is drawn before the body, which
  // then hides the round ends of the stroke.
  cairo_arc(cr, cx, by, s * 0.26, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  paint::SoftShadow(cr, bx, by, bw, bh, s * 0.1, s * 0.05, 0.4);
  paint::RoundedRect(cr, bx, by, bw, bh, s * 0.1);
  paint::Linear(cr, 0, by, 0, by + bh, {{0, Rgba::Hex("#FFE27A")}, {1, Rgba::Hex("#D99000")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.03);
  paint::Set(cr, Rgba::Hex("#8A5A00"));
  cairo_stroke(cr);
  // Keyhole.
  paint::Set(cr, Rgba::Hex("#5A3A00"));
  // The round top and the tapered slot overlap, so the two fills read as one keyhole.
  cairo_arc(cr, cx, by + bh * 0.42, s * 0.07, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, cx - s * 0.04, by + bh * 0.45);
  cairo_line_to(cr, cx + s * 0.04, by + bh * 0.45);
  cairo_line_to(cr, cx + s * 0.06, by + bh * 0.78);
  cairo_line_to(cr, cx - s * 0.06, by + bh * 0.78);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Phone(cairo_t* cr, double cx, double cy, double h) {
  // h is the full height of the phone; the width and all insets follow from it.
  const double w = h * 0.55, x = cx - w / 2, y = cy - h / 2;
  paint::SoftShadow(cr, x, y, w, h, w * 0.16, w * 0.06, 0.4);
  paint::RoundedRect(cr, x, y, w, h, w * 0.16);
  paint::Set(cr, Rgba::Hex("#1E2233"));
  cairo_fill(cr);
  paint::RoundedRect(cr, x + w * 0.08, y + h * 0.08, w * 0.84, h * 0.8, w * 0.06);
  paint::Linear(cr, 0, y, 0, y + h, {{0, Rgba::Hex("#FFFFFF")}, {1, Rgba::Hex("#DDE6F5")}});
  cairo_fill(cr);
  // A tiny board on the screen.
  const double bs = w * 0.7;
  // The screen spans 0.08 h to 0.88 h, so its middle is 0.48 h; the lift of 0.02 h centres the
  // board on the screen rather than on the case.
  InBox(cr, cx - bs / 2, cy - bs / 2 - h * 0.02, bs, bs, [&](double bw, double bh) { table::DrawBoard(cr, bw, bh); });
}

// The scene on each game card, drawn into the square (x, y, s).
void EntryScene(cairo_t* cr, const std::string& kind, double x, double y, double s) {
  const double cx = x + s / 2, cy = y + s / 2;
  // The halo goes first and the foreground pieces last, since overlap depends only on drawing
  // order. A kind that matches no branch gets the offline scene, in step with the fallback in
  // EntryColor().
  Halo(cr, cx, cy, s * 0.5);
  if (kind == "online") {
    Globe(cr, cx, cy - s * 0.06, s * 0.3);
    Pawn(cr, cx - s * 0.34, y + s * 0.94, s * 0.42, kRed);
    Pawn(cr, cx + s * 0.34, y + s * 0.94, s * 0.42, kBlue);
    // The inner pawns are drawn after the outer ones and end at 1.02 s, slightly below the square,
    // so they stand in front.
    Pawn(cr, cx - s * 0.12, y + s * 1.02, s * 0.38, kGreen);
    Pawn(cr, cx + s * 0.12, y + s * 1.02, s * 0.38, kYellow);
  } else if (kind == "onegoti") {
    Pawn(cr, cx - s * 0.06, y + s * 0.9, s * 0.7, kYellow);
    Die(cr, cx + s * 0.28, cy + s * 0.22, s * 0.26, 1, 14);
  } else if (kind == "private") {
    Padlock(cr, cx, cy - s * 0.05, s * 0.5);
    Pawn(cr, cx - s * 0.36, y + s * 0.98, s * 0.4, kGreen);
    Pawn(cr, cx + s * 0.36, y + s * 0.98, s * 0.4, kRed);
  } else if (kind == "computer") {
    InBox(cr, cx - s * 0.3, y + s * 0.08, s * 0.6, s * 0.6,
          [&](double w, double h) { table::DrawComputerAvatar(cr, w, h, 1); });
    Die(cr, cx - s * 0.26, y + s * 0.8, s * 0.22, 6, -12);
    Pawn(cr, cx + s * 0.28, y + s * 0.98, s * 0.36, kBlue);
  } else {  // offline: people passing one phone round
    Phone(cr, cx, cy - s * 0.04, s * 0.62);
    Pawn(cr, cx - s * 0.36, y + s * 0.98, s * 0.4, kRed);
    Pawn(cr, cx + s * 0.36, y + s * 0.98, s * 0.4, kYellow);
  }
}

Rgba EntryColor(const std::string& kind) {
  if (kind == "online") return Rgba::Hex("#2F7DE1");
  if (kind == "onegoti") return Rgba::Hex("#8E44D9");
  if (kind == "private") return Rgba::Hex("#E0732A");
  if (kind == "computer") return Rgba::Hex("#1FA67A");
  // Shared by "offline" and any unknown kind. A new kind needs a branch here and one in
  // EntryScene().
  return Rgba::Hex("#D6336C");
}

// "Lobby/Entry/<kind>": a glossy card in the game kind's colour; a tall card carries its scene at
// the top (the label and the count sit below it), a wide one at the left.
void DrawEntry(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string kind = paint::LastPart(path);
  const Rgba base = EntryColor(kind);
  const double m = std::min(w, h) * 0.04, r = std::min(w, h) * 0.12;
  // At 500 by 560, m is 20 and the face covers x 20 to 480 and y 12 to 528. The base edge sits 12
  // lower and ends at 540, which leaves 20 below for the shadow.
  const double x = m, y = m * 0.6, cw = w - 2 * m, ch = h - m * 2.2;
  paint::SoftShadow(cr, x, y + m * 0.6, cw, ch, r, m, 0.5);
  // Base edge for depth, then the face.
  paint::RoundedRect(cr, x, y + m * 0.6, cw, ch, r);
  // Only a strip of 0.6 m stays visible under the face, and that makes the card look thick.
  paint::Set(cr, base.Darker(0.5));
  cairo_fill(cr);
  paint::RoundedRect(cr, x, y, cw, ch, r);
  paint::Linear(cr, 0, y, 0, y + ch, {{0, base.Lighter(0.3)}, {0.55, base}, {1, base.Darker(0.25)}});
  cairo_fill_preserve(cr);
  // The lower limit of 1.5 keeps the rim visible on small cards.
  cairo_set_line_width(cr, std::max(1.5, r * 0.08));
  paint::Set(cr, base.Lighter(0.6).WithAlpha(0.9));
  cairo_stroke(cr);
  // Diagonal light stripes across the face.
  cairo_save(cr);
  paint::RoundedRect(cr, x, y, cw, ch, r);
  cairo_clip(cr);
  paint::Set(cr, Rgba{1, 1, 1, 0.07});
  // Stripes are 0.16 cw wide, set 0.35 cw apart, and lean right by 0.8 ch on the way up. Starting
  // one card width to the left lets the leaning stripes also cover the upper left corner; the clip
  // removes whatever falls outside the face.
  for (double k = -1; k < 2; k += 0.35) {
    cairo_move_to(cr, x + k * cw, y + ch);
    cairo_line_to(cr, x + (k + 0.16) * cw, y + ch);
    cairo_line_to(cr, x + (k + 0.16) * cw + ch * 0.8, y);
    cairo_line_to(cr, x + k * cw + ch * 0.8, y);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // Gloss on the upper part.
  paint::RoundedRect(cr, x + r * 0.3, y + r * 0.2, cw - r * 0.6, ch * 0.3, r * 0.8);
  paint::Linear(cr, 0, y, 0, y + ch * 0.35, {{0, Rgba{1, 1, 1, 0.32}}, {1, Rgba{1, 1, 1, 0}}});
  cairo_fill(cr);
  // Ends the clip before the scene is drawn, so pieces are not cut at the card's edge.
  cairo_restore(cr);
  // A card counts as wide above a ratio of 1.6. The default 500 by 560 takes the other branch: s
  // is the smaller of 377.2 and 309.6, so the scene runs from about y 38 to 347 and leaves the
  // lower part of the face free.
  if (w > h * 1.6) {
    const double s = ch * 0.9;
    EntryScene(cr, kind, x + ch * 0.12, y + (ch - s) / 2, s);
  } else {
    const double s = std::min(cw * 0.82, ch * 0.6);
    EntryScene(cr, kind, x + (cw - s) / 2, y + ch * 0.05, s);
  }
}

void RoundBadge(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  paint::SoftShadowCircle(cr, cx, cy + r * 0.06, r, r * 0.1, 0.45);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - r, 0, cy + r, {{0, color.Lighter(0.35)}, {0.6, color}, {1, color.Darker(0.3)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, r * 0.08);
  paint::Set(cr, Rgba{1, 1, 1, 0.85});
  cairo_stroke(cr);
  // The arc from 198 to 342 degrees runs over the top of its circle and forms the highlight. It
  // leaves a faint white as the source, so the caller must set the symbol's colour afterwards.
  cairo_arc(cr, cx, cy - r * 0.35, r * 0.6, M_PI * 1.1, M_PI * 1.9);
  cairo_set_line_width(cr, r * 0.12);
  paint::Set(cr, Rgba{1, 1, 1, 0.25});
  cairo_stroke(cr);
}

void Gear(cairo_t* cr, double cx, double cy, double r) {
  const int teeth = 8;
  // Drops any leftover current point; otherwise the first arc would be joined to it by a line.
  cairo_new_path(cr);
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
    const double rr = i % 2 == 0 ? r : r * 0.78;
    // Cairo links each arc to the end of the previous one with a straight line, and those links
    // become the sides of the teeth.
    cairo_arc(cr, cx, cy, rr, a0, a1);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // Wound against the outer arcs, so Cairo's default nonzero winding rule leaves the hole empty.
  // Reversing either direction would fill it.
  cairo_arc_negative(cr, cx, cy, r * 0.34, 2 * M_PI, 0);
  cairo_fill(cr);
}

void Trophy(cairo_t* cr, double cx, double cy, double r) {
  // One closed outline: down the right side to the foot, then back up the left side with mirrored
  // offsets. The colour is whatever source the caller has set.
  cairo_move_to(cr, cx - r * 0.6, cy - r * 0.7);
  cairo_line_to(cr, cx + r * 0.6, cy - r * 0.7);
  cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.1, cx + r * 0.3, cy + r * 0.25, cx + r * 0.12, cy + r * 0.3);
  cairo_line_to(cr, cx + r * 0.12, cy + r * 0.55);
  cairo_line_to(cr, cx + r * 0.4, cy + r * 0.55);
  cairo_line_to(cr, cx + r * 0.4, cy + r * 0.78);
  cairo_line_to(cr, cx - r * 0.4, cy + r * 0.78);
  cairo_line_to(cr, cx - r * 0.4, cy + r * 0.55);
  cairo_line_to(cr, cx - r * 0.12, cy + r * 0.55);
  cairo_line_to(cr, cx - r * 0.12, cy + r * 0.3);
  cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.25, cx - r * 0.6, cy + r * 0.1, cx - r * 0.6, cy - r * 0.7);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, r * 0.14);
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    // Each handle is a half circle bulging away from the cup: 90 to 270 degrees on the left, -90
    // to 90 on the right.
    cairo_arc(cr, cx + side * r * 0.62, cy - r * 0.35, r * 0.26, side < 0 ? M_PI * 0.5 : -M_PI * 0.5,
              side < 0 ? M_PI * 1.5 : M_PI * 0.5);
    cairo_stroke(cr);
  }
}

void Bell(cairo_t* cr, double cx, double cy, double r) {
  cairo_move_to(cr, cx - r * 0.7, cy + r * 0.45);
  cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.2, cx - r * 0.55, cy - r * 0.7, cx, cy - r * 0.7);
  cairo_curve_to(cr, cx + r * 0.55, cy - r * 0.7, cx + r * 0.5, cy + r * 0.2, cx + r * 0.7, cy + r * 0.45);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The clapper's top at 0.42 r lies just above the bell's lower edge at 0.45 r, so the two shapes
  // touch; the knob overlaps the dome in the same way.
  cairo_arc(cr, cx, cy + r * 0.58, r * 0.16, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy - r * 0.78, r * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
}

void ShareMark(cairo_t* cr, double cx, double cy, double r) {
  // The middle point is the left one, so a single polyline through the list draws both links. The
  // dots come later and cover the line ends.
  const double pts[][2] = {{0.45, -0.5}, {-0.45, 0}, {0.45, 0.5}};
  cairo_set_line_width(cr, r * 0.14);
  cairo_move_to(cr, cx + pts[0][0] * r, cy + pts[0][1] * r);
  cairo_line_to(cr, cx + pts[1][0] * r, cy + pts[1][1] * r);
  cairo_line_to(cr, cx + pts[2][0] * r, cy + pts[2][1] * r);
  cairo_stroke(cr);
  for (const auto& p : pts) {
    cairo_arc(cr, cx + p[0] * r, cy + p[1] * r, r * 0.24, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void Heart(cairo_t* cr, double cx, double cy, double r) {
  // Starts and ends at the lower tip; the two curves mirror each other and meet in the notch at
  // 0.4 r above cy.
  cairo_move_to(cr, cx, cy + r * 0.7);
  cairo_curve_to(cr, cx - r * 1.1, cy - r * 0.05, cx - r * 0.6, cy - r * 0.95, cx, cy - r * 0.4);
  cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.95, cx + r * 1.1, cy - r * 0.05, cx, cy + r * 0.7);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void SpeechBubble(cairo_t* cr, double cx, double cy, double r, const Rgba& face) {
  paint::RoundedRect(cr, cx - r * 0.75, cy - r * 0.6, r * 1.5, r * 1.0, r * 0.35);
  cairo_fill(cr);
  // The tail starts inside the bubble, whose lower edge is at 0.4 r, so no gap shows between the
  // two fills.
  cairo_move_to(cr, cx - r * 0.35, cy + r * 0.3);
  cairo_line_to(cr, cx - r * 0.55, cy + r * 0.75);
  cairo_line_to(cr, cx + r * 0.05, cy + r * 0.35);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Bubble and tail use the caller's colour; from here the source is face, and it stays so on
  // return.
  paint::Set(cr, face);
  for (int i = -1; i <= 1; ++i) {
    cairo_arc(cr, cx + i * r * 0.36, cy - r * 0.1, r * 0.11, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void Wallet(cairo_t* cr, double cx, double cy, double r, const Rgba& face) {
  paint::RoundedRect(cr, cx - r * 0.75, cy - r * 0.5, r * 1.5, r * 1.1, r * 0.2);
  cairo_fill(cr);
  paint::Set(cr, face);
  // The strap ends at 0.8 r, just past the wallet's edge at 0.75 r. Its middle is 0.06 r below cy,
  // which is where the stud is centred.
  paint::RoundedRect(cr, cx + r * 0.2, cy - r * 0.12, r * 0.6, r * 0.36, r * 0.12);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, cx + r * 0.38, cy + r * 0.06, r * 0.08, 0, 2 * M_PI);
  cairo_fill(cr);
}

void History(cairo_t* cr, double cx, double cy, double r) {
  cairo_set_line_width(cr, r * 0.13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
  cairo_stroke(cr);
  // The hands are one polyline bent at the centre; the ring was already stroked, so its path is
  // gone and cannot join them.
  cairo_move_to(cr, cx, cy - r * 0.42);
  cairo_line_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.32, cy + r * 0.2);
  cairo_stroke(cr);
}

void Plus(cairo_t* cr, double cx, double cy, double r) {
  cairo_set_line_width(cr, r * 0.26);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx - r * 0.5, cy);
  cairo_line_to(cr, cx + r * 0.5, cy);
  cairo_move_to(cr, cx, cy - r * 0.5);
  cairo_line_to(cr, cx, cy + r * 0.5);
  cairo_stroke(cr);
}

// "Lobby/Icon/<name>": a white symbol on a round coloured badge.
void DrawIcon(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string name = paint::LastPart(path);
  // R is the badge and r the symbol inside it: at 120 by 120 they are 52.8 and about 32.7.
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s * 0.44, r = R * 0.62;
  Rgba color = Rgba::Hex("#3D7BE0");
  if (name == "leaderboard") color = Rgba::Hex("#F2A007");
  if (name == "notice") color = Rgba::Hex("#E8453C");
  if (name == "settings") color = Rgba::Hex("#6C7A93");
  if (name == "share") color = Rgba::Hex("#17A589");
  if (name == "like") color = Rgba::Hex("#E0457B");
  if (name == "support") color = Rgba::Hex("#25B35A");
  if (name == "withdraw") color = Rgba::Hex("#8E5BD9");
  if (name == "history") color = Rgba::Hex("#2C8FD6");
  if (name == "addcoin") color = Rgba::Hex("#38B63C");
  RoundBadge(cr, cx, cy, R, color);
  // RoundBadge() left its translucent highlight as the source; the symbols that set no colour of
  // their own need solid white here.
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Slightly darker than the badge, so the dots and the strap look like openings in the white
  // symbol.
  const Rgba face = color.Darker(0.1);
  if (name == "leaderboard") {
    Trophy(cr, cx, cy, r);
  } else if (name == "notice") {
    Bell(cr, cx, cy, r);
  } else if (name == "settings") {
    Gear(cr, cx, cy, r);
  } else if (name == "share") {
    ShareMark(cr, cx, cy, r);
  } else if (name == "like") {
    Heart(cr, cx, cy + r * 0.08, r);
  } else if (name == "support") {
    SpeechBubble(cr, cx, cy, r, face);
  } else if (name == "withdraw") {
    Wallet(cr, cx, cy, r, face);
  } else if (name == "history") {
    History(cr, cx, cy, r);
  } else {
    // Reached by "addcoin" and by any name without a branch; an unknown name keeps the default
    // blue.
    Plus(cr, cx, cy, r);
  }
}

// "Lobby/Coin": a gold coin with a star.
void DrawCoin(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s * 0.45;
  paint::SoftShadowCircle(cr, cx, cy + s * 0.02, R, s * 0.04, 0.4);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy + R, {{0, Rgba::Hex("#FFF1A6")}, {0.5, Rgba::Hex("#FFC21A")}, {1, Rgba::Hex("#D98200")}});
  cairo_fill(cr);
  // The ring at 0.78 R leaves a plain border outside it and room for the star within it.
  cairo_arc(cr, cx, cy, R * 0.78, 0, 2 * M_PI);
  cairo_set_line_width(cr, R * 0.08);
  paint::Set(cr, Rgba::Hex("#B86B00", 0.8));
  cairo_stroke(cr);
  paint::StarPath(cr, cx, cy, R * 0.5, R * 0.22);
  paint::Set(cr, Rgba::Hex("#FFF6CC"));
  cairo_fill(cr);
}

// "Lobby/Badge": the red reminder dot on the notice and leaderboard buttons.
void DrawBadge(cairo_t* cr, double w, double h, const std::string&) {
  // With half the white outline the dot reaches 0.46 s, so the outline stays inside the picture.
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s * 0.42;
  paint::SoftShadowCircle(cr, cx, cy + s * 0.03, R, s * 0.05, 0.5);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy + R, {{0, Rgba::Hex("#FF6B5E")}, {1, Rgba::Hex("#C81E1E")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.08);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

// "Lobby/Bar": the dark glass strip the bottom buttons stand on; "Lobby/Card": the profile card;
// "Lobby/Sheet": the panel of the lobby's own small sheets.
void DrawGlass(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string kind = paint::LastPart(path);
  // The bar takes its corners from the height alone, 66 at 1040 by 220. The others use the shorter
  // side: 46.8 for the card at 1000 by 260, 162 for the sheet at 900 by 900.
  const double r = kind == "Bar" ? h * 0.3 : std::min(w, h) * 0.18;
  const double m = std::min(w, h) * 0.05;
  paint::SoftShadow(cr, m, m, w - 2 * m, h - 2.4 * m, r, m, 0.5);
  // The panel sits 0.4 m higher than its shadow and ends 0.2 m above the shadow's lower edge, so
  // the shadow shows mainly below.
  paint::RoundedRect(cr, m, m * 0.6, w - 2 * m, h - 2.2 * m, r);
  const Rgba top = kind == "Card" ? Rgba::Hex("#3B2A8F") : Rgba::Hex("#1D2A6B");
  // Alpha stays just under 1, which lets a little of the background through.
  paint::Linear(cr, 0, 0, 0, h, {{0, top.Lighter(0.15).WithAlpha(0.92)}, {1, top.Darker(0.35).WithAlpha(0.95)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.5, m * 0.35));
  paint::Set(cr, Rgba::Hex("#9FB4FF", 0.75));
  cairo_stroke(cr);
}

// "app_icon": the game's icon, the brand emblem on a rounded square.
void DrawAppIcon(cairo_t* cr, double w, double h, const std::string&) {
  // Centres the largest square, so a canvas that is not square gets empty borders instead of a
  // stretched icon.
  const double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
  paint::RoundedRect(cr, x, y, s, s, s * 0.22);
  paint::Linear(cr, 0, y, 0, y + s, {{0, Rgba::Hex("#5B3FD0")}, {1, Rgba::Hex("#23106B")}});
  cairo_fill(cr);
  const double b = s * 0.74;
  InBox(cr, x + (s - b) / 2, y + (s - b) / 2, b, b, [&](double bw, double bh) { table::DrawBoard(cr, bw, bh); });
  const double p = s * 0.36;
  // With a size of 0.36 s and its bottom at 0.68 s, the pawn's box spans 0.32 s to 0.68 s and is
  // centred on the board.
  Pawn(cr, x + s * 0.5, y + s * 0.68, p, kRed);
}

}  // namespace

void RegisterLobbyArt() {
  table::RegisterTableArt();  // the pawns, dice and board the cards borrow
  // The two starred paths each stand for a family whose draw function chooses the picture from the
  // last part of the path. The numbers are width and height, and the shapes depend on their ratio:
  // DrawEntry changes its layout with it.
  Register("Lobby/Entry/*", {DrawEntry, 500, 560});
  Register("Lobby/Icon/*", {DrawIcon, 120, 120});
  Register("Lobby/Coin", {DrawCoin, 80, 80});
  Register("Lobby/Badge", {DrawBadge, 48, 48});
  Register("Lobby/Bar", {DrawGlass, 1040, 220});
  Register("Lobby/Card", {DrawGlass, 1000, 260});
  Register("Lobby/Sheet", {DrawGlass, 900, 900});
  Register("app_icon", {DrawAppIcon, 512, 512});
}

}  // namespace ludo::art::lobby
