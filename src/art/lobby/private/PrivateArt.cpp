/*
 * Draws the stake chip, its selection frame, the keypad pieces, the code plate and the lock with
 * cairo, and registers them by name, once per process. Sizes are fractions of the width and height
 * given, and layers go down from back to front, so the order of fills and strokes matters. No
 * drawer restores the context, so translations, line caps and widths are still set when it
 * returns.
 */
#include "art/lobby/private/PrivateArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::lobby::privatetable {
namespace {

using paint::Rgba;

// "Private/Chip": a casino chip lying on a pill, its rim notched, for one stake.
void DrawChip(cairo_t* cr, double w, double h, const std::string&) {
  // At 260 by 140 the margin is 8.4 and r is 61.6, half the inner height, which gives the pill
  // round ends. The chip below takes its centre and size from the same r.
  const double m = std::min(w, h) * 0.06, r = (h - 2 * m) / 2;
  paint::SoftShadow(cr, m, m * 1.5, w - 2 * m, h - 2 * m, r, m * 0.8, 0.3);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#6A3FC8")}, {1, Rgba::Hex("#3A1F86")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.5);
  paint::Set(cr, Rgba::Hex("#B9A2FF", 0.8));
  cairo_stroke(cr);
  // The chip itself at the left end.
  const double cx = m + r, cy = h / 2, cr_ = r * 0.78;
  // Here cr_ is the chip's radius, while cr is the cairo context. Centred on the pill's round end
  // at 0.78 of its radius, the chip leaves an even band of purple around it.
  cairo_arc(cr, cx, cy, cr_, 0, 2 * M_PI);
  paint::Radial(cr, cx - cr_ * 0.3, cy - cr_ * 0.3, cr_ * 0.1, cr_ * 1.2,
                {{0, Rgba::Hex("#FFF3B0")}, {0.55, Rgba::Hex("#F6C032")}, {1, Rgba::Hex("#C8860E")}});
  cairo_fill(cr);
  cairo_set_line_width(cr, cr_ * 0.22);
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.85));
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    // A stroke 0.22 wide centred on 0.86 covers 0.75 to 0.97 of the radius, so the notches stay
    // just inside the edge. Each spans 0.28 of the 0.785 radians between centres.
    cairo_arc(cr, cx, cy, cr_ * 0.86, a - 0.14, a + 0.14);
    // Stroking inside the loop empties the path each time. Gathered into one path, the arcs would
    // be joined by straight lines across the gaps.
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy, cr_ * 0.52, 0, 2 * M_PI);
  cairo_set_line_width(cr, cr_ * 0.08);
  paint::Set(cr, Rgba::Hex("#B7770A", 0.8));
  cairo_stroke(cr);
}

// "Private/ChipOn": the golden frame over the stake chosen.
void DrawChipOn(cairo_t* cr, double w, double h, const std::string&) {
  const double m = std::min(w, h) * 0.05, r = (h - 2 * m) / 2;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  // The tint is mostly transparent, fading from 0.3 to 0.06, so that a chip underneath stays
  // readable; only the rim is opaque.
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#FFD54A", 0.3)}, {1, Rgba::Hex("#FFD54A", 0.06)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 1.4);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#FFE98A")}, {1, Rgba::Hex("#F2A91F")}});
  cairo_stroke(cr);
}

// "Private/Key": a raised key of the keypad.
void DrawKey(cairo_t* cr, double w, double h, const std::string&) {
  const double m = std::min(w, h) * 0.06, r = std::min(w, h) * 0.22;
  // The dark base ends at h - 0.8 m and the face drawn over it at h - 1.8 m, so a lip one margin
  // high shows below the face and makes the key look raised. Changing either height alters that
  // lip.
  paint::RoundedRect(cr, m, m * 1.8, w - 2 * m, h - 2.6 * m, r);
  paint::Set(cr, Rgba::Hex("#151A4A"));
  cairo_fill(cr);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2.8 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#4856B8")}, {1, Rgba::Hex("#2A3485")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.5);
  paint::Set(cr, Rgba::Hex("#8E9BF0", 0.8));
  cairo_stroke(cr);
}

// "Private/CodePlate": the dark well the room code shows in.
void DrawCodePlate(cairo_t* cr, double w, double h, const std::string&) {
  const double m = std::min(w, h) * 0.06, r = std::min(w, h) * 0.3;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  // Dark at the top and lighter below, the reverse of the key's face, which makes the plate look
  // sunken.
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#0C1030")}, {1, Rgba::Hex("#1E2660")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.7);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#FFE98A")}, {1, Rgba::Hex("#F2A91F")}});
  cairo_stroke(cr);
}

// "Private/Lock": a padlock, the room only friends with the code enter.
void DrawLock(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  cairo_set_line_width(cr, s * 0.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  paint::Set(cr, Rgba::Hex("#C9D3FF"));
  // The half circle passes over the top from left to right, then the right leg continues from its
  // end. The left leg is a separate piece, and the round caps hide the seam where it meets the
  // arc.
  cairo_arc(cr, s * 0.5, s * 0.42, s * 0.2, M_PI, 2 * M_PI);
  cairo_line_to(cr, s * 0.7, s * 0.5);
  cairo_move_to(cr, s * 0.3, s * 0.5);
  cairo_line_to(cr, s * 0.3, s * 0.42);
  cairo_stroke(cr);
  // Painted after the shackle so that the body, starting at 0.46 s, covers the leg ends at 0.5 s
  // and their caps.
  paint::RoundedRect(cr, s * 0.18, s * 0.46, s * 0.64, s * 0.46, s * 0.08);
  paint::Linear(cr, 0, s * 0.46, 0, s * 0.92, {{0, Rgba::Hex("#FFE98A")}, {1, Rgba::Hex("#E49A12")}});
  cairo_fill(cr);
  cairo_arc(cr, s * 0.5, s * 0.64, s * 0.06, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#7A4B06"));
  cairo_fill(cr);
  // The slot begins inside the round hole, which reaches down to 0.7 s, so the two fills merge
  // into one keyhole. It reuses the brown source set above.
  cairo_rectangle(cr, s * 0.475, s * 0.66, s * 0.05, s * 0.14);
  cairo_fill(cr);
}

// "Private/Backspace": the key that takes back the last digit, an arrow-shaped tag with a cross.
void DrawBackspace(cairo_t* cr, double w, double h, const std::string&) {
  // The tag is laid out on a box 1.4 times as wide as high, fitted and centred in the picture. At
  // 140 by 100, s is 100 and both offsets are 0.
  const double s = std::min(w / 1.4, h), x0 = (w - s * 1.4) / 2, y0 = (h - s) / 2;
  const Rgba gold = Rgba::Hex("#FFD54A");
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.09);
  cairo_move_to(cr, x0 + s * 0.08, y0 + s * 0.5);
  cairo_line_to(cr, x0 + s * 0.42, y0 + s * 0.12);
  cairo_line_to(cr, x0 + s * 1.32, y0 + s * 0.12);
  cairo_line_to(cr, x0 + s * 1.32, y0 + s * 0.88);
  cairo_line_to(cr, x0 + s * 0.42, y0 + s * 0.88);
  cairo_close_path(cr);
  paint::Set(cr, gold);
  cairo_stroke(cr);
  // The cross is centred at 0.84 s, right of the box's middle at 0.7 s, because the pointed left
  // end takes up room. It is stroked with the colour, width and caps already set for the tag.
  const double cx = x0 + s * 0.84, cy = y0 + s * 0.5, d = s * 0.18;
  cairo_move_to(cr, cx - d, cy - d);
  cairo_line_to(cr, cx + d, cy + d);
  cairo_move_to(cr, cx + d, cy - d);
  cairo_line_to(cr, cx - d, cy + d);
  cairo_stroke(cr);
}

}  // namespace

// Registers the whole set on the first call only; the once flag also makes a simultaneous caller
// wait until that is finished.
void RegisterPrivateArt() {
  static std::once_flag once;
  std::call_once(once, [] {
    Register("Private/Chip", {DrawChip, 260, 140});
    Register("Private/ChipOn", {DrawChipOn, 260, 140});
    Register("Private/Key", {DrawKey, 240, 160});
    Register("Private/CodePlate", {DrawCodePlate, 820, 150});
    Register("Private/Lock", {DrawLock, 120, 120});
    Register("Private/Backspace", {DrawBackspace, 140, 100});
  });
}

}  // namespace ludo::art::lobby::privatetable
