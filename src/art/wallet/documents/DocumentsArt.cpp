/*
 * Draws the wallet's document, history and gift pictures and registers them with the art registry.
 * Every drawing function takes the same four arguments, and those serving several paths choose
 * their variant from the last part of the path. Square pictures are centred in the box by a
 * translate and then measured in s, the shorter side. RegisterDocumentsArt must run before the
 * paths can be found in the registry.
 */
#include "art/wallet/documents/DocumentsArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::wallet::documents {
namespace {

using paint::Rgba;

std::string Lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char may hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A glossy disc of `color` filling the square of side s.
void Disc(cairo_t* cr, double s, const Rgba& color) {
  // The shadow's centre is 0.02 s below the disc's, so it shows mainly along the lower edge.
  paint::SoftShadowCircle(cr, s / 2, s * 0.52, s * 0.44, s * 0.04, 0.3);
  cairo_arc(cr, s / 2, s / 2, s * 0.44, 0, 2 * M_PI);
  // The gradient's centre lies up and left of the disc's middle, which gives the glossy highlight.
  // Radius plus half the white rim comes to 0.4575 s, so the disc stays inside its square.
  paint::Radial(cr, s * 0.38, s * 0.34, s * 0.05, s * 0.55, {{0, color.Lighter(0.45)}, {0.7, color}, {1, color.Darker(0.3)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.035);
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.85));
  cairo_stroke(cr);
}

// "KycStatus/<status>": the state of the submitted documents.
void DrawStatus(cairo_t* cr, double w, double h, const std::string& path) {
  // Lowercasing first makes "KycStatus/Approved" and "KycStatus/approved" draw the same badge.
  const std::string status = Lower(paint::LastPart(path));
  const double s = std::min(w, h);
  // In a 160 x 120 box s is 120 and the drawing moves 20 to the right. There is no save and
  // restore here, so the shift remains on the context after the call.
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (status == "approved") {
    Disc(cr, s, Rgba::Hex("#1FA64A"));
    cairo_move_to(cr, s * 0.3, s * 0.52);
    cairo_line_to(cr, s * 0.44, s * 0.66);
    cairo_line_to(cr, s * 0.71, s * 0.36);
    // Width and colour are set after Disc, which changes both for its own rim.
    cairo_set_line_width(cr, s * 0.09);
    paint::Set(cr, Rgba::Hex("#FFFFFF"));
    cairo_stroke(cr);
  } else if (status == "rejected") {
    Disc(cr, s, Rgba::Hex("#D2322D"));
    cairo_move_to(cr, s * 0.34, s * 0.34);
    cairo_line_to(cr, s * 0.66, s * 0.66);
    cairo_move_to(cr, s * 0.66, s * 0.34);
    cairo_line_to(cr, s * 0.34, s * 0.66);
    cairo_set_line_width(cr, s * 0.09);
    paint::Set(cr, Rgba::Hex("#FFFFFF"));
    cairo_stroke(cr);
  } else {
    // Any status other than the two above, an empty one included, ends up with this waiting badge.
    Disc(cr, s, Rgba::Hex("#F0A020"));
    // An hourglass: two triangles meeting in the middle, sand in the lower one.
    const double l = s * 0.36, r = s * 0.64, t = s * 0.28, b = s * 0.72, m = s * 0.5;
    cairo_move_to(cr, l, t);
    cairo_line_to(cr, r, t);
    cairo_line_to(cr, m, m);
    cairo_close_path(cr);
    cairo_move_to(cr, l, b);
    cairo_line_to(cr, r, b);
    cairo_line_to(cr, m, m);
    cairo_close_path(cr);
    cairo_set_line_width(cr, s * 0.05);
    paint::Set(cr, Rgba::Hex("#FFFFFF"));
    cairo_stroke(cr);
    // The sand's tip at 0.58 s stays below the waist at 0.5 s, so the disc shows through between
    // them. The white set for the outline is still the source for this fill.
    cairo_move_to(cr, s * 0.41, b - s * 0.02);
    cairo_line_to(cr, s * 0.59, b - s * 0.02);
    cairo_line_to(cr, m, s * 0.58);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// "Kyc/DocumentSlot": a dashed frame to drop a picture into, a plus in its middle.
void DrawSlot(cairo_t* cr, double w, double h, const std::string&) {
  const double m = std::min(w, h) * 0.04, r = std::min(w, h) * 0.1;
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#2A3580")}, {1, Rgba::Hex("#1A2160")}});
  cairo_fill_preserve(cr);
  const double dash[] = {m * 2.2, m * 1.4};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, m * 0.7);
  paint::Set(cr, Rgba::Hex("#8FA0FF", 0.9));
  cairo_stroke(cr);
  // A count of 0 switches dashing off; otherwise the plus below would be broken up as well.
  cairo_set_dash(cr, nullptr, 0, 0);
  // The plus sits at 42 percent of the height, a little above the middle. At 300 x 320 s is 66, so
  // each arm is about 21 long inside a disc of radius 41.
  const double s = std::min(w, h) * 0.22, cx = w / 2, cy = h * 0.42;
  cairo_arc(cr, cx, cy, s * 0.62, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.14));
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.16);
  paint::Set(cr, Rgba::Hex("#DDE3FF"));
  cairo_move_to(cr, cx - s * 0.32, cy);
  cairo_line_to(cr, cx + s * 0.32, cy);
  cairo_move_to(cr, cx, cy - s * 0.32);
  cairo_line_to(cr, cx, cy + s * 0.32);
  cairo_stroke(cr);
}

// "Kyc/Card/<pan|front|back>": a small identity card, a photo box and lines; the back has a stripe.
void DrawCard(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string side = paint::LastPart(path);
  // The card keeps a width to height ratio of 1.58 and is centred in the box. At 160 x 100 the
  // height limits it: cw is 158, ch 100, x 1 and y 0.
  const double cw = std::min(w, h * 1.58), ch = cw / 1.58, x = (w - cw) / 2, y = (h - ch) / 2, r = ch * 0.1;
  paint::RoundedRect(cr, x, y, cw, ch, r);
  // The comparison is exact, unlike the status badges: only "pan" is blue, and front, back or any
  // other name gets the yellow card.
  const Rgba base = side == "pan" ? Rgba::Hex("#7FB5FF") : Rgba::Hex("#FFD27A");
  paint::Linear(cr, x, y, x + cw, y + ch, {{0, base.Lighter(0.3)}, {1, base}});
  cairo_fill(cr);
  // One dark colour serves the stripe or photo box as well as the text lines below.
  paint::Set(cr, Rgba::Hex("#23306E", 0.8));
  if (side == "back") {
    cairo_rectangle(cr, x, y + ch * 0.2, cw, ch * 0.18);
    cairo_fill(cr);
  } else {
    paint::RoundedRect(cr, x + cw * 0.08, y + ch * 0.22, cw * 0.26, ch * 0.56, ch * 0.05);
    cairo_fill(cr);
  }
  for (int i = 0; i < 3; ++i) {
    // Lines begin at 0.50, 0.63 and 0.76 of the card height, under the back's stripe, which ends
    // at 0.38. On the front they start at 0.42 of the width to clear the photo, which ends at
    // 0.34; the last line is shorter.
    const double ly = y + ch * (0.5 + 0.13 * i);
    paint::RoundedRect(cr, x + cw * (side == "back" ? 0.1 : 0.42), ly, cw * (i == 2 ? 0.3 : 0.46), ch * 0.06, ch * 0.03);
    cairo_fill(cr);
  }
}

// A light card row with a soft shadow.
void DrawRow(cairo_t* cr, double w, double h, const std::string&) {
  const double m = std::min(w, h) * 0.06, r = std::min(w, h) * 0.18;
  // The shadow starts 0.6 m lower than the card, so it shows below it; the margin m gives it room.
  paint::SoftShadow(cr, m, m * 1.6, w - 2 * m, h - 2 * m, r, m * 0.6, 0.25);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#FFFFFF")}, {1, Rgba::Hex("#ECEFFF")}});
  cairo_fill(cr);
}

// "History/Credit", "History/Debit": an arrow into or out of the wallet.
void DrawArrow(cairo_t* cr, double w, double h, const std::string& path) {
  // Anything but exactly "Credit" is drawn as a debit.
  const bool credit = paint::LastPart(path) == "Credit";
  const double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  Disc(cr, s, credit ? Rgba::Hex("#1FA64A") : Rgba::Hex("#D2322D"));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.08);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  // Here "bottom" means the pointed end, whichever way the arrow faces. Credit points down, from
  // 0.3 to 0.7 with barbs at 0.54; debit points up, from 0.7 to 0.3 with barbs at 0.46, since tip
  // turns them back towards the tail.
  const double top = credit ? s * 0.3 : s * 0.7, bottom = credit ? s * 0.7 : s * 0.3, tip = credit ? -1 : 1;
  cairo_move_to(cr, s / 2, top);
  cairo_line_to(cr, s / 2, bottom);
  cairo_move_to(cr, s * 0.34, bottom + tip * s * 0.16);
  cairo_line_to(cr, s / 2, bottom);
  cairo_line_to(cr, s * 0.66, bottom + tip * s * 0.16);
  cairo_stroke(cr);
}

// "Gifts/Box": a wrapped present with a bow.
void DrawGiftBox(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  const Rgba box = Rgba::Hex("#E2344A"), ribbon = Rgba::Hex("#FFD54A");
  paint::SoftShadow(cr, s * 0.14, s * 0.44, s * 0.72, s * 0.5, s * 0.05, s * 0.03, 0.3);
  paint::RoundedRect(cr, s * 0.16, s * 0.44, s * 0.68, s * 0.46, s * 0.04);
  paint::Linear(cr, 0, s * 0.44, 0, s * 0.9, {{0, box.Lighter(0.15)}, {1, box.Darker(0.2)}});
  cairo_fill(cr);
  // The lid is painted after the body and overlaps it from 0.44 to 0.48, hiding the body's top
  // edge.
  paint::RoundedRect(cr, s * 0.1, s * 0.32, s * 0.8, s * 0.16, s * 0.04);
  paint::Linear(cr, 0, s * 0.32, 0, s * 0.48, {{0, box.Lighter(0.3)}, {1, box}});
  cairo_fill(cr);
  paint::Set(cr, ribbon);
  // The band runs from the lid's top at 0.32 to the body's bottom at 0.90, so it has to come after
  // both.
  cairo_rectangle(cr, s * 0.45, s * 0.32, s * 0.1, s * 0.58);
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.06);
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, s * 0.5 + side * s * 0.12, s * 0.24);
    cairo_scale(cr, 1.0, 0.62);
    cairo_arc(cr, 0, 0, s * 0.11, 0, 2 * M_PI);
    // Restoring before the stroke keeps the flattened loop but draws it with an unscaled pen, so
    // the ribbon is equally thick all round.
    cairo_restore(cr);
    cairo_stroke(cr);
  }
  // The knot comes last to cover the place where the two loops meet.
  cairo_arc(cr, s * 0.5, s * 0.29, s * 0.05, 0, 2 * M_PI);
  cairo_fill(cr);
}

// "Gifts/Empty": an open, empty box for a list with nothing in it.
void DrawEmpty(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.18));
  cairo_move_to(cr, s * 0.2, s * 0.45);
  cairo_line_to(cr, s * 0.8, s * 0.45);
  cairo_line_to(cr, s * 0.72, s * 0.85);
  cairo_line_to(cr, s * 0.28, s * 0.85);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.03);
  paint::Set(cr, Rgba::Hex("#C9D3FF", 0.7));
  cairo_stroke(cr);
  // The open flaps start at the box's upper corners and reuse the outline's width and colour.
  cairo_move_to(cr, s * 0.2, s * 0.45);
  cairo_line_to(cr, s * 0.08, s * 0.3);
  cairo_move_to(cr, s * 0.8, s * 0.45);
  cairo_line_to(cr, s * 0.92, s * 0.3);
  cairo_stroke(cr);
}

}  // namespace

void RegisterDocumentsArt() {
  static std::once_flag once;
  // Simultaneous callers wait until the first has finished registering, so each one finds the
  // pictures present on return. Should the lambda throw, the next call tries again.
  std::call_once(once, [] {
    Register("KycStatus/*", {DrawStatus, 120, 120});
    Register("Kyc/DocumentSlot", {DrawSlot, 300, 320});
    Register("Kyc/Card/*", {DrawCard, 160, 100});
    // Both row paths share DrawRow, whose margin and radius follow the size: m is 11.4 at a height
    // of 190 and 13.2 at 220.
    Register("History/Row", {DrawRow, 900, 190});
    Register("History/Credit", {DrawArrow, 80, 80});
    Register("History/Debit", {DrawArrow, 80, 80});
    Register("Gifts/Row", {DrawRow, 900, 220});
    Register("Gifts/Box", {DrawGiftBox, 120, 120});
    Register("Gifts/Empty", {DrawEmpty, 240, 240});
  });
}

}  // namespace ludo::art::wallet::documents
