/*
 * Paints the artwork shared by dialogs with Cairo and enters it in the art registry under string
 * paths. RegisterDialogRecipes hands the painters over once; from then on a painter works from a
 * Cairo context, a width, a height and the requested path. Geometry is derived from that width and
 * height, so a painter is not tied to its registered size. Two painters read the last part of the
 * path to pick a colour or a symbol. The round icons go through Badge, which draws the disc and
 * calls back for the symbol. Nothing but constant colours is kept between draws.
 */
#include "art/dialogs/DialogRecipes.h"

#include <cmath>
#include <mutex>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::dialogs {
namespace {

using paint::Rgba;

// The rim colours serve both the panel and Badge. DrawClose spells out the same light gold as a
// literal, so a change here does not reach its ring.
const Rgba kRimTop = Rgba::Hex("#FFE7A0");
const Rgba kRimBottom = Rgba::Hex("#D98A1C");
const Rgba kBodyTop = Rgba::Hex("#3C3FA6");
const Rgba kBodyBottom = Rgba::Hex("#1E1F5E");

// "Dialogs/Panel": the card every dialog sits on: a soft drop shadow, a golden rim, a deep indigo
// body with a faint sheen across its upper part.
void DrawPanel(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h);
  // At 900 by 700: s = 700, margin = 35, r = 59.5 and rim = 12.6. The card then spans y 21 to
  // 654.5, leaving more room below than above for the shadow, which is shifted down by 15.75.
  const double margin = s * 0.05, r = s * 0.085, rim = std::max(2.0, s * 0.018);
  const double x = margin, y = margin * 0.6, pw = w - 2 * margin, ph = h - margin * 1.9;
  paint::SoftShadow(cr, x, y + margin * 0.45, pw, ph, r, margin * 0.9, 0.55);

  paint::RoundedRect(cr, x, y, pw, ph, r);
  paint::Linear(cr, 0, y, 0, y + ph, {{0, kRimTop}, {0.45, Rgba::Hex("#F5B93E")}, {1, kRimBottom}});
  cairo_fill(cr);

  // The golden rim is what stays visible of the first card once this smaller one covers it. Taking
  // rim off the radius as well keeps the corners concentric, so the rim has an even width round
  // them (59.5 - 12.6 = 46.9).
  const double bx = x + rim, by = y + rim, bw = pw - 2 * rim, bh = ph - 2 * rim;
  paint::RoundedRect(cr, bx, by, bw, bh, r - rim);
  paint::Linear(cr, 0, by, 0, by + bh, {{0, kBodyTop}, {1, kBodyBottom}});
  cairo_fill(cr);

  // Sheen: a wide translucent band, clipped to the body.
  cairo_save(cr);
  // A Cairo clip can only shrink until the state is restored, hence the save and restore around
  // the sheen. The clip call also consumes the path, so the band below starts a new one.
  paint::RoundedRect(cr, bx, by, bw, bh, r - rim);
  cairo_clip(cr);
  cairo_move_to(cr, bx, by);
  cairo_line_to(cr, bx + bw, by);
  cairo_line_to(cr, bx + bw, by + bh * 0.18);
  // The band's lower edge swings from 18% of the body's height on the right to 42% on the left.
  // The gradient reaches zero alpha at that same 42%, so the lowest end melts into the body;
  // change both together.
  cairo_curve_to(cr, bx + bw * 0.6, by + bh * 0.32, bx + bw * 0.3, by + bh * 0.22, bx, by + bh * 0.42);
  cairo_close_path(cr);
  paint::Linear(cr, 0, by, 0, by + bh * 0.42, {{0, Rgba{1, 1, 1, 0.10}}, {1, Rgba{1, 1, 1, 0.0}}});
  cairo_fill(cr);
  cairo_restore(cr);

  // Fine inner line under the rim.
  paint::RoundedRect(cr, bx + rim * 0.6, by + rim * 0.6, bw - rim * 1.2, bh - rim * 1.2, r - rim * 1.6);
  cairo_set_line_width(cr, std::max(1.0, rim * 0.35));
  paint::Set(cr, Rgba{1, 1, 1, 0.14});
  cairo_stroke(cr);
}

// "Dialogs/TitleBar/<colour>" (orange by default): the ribbon across a panel's top, glossy, with
// a darker lower lip and small folded ends.
void DrawTitleBar(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string name = paint::LastPart(path);
  // A bare "Dialogs/TitleBar" has no colour part, so its last part is "TitleBar" itself and must
  // not be looked up as a colour name.
  const Rgba base = name == "TitleBar" ? Rgba::Hex("#FF7A2F") : paint::NamedColor(name, Rgba::Hex("#FF7A2F"));
  // At 760 by 150: fold = 33, lip = 15, y = 9 and bh = 150 - 9 - 15 - 12 = 114. The ribbon ends at
  // 123 and its lip at 138, which leaves 12 for the shadow.
  const double fold = h * 0.22, lip = h * 0.1;
  const double x = fold, y = h * 0.06, bw = w - 2 * fold, bh = h - y - lip - h * 0.08;
  const double r = bh * 0.3;

  // Notched tails behind both ends of the ribbon.
  for (double side : {-1.0, 1.0}) {
    // The tails are painted first because the ribbon has to cover their inner ends: at width 760
    // the left tail runs from 0 to 72.6 while the ribbon starts at 33.
    const double outer = side < 0 ? 0 : w, inner = side < 0 ? fold * 2.2 : w - fold * 2.2;
    const double top = y + bh * 0.3, bottom = y + bh * 1.05;
    cairo_move_to(cr, inner, top);
    cairo_line_to(cr, outer, top);
    // Multiplying by side mirrors the notch, which cuts inwards at both ends: to 23.1 on the left
    // and 736.9 on the right at width 760. Both points stay outside the ribbon, so the notch
    // remains visible.
    cairo_line_to(cr, outer - side * fold * 0.7, (top + bottom) / 2);
    cairo_line_to(cr, outer, bottom);
    cairo_line_to(cr, inner, bottom);
    cairo_close_path(cr);
    paint::Linear(cr, 0, top, 0, bottom, {{0, base.Darker(0.3)}, {1, base.Darker(0.5)}});
    cairo_fill(cr);
  }
  paint::SoftShadow(cr, x, y + lip, bw, bh, r, h * 0.06, 0.45);
  // The lip is the ribbon's own shape moved down and darkened; the ribbon painted next hides all
  // but the bottom strip.
  paint::RoundedRect(cr, x, y + lip, bw, bh, r);
  paint::Set(cr, base.Darker(0.35));
  cairo_fill(cr);
  paint::RoundedRect(cr, x, y, bw, bh, r);
  paint::Linear(cr, 0, y, 0, y + bh, {{0, base.Lighter(0.35)}, {0.55, base}, {1, base.Darker(0.15)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.0, h * 0.03));
  paint::Set(cr, base.Lighter(0.6).WithAlpha(0.9));
  cairo_stroke(cr);
  paint::RoundedRect(cr, x + r * 0.6, y + bh * 0.1, bw - r * 1.2, bh * 0.38, r * 0.6);
  paint::Linear(cr, 0, y + bh * 0.1, 0, y + bh * 0.48, {{0, Rgba{1, 1, 1, 0.5}}, {1, Rgba{1, 1, 1, 0.04}}});
  cairo_fill(cr);
}

// "Dialogs/Close": a round red button with a white cross.
void DrawClose(cairo_t* cr, double w, double h, const std::string&) {
  // At 120 square R is 50.4, so the disc ends 9.6 short of the edge and the lowered shadow has
  // somewhere to fade.
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s * 0.42;
  paint::SoftShadowCircle(cr, cx, cy + s * 0.03, R, s * 0.06, 0.5);
  const Rgba red = Rgba::Hex("#E8383D");
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#FFE7A0"));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, R * 0.86, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy + R, {{0, red.Lighter(0.3)}, {1, red.Darker(0.3)}});
  cairo_fill(cr);
  cairo_save(cr);
  // The gloss is the overlap of this clip circle and the larger one filled next. Its gradient is
  // transparent from cy downwards, so only the upper half of the button gains light.
  cairo_arc(cr, cx, cy - R * 0.3, R * 0.6, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_arc(cr, cx, cy - R * 0.1, R * 0.78, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy, {{0, Rgba{1, 1, 1, 0.45}}, {1, Rgba{1, 1, 1, 0}}});
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.11);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // The arms reach k = 18.1 both ways at size 120, or 25.7 along the diagonal. The round caps add
  // 6.6, giving 32.3, well inside the red disc's radius of 43.3.
  const double k = R * 0.36;
  cairo_move_to(cr, cx - k, cy - k);
  cairo_line_to(cr, cx + k, cy + k);
  cairo_move_to(cr, cx + k, cy - k);
  cairo_line_to(cr, cx - k, cy + k);
  cairo_stroke(cr);
}

// "Dialogs/Dim": the veil behind a dialog, darker at the edges so the panel stands out.
void DrawDim(cairo_t* cr, double w, double h, const std::string&) {
  // At 1080 by 1920 the radius is about 1322, while the farthest corner lies about 1186 from the
  // centre. The gradient therefore covers the whole picture, and the corners stay slightly below
  // the final 0.9 alpha.
  paint::Radial(cr, w / 2, h * 0.45, 0, std::hypot(w, h) * 0.6,
                {{0, Rgba{0.02, 0.02, 0.08, 0.66}}, {1, Rgba{0.0, 0.0, 0.03, 0.9}}});
  cairo_paint(cr);
}

// "Dialogs/LoaderBackdrop": the full-screen busy background, a deep violet glow.
void DrawLoaderBackdrop(cairo_t* cr, double w, double h, const std::string&) {
  paint::Radial(cr, w / 2, h * 0.42, 0, std::hypot(w, h) * 0.62,
                {{0, Rgba::Hex("#4B2C9E")}, {0.55, Rgba::Hex("#26145F")}, {1, Rgba::Hex("#0E0828")}});
  cairo_paint(cr);
  // A few soft bokeh lights for depth.
  const struct { double x, y, r, a; } lights[] = {
      {0.15, 0.18, 0.10, 0.10}, {0.85, 0.26, 0.14, 0.08}, {0.22, 0.78, 0.16, 0.07}, {0.80, 0.86, 0.09, 0.10}};
  for (const auto& l : lights) {
    // x and y are fractions of width and height, but r is scaled by width alone, which keeps the
    // lights round. The alpha falls to zero at the radius of the circle filled below, so no edge
    // shows.
    paint::Radial(cr, w * l.x, h * l.y, 0, w * l.r, {{0, Rgba{1, 0.85, 0.5, l.a}}, {1, Rgba{1, 0.85, 0.5, 0}}});
    cairo_arc(cr, w * l.x, h * l.y, w * l.r, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// "Dialogs/Spinner": twelve dots fading round a circle; rotated by the loader.
void DrawSpinner(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s * 0.38;
  for (int i = 0; i < 12; ++i) {
    // Dot 0 sits at the top and the others follow clockwise in steps of 30 degrees, because y
    // grows downwards.
    const double angle = -M_PI / 2 + i * M_PI / 6;
    // Starting at 1/12 rather than 0 keeps the first dot visible. At size 160 the dots grow from
    // radius 6.2 at alpha 0.31 to radius 12.8 at full alpha.
    const double t = static_cast<double>(i + 1) / 12;
    const double dot = s * (0.035 + 0.045 * t);
    const double px = cx + R * std::cos(angle), py = cy + R * std::sin(angle);
    paint::Radial(cr, px, py - dot * 0.3, 0, dot,
                  {{0, Rgba{1, 0.97, 0.85, 0.25 + 0.75 * t}}, {1, Rgba{0.97, 0.7, 0.15, 0.25 + 0.75 * t}}});
    cairo_arc(cr, px, py, dot, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// "Dialogs/Toast": a dark glass pill with a light rim.
void DrawToast(cairo_t* cr, double w, double h, const std::string&) {
  // The radius is half the pill's height, which makes the ends semicircles: at h = 140, m = 14 and
  // r = 56.
  const double m = h * 0.1, r = (h - 2 * m) / 2;
  paint::SoftShadow(cr, m, m * 1.3, w - 2 * m, h - 2 * m, r, m * 0.8, 0.5);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba{0.16, 0.17, 0.36, 0.96}}, {1, Rgba{0.07, 0.07, 0.18, 0.96}}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.0, h * 0.025));
  paint::Set(cr, Rgba{1, 0.85, 0.5, 0.75});
  cairo_stroke(cr);
}

// A round badge for the dialog icons, with a glossy cap; `draw_symbol` paints in white on top.
template <typename Symbol>
void Badge(cairo_t* cr, double w, double h, const Rgba& colour, Symbol draw_symbol) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s * 0.43;
  paint::SoftShadowCircle(cr, cx, cy + s * 0.025, R, s * 0.05, 0.5);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy + R, {{0, kRimTop}, {1, kRimBottom}});
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, R * 0.9, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy + R, {{0, colour.Lighter(0.3)}, {1, colour.Darker(0.25)}});
  cairo_fill(cr);
  // White, round caps and round joins are set up for the callback, which may override them as
  // DrawOops does with brown.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The symbol is given the coloured disc's radius, so R inside the callbacks is 0.9 of the R here
  // (77.4 against 86 at size 200). A callback must undo its own transforms, since the gloss still
  // uses cx and cy. The gloss comes last and lies over the symbol too.
  draw_symbol(cx, cy, R * 0.9);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, R * 0.9, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_arc(cr, cx, cy - R * 0.75, R * 0.9, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy, {{0, Rgba{1, 1, 1, 0.35}}, {1, Rgba{1, 1, 1, 0}}});
  cairo_fill(cr);
  cairo_restore(cr);
}

// "oops_icon": a surprised face, for errors that are nobody's fault.
void DrawOops(cairo_t* cr, double w, double h, const std::string&) {
  Badge(cr, w, h, Rgba::Hex("#F4B400"), [cr](double cx, double cy, double R) {
    cairo_set_source_rgb(cr, 0.36, 0.2, 0.05);
    for (double side : {-1.0, 1.0}) {
      cairo_save(cr);
      cairo_translate(cr, cx + side * R * 0.33, cy - R * 0.18);
      cairo_scale(cr, 0.8, 1.15);
      cairo_arc(cr, 0, 0, R * 0.12, 0, 2 * M_PI);
      // Cairo's restore drops the stretch but keeps the path, so the eye is still filled as an
      // ellipse.
      cairo_restore(cr);
      cairo_fill(cr);
    }
    cairo_set_line_width(cr, R * 0.11);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy + R * 0.38, R * 0.17, 0, 2 * M_PI);
    cairo_stroke(cr);
    // Raised brows.
    cairo_set_line_width(cr, R * 0.08);
    for (double side : {-1.0, 1.0}) {
      // Both brows go into one stroke. Without a new sub-path the second arc would be joined to
      // the first by a line across the face.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + side * R * 0.33, cy - R * 0.36, R * 0.17, -M_PI * 0.8, -M_PI * 0.2);
    }
    cairo_stroke(cr);
  });
}

// "disconnect_icon": a plug pulled from its socket, for a lost server connection.
void DrawDisconnect(cairo_t* cr, double w, double h, const std::string&) {
  Badge(cr, w, h, Rgba::Hex("#E23D4B"), [cr](double cx, double cy, double R) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The drawing below is upright, with the plug under the centre and the socket above it. The
    // turn puts the plug at the lower right and the socket at the upper left.
    cairo_rotate(cr, -M_PI / 4);
    // The bodies start g away from the centre on either side, so they stand 0.4 R apart.
    const double g = R * 0.2;  // the gap between the halves
    // Plug: body and two pins.
    paint::RoundedRect(cr, -R * 0.26, g, R * 0.52, R * 0.32, R * 0.08);
    cairo_fill(cr);
    cairo_rectangle(cr, -R * 0.06, g + R * 0.3, R * 0.12, R * 0.36);
    cairo_fill(cr);
    // The pins reach up to 0.04 R from the centre and run 0.02 R into the body, so no seam shows.
    cairo_rectangle(cr, -R * 0.2, g - R * 0.16, R * 0.09, R * 0.18);
    cairo_rectangle(cr, R * 0.11, g - R * 0.16, R * 0.09, R * 0.18);
    cairo_fill(cr);
    // Socket.
    paint::RoundedRect(cr, -R * 0.26, -g - R * 0.34, R * 0.52, R * 0.34, R * 0.08);
    cairo_fill(cr);
    cairo_rectangle(cr, -R * 0.06, -g - R * 0.7, R * 0.12, R * 0.38);
    cairo_fill(cr);
    cairo_restore(cr);
    // Sparks in the gap.
    cairo_set_line_width(cr, R * 0.07);
    for (double side : {-1.0, 1.0}) {
      cairo_move_to(cr, cx + side * R * 0.34, cy + side * R * 0.02);
      cairo_line_to(cr, cx + side * R * 0.5, cy + side * R * 0.08);
    }
    cairo_stroke(cr);
  });
}

// "Dialogs/Icon/<name>": exit (a door and an arrow), update (a download arrow), info, question.
void DrawDialogIcon(cairo_t* cr, double w, double h, const std::string& path) {
  // Names other than exit, update and question end in the info branch, so an unknown name still
  // yields a picture.
  const std::string name = paint::LastPart(path);
  if (name == "exit") {
    Badge(cr, w, h, Rgba::Hex("#8E44D6"), [cr](double cx, double cy, double R) {
      cairo_set_line_width(cr, R * 0.1);
      paint::RoundedRect(cr, cx - R * 0.48, cy - R * 0.52, R * 0.5, R * 1.04, R * 0.06);
      cairo_stroke(cr);
      cairo_arc(cr, cx - R * 0.1, cy + R * 0.02, R * 0.06, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_move_to(cr, cx + R * 0.02, cy);
      cairo_line_to(cr, cx + R * 0.55, cy);
      cairo_move_to(cr, cx + R * 0.36, cy - R * 0.2);
      cairo_line_to(cr, cx + R * 0.57, cy);
      cairo_line_to(cr, cx + R * 0.36, cy + R * 0.2);
      cairo_stroke(cr);
    });
  } else if (name == "update") {
    Badge(cr, w, h, Rgba::Hex("#2DB84C"), [cr](double cx, double cy, double R) {
      cairo_set_line_width(cr, R * 0.13);
      cairo_move_to(cr, cx, cy - R * 0.55);
      cairo_line_to(cr, cx, cy + R * 0.2);
      cairo_move_to(cr, cx - R * 0.32, cy - R * 0.08);
      cairo_line_to(cr, cx, cy + R * 0.24);
      cairo_line_to(cr, cx + R * 0.32, cy - R * 0.08);
      cairo_stroke(cr);
      cairo_move_to(cr, cx - R * 0.5, cy + R * 0.32);
      cairo_line_to(cr, cx - R * 0.5, cy + R * 0.52);
      cairo_line_to(cr, cx + R * 0.5, cy + R * 0.52);
      cairo_line_to(cr, cx + R * 0.5, cy + R * 0.32);
      cairo_stroke(cr);
    });
  } else if (name == "question") {
    Badge(cr, w, h, Rgba::Hex("#F7931E"), [cr](double cx, double cy, double R) {
      cairo_set_line_width(cr, R * 0.15);
      cairo_arc(cr, cx, cy - R * 0.22, R * 0.26, -M_PI * 0.95, M_PI * 0.35);
      // There is no move before this line, so the stem continues from the end of the hook in one
      // stroke.
      cairo_line_to(cr, cx, cy + R * 0.18);
      cairo_stroke(cr);
      cairo_arc(cr, cx, cy + R * 0.45, R * 0.09, 0, 2 * M_PI);
      cairo_fill(cr);
    });
  } else {  // info
    Badge(cr, w, h, Rgba::Hex("#1E8FE8"), [cr](double cx, double cy, double R) {
      cairo_arc(cr, cx, cy - R * 0.42, R * 0.1, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_set_line_width(cr, R * 0.17);
      cairo_move_to(cr, cx, cy - R * 0.12);
      cairo_line_to(cr, cx, cy + R * 0.5);
      cairo_stroke(cr);
    });
  }
}

}  // namespace

void RegisterDialogRecipes() {
  // Concurrent callers wait until the first registration has finished. If it throws, the flag
  // stays unset and the next call runs it again.
  static std::once_flag once;
  std::call_once(once, [] {
    Register("Dialogs/Panel", {DrawPanel, 900, 700});
    Register("Dialogs/TitleBar", {DrawTitleBar, 760, 150});
    Register("Dialogs/TitleBar/*", {DrawTitleBar, 760, 150});
    Register("Dialogs/Close", {DrawClose, 120, 120});
    Register("Dialogs/Dim", {DrawDim, 1080, 1920});
    Register("Dialogs/LoaderBackdrop", {DrawLoaderBackdrop, 1080, 1920});
    Register("Dialogs/Spinner", {DrawSpinner, 160, 160});
    Register("Dialogs/Toast", {DrawToast, 900, 140});
    Register("Dialogs/Icon/*", {DrawDialogIcon, 200, 200});
    Register("oops_icon", {DrawOops, 200, 200});
    Register("disconnect_icon", {DrawDisconnect, 200, 200});
  });
}

}  // namespace ludo::art::dialogs
