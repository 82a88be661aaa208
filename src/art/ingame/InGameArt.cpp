// The matchmaking screen, the ready button, the message strip, the sync indicator and the
// fireworks, in the table's house style (deep violet panels, gold rims, glossy buttons).
#include "art/ingame/InGameArt.h"

#include <cmath>
#include <functional>
#include <map>

#include "art/Art.h"
#include "art/common/Paint.h"
#include "art/ingame/InGameArtParts.h"

namespace ludo::art::ingame {
namespace {

using paint::Rgba;
using Draw = std::function<void(cairo_t*, double, double)>;

// The painter is a std::function rather than a plain pointer because the avatar entries capture
// their path.
struct Picture {
  Draw draw;
  float width, height;
};

// Most golds here are derived from this one with Lighter, Darker or WithAlpha. The dark ends of
// several rim gradients are literals and do not follow a change.
const Rgba kGold = Rgba::Hex("#FFD23F");
const Rgba kViolet = Rgba::Hex("#3A1670");

// The matchmaking screen's backdrop: a violet glow with soft rays from the centre.
void DrawPanelBackground(cairo_t* cr, double w, double h) {
  paint::Radial(cr, w / 2, h * 0.45, 0, std::max(w, h) * 0.75,
                {{0, Rgba::Hex("#6A2FB8")}, {0.55, Rgba::Hex("#34126A")}, {1, Rgba::Hex("#160832")}});
  cairo_paint(cr);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.45);
  // The longer side is enough to carry the rays off the picture: at 1080 by 1920 they are 1920
  // long, while the farthest corner is about 1186 from the centre.
  const double len = std::max(w, h);
  // Stepping by 2 gives twelve rays 15 degrees wide with equal gaps: 0 to 15, 30 to 45 and so on.
  // They form one path, so a single fill gives them the same faint alpha.
  for (int k = 0; k < 24; k += 2) {
    const double a0 = k * M_PI / 12, a1 = (k + 1) * M_PI / 12;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, std::cos(a0) * len, std::sin(a0) * len);
    cairo_line_to(cr, std::cos(a1) * len, std::sin(a1) * len);
    cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.045);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A seat card: a rounded violet plate with a gold rim and a lighter top.
void DrawCard(cairo_t* cr, double w, double h) {
  // At 400 by 480 m is 16, so the plate measures 368 by 448 and its shadow, 9.6 lower, ends at
  // 473.6, still inside the picture.
  const double m = std::min(w, h) * 0.04, r = std::min(w, h) * 0.12;
  paint::SoftShadow(cr, m, m * 1.6, w - 2 * m, h - 2 * m, r, m, 0.35);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, Rgba::Hex("#7B3FD0")}, {1, Rgba::Hex("#2A0E57")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.9);
  paint::Linear(cr, 0, 0, 0, h, {{0, kGold.Lighter(0.3)}, {1, Rgba::Hex("#C7861A")}});
  cairo_stroke(cr);
}

// The reel's window: a dark rounded well, and the gold frame drawn over the reel whose inner
// edge covers the window's square edges (the frame's picture is 236 for a 204 window).
void DrawWindowRing(cairo_t* cr, double w, double h) {
  // A stroke straddles its path, so the path is inset by half the border to put the outer edge
  // exactly on the picture's edge. At 236 the border is 17.7 and the opening 236 - 35.4 = 200.6,
  // so the ring overlaps a 204 window by 1.7 on each side.
  const double u = std::min(w, h), border = u * 0.075, r = u * 0.2;
  const double x = (w - u) / 2 + border / 2, y = (h - u) / 2 + border / 2;
  paint::RoundedRect(cr, x, y, u - border, u - border, r);
  cairo_set_line_width(cr, border);
  paint::Linear(cr, 0, y, 0, y + u, {{0, kGold.Lighter(0.35)}, {0.5, kGold}, {1, Rgba::Hex("#B8741A")}});
  cairo_stroke(cr);
  // This thin dark line runs just inside the gold. The size loses 2.1 borders because the line is
  // inset 1.05 borders on each side, which keeps it centred.
  paint::RoundedRect(cr, x + border * 0.55, y + border * 0.55, u - border * 2.1, u - border * 2.1, r * 0.75);
  cairo_set_line_width(cr, u * 0.012);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_stroke(cr);
}

// The dark well that lies behind the reel. The gradient's radius of 0.7 u nearly equals the
// distance to a square's corner, so the darkest tone arrives at the corners.
void DrawWindowWell(cairo_t* cr, double w, double h) {
  const double u = std::min(w, h);
  paint::RoundedRect(cr, (w - u) / 2, (h - u) / 2, u, u, u * 0.2);
  paint::Radial(cr, w / 2, h / 2, 0, u * 0.7, {{0, Rgba::Hex("#2C1456")}, {1, Rgba::Hex("#0E0520")}});
  cairo_fill(cr);
}

void DrawCoin(cairo_t* cr, double w, double h) {
  const double R = std::min(w, h) / 2, cx = w / 2, cy = h / 2;
  // The dark disc is larger and lower than the face painted over it, so it shows mainly as
  // thickness at the bottom. It ends at 0.98 R and stays inside the picture.
  cairo_arc(cr, cx, cy + R * 0.06, R * 0.92, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#9C5B0B"));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, R * 0.9, 0, 2 * M_PI);
  paint::Radial(cr, cx - R * 0.3, cy - R * 0.35, 0, R * 1.2,
                {{0, Rgba::Hex("#FFF2A8")}, {0.5, Rgba::Hex("#FFC928")}, {1, Rgba::Hex("#D98E04")}});
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, R * 0.68, 0, 2 * M_PI);
  cairo_set_line_width(cr, R * 0.08);
  paint::Set(cr, Rgba::Hex("#C27C05"));
  cairo_stroke(cr);
  paint::StarPath(cr, cx, cy, R * 0.46, R * 0.2);
  paint::Set(cr, Rgba::Hex("#FFF6C8"));
  cairo_fill(cr);
}

// The box the stakes fly into: an open chest of coins.
void DrawCoinBox(cairo_t* cr, double w, double h) {
  const double u = std::min(w, h);
  const double x = w / 2 - u * 0.42, y = h / 2 - u * 0.05, bw = u * 0.84, bh = u * 0.42;
  paint::SoftShadow(cr, x, y + u * 0.04, bw, bh, u * 0.06, u * 0.04, 0.4);
  // The heap of coins above the rim.
  for (int k = 0; k < 9; ++k) {
    // Nine coins spread from 12% to 88% of the chest's width, and the sine makes the heap uneven.
    // Even the lowest, k = 5, has its centre just 0.02 u below the rim, so with a radius of 0.1 u
    // it still shows 0.08 u above. The chest is painted afterwards and hides the lower parts.
    const double px = x + bw * (0.12 + 0.095 * k), py = y - u * (0.02 + 0.08 * std::sin(k * 0.9 + 0.3) + 0.04);
    cairo_arc(cr, px, py, u * 0.1, 0, 2 * M_PI);
    paint::Radial(cr, px - u * 0.03, py - u * 0.03, 0, u * 0.12, {{0, Rgba::Hex("#FFF2A8")}, {1, Rgba::Hex("#E0A106")}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, u * 0.012);
    paint::Set(cr, Rgba::Hex("#A8650A"));
    cairo_stroke(cr);
  }
  paint::RoundedRect(cr, x, y, bw, bh, u * 0.05);
  paint::Linear(cr, 0, y, 0, y + bh, {{0, Rgba::Hex("#B5562B")}, {1, Rgba::Hex("#6B2A12")}});
  cairo_fill(cr);
  // Gold bands and the lock.
  for (double fx : {0.18, 0.82}) {
    cairo_rectangle(cr, x + bw * fx - u * 0.03, y, u * 0.06, bh);
    paint::Set(cr, kGold.Darker(0.1));
    cairo_fill(cr);
  }
  // The rim comes after the two bands so that it covers their top ends.
  cairo_rectangle(cr, x, y, bw, u * 0.05);
  paint::Set(cr, kGold);
  cairo_fill(cr);
  paint::RoundedRect(cr, w / 2 - u * 0.06, y + bh * 0.3, u * 0.12, u * 0.14, u * 0.02);
  paint::Set(cr, kGold.Lighter(0.2));
  cairo_fill(cr);
}

void DrawClock(cairo_t* cr, double w, double h) {
  // The centre is lowered by 0.08 R to make room for the crown, which tops out 0.92 R above the
  // picture's middle. The crown is painted first and the case overlaps its foot by 0.02 R.
  const double R = std::min(w, h) / 2, cx = w / 2, cy = h / 2 + R * 0.08;
  cairo_rectangle(cr, cx - R * 0.14, cy - R * 1.0, R * 0.28, R * 0.2);
  paint::Set(cr, kGold.Darker(0.15));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, R * 0.82, 0, 2 * M_PI);
  paint::Linear(cr, 0, cy - R, 0, cy + R, {{0, kGold.Lighter(0.3)}, {1, Rgba::Hex("#C7861A")}});
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, R * 0.66, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#FFFDF5"));
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, 0.2, 0.1, 0.3);
  cairo_set_line_width(cr, R * 0.1);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - R * 0.45);
  cairo_stroke(cr);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + R * 0.32, cy + R * 0.1);
  cairo_stroke(cr);
}

// Both states share the disc and the white loudspeaker; the flag selects sound waves or a red
// cross to its right.
void DrawSpeaker(cairo_t* cr, double w, double h, bool on) {
  const double u = std::min(w, h), cx = w / 2, cy = h / 2;
  cairo_arc(cr, cx, cy, u * 0.47, 0, 2 * M_PI);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#8D4FE0")}, {1, Rgba::Hex("#4A1C8F")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, u * 0.04);
  paint::Set(cr, kGold);
  cairo_stroke(cr);
  const double x = cx - u * 0.2;
  cairo_move_to(cr, x - u * 0.08, cy - u * 0.09);
  cairo_line_to(cr, x + u * 0.03, cy - u * 0.09);
  cairo_line_to(cr, x + u * 0.15, cy - u * 0.2);
  cairo_line_to(cr, x + u * 0.15, cy + u * 0.2);
  cairo_line_to(cr, x + u * 0.03, cy + u * 0.09);
  cairo_line_to(cr, x - u * 0.08, cy + u * 0.09);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, u * 0.045);
  if (on) {
    for (double r : {0.12, 0.22}) {
      // The waves are centred on the mouth of the cone and span 45 degrees up and down. Stroking
      // them one by one keeps Cairo from linking the two arcs with a line.
      cairo_arc(cr, x + u * 0.15, cy, u * r, -M_PI / 4, M_PI / 4);
      cairo_stroke(cr);
    }
  } else {
    const double ox = cx + u * 0.14;
    cairo_move_to(cr, ox - u * 0.08, cy - u * 0.08);
    cairo_line_to(cr, ox + u * 0.08, cy + u * 0.08);
    cairo_move_to(cr, ox + u * 0.08, cy - u * 0.08);
    cairo_line_to(cr, ox - u * 0.08, cy + u * 0.08);
    // The source is read when stroking, so setting red after building the path still colours the
    // cross and leaves the loudspeaker white.
    cairo_set_source_rgb(cr, 1, 0.35, 0.35);
    cairo_stroke(cr);
  }
}

// A glossy pill button in one colour (the ready button's two looks).
void DrawPill(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom) {
  // With a radius of half the inner height the ends are semicircles: at h = 120, m = 7.2 and r =
  // 52.8.
  const double m = h * 0.06, r = (h - 2 * m) / 2;
  paint::SoftShadow(cr, m, m * 2, w - 2 * m, h - 2 * m, r, m, 0.4);
  paint::RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  paint::Linear(cr, 0, m, 0, h - m, {{0, top}, {1, bottom}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, m * 0.8);
  paint::Set(cr, kGold.Lighter(0.2));
  cairo_stroke(cr);
  // The gloss covers the upper 42% of the pill's height and is inset further at the sides, which
  // keeps it clear of the gold rim.
  paint::RoundedRect(cr, m * 3, m * 2, w - 6 * m, (h - 2 * m) * 0.42, r * 0.8);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_fill(cr);
}

void DrawStrip(cairo_t* cr, double w, double h) {
  const double r = h * 0.3;
  paint::RoundedRect(cr, 1, 1, w - 2, h - 2, r);
  cairo_set_source_rgba(cr, 0.08, 0.04, 0.18, 0.88);
  cairo_fill_preserve(cr);
  // The rim stops thinning below a height of 50, where h * 0.04 would drop under 2.
  cairo_set_line_width(cr, std::max(2.0, h * 0.04));
  paint::Set(cr, kGold.WithAlpha(0.9));
  cairo_stroke(cr);
}

void DrawSpinner(cairo_t* cr, double w, double h) {
  const double R = std::min(w, h) / 2, cx = w / 2, cy = h / 2;
  cairo_arc(cr, cx, cy, R * 0.95, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.08, 0.04, 0.18, 0.8);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, R * 0.14);
  for (int k = 0; k < 10; ++k) {
    const double a = k * 2 * M_PI / 10;
    // Alpha climbs from 0.15 at k = 0, pointing right, to 0.915 at k = 9, going clockwise. Since
    // the alpha differs, every spoke needs its own stroke.
    cairo_set_source_rgba(cr, 1, 0.82, 0.25, 0.15 + 0.085 * k);
    cairo_move_to(cr, cx + std::cos(a) * R * 0.4, cy + std::sin(a) * R * 0.4);
    cairo_line_to(cr, cx + std::cos(a) * R * 0.68, cy + std::sin(a) * R * 0.68);
    cairo_stroke(cr);
  }
}

// One spark of the fireworks: a soft glow with a bright four-pointed core, white so that a tint
// colours it.
void DrawSpark(cairo_t* cr, double w, double h) {
  const double R = std::min(w, h) / 2, cx = w / 2, cy = h / 2;
  // The glow reaches zero alpha at R, the radius of the circle filled next, so no rim appears.
  paint::Radial(cr, cx, cy, 0, R, {{0, Rgba{1, 1, 1, 0.95}}, {0.35, Rgba{1, 1, 1, 0.55}}, {1, Rgba{1, 1, 1, 0}}});
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, cx, cy - R);
  cairo_line_to(cr, cx + R * 0.12, cy);
  cairo_line_to(cr, cx, cy + R);
  cairo_line_to(cr, cx - R * 0.12, cy);
  cairo_close_path(cr);
  cairo_move_to(cr, cx - R, cy);
  cairo_line_to(cr, cx, cy + R * 0.12);
  cairo_line_to(cr, cx + R, cy);
  cairo_line_to(cr, cx, cy - R * 0.12);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
}

// The auto-roll toggle's plate: a small die in a rounded box.
void DrawAutoRoll(cairo_t* cr, double w, double h) {
  const double u = std::min(w, h);
  paint::RoundedRect(cr, w / 2 - u * 0.42, h / 2 - u * 0.42, u * 0.84, u * 0.84, u * 0.18);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.23, 0.09, 0.44);
  // Offsets are fractions of u from the centre and form the five of a die. The first entry names
  // the pair type and the rest take it from there.
  for (auto [fx, fy] : {std::pair{-0.2, -0.2}, {0.2, 0.2}, {0.0, 0.0}, {0.2, -0.2}, {-0.2, 0.2}}) {
    cairo_arc(cr, w / 2 + fx * u, h / 2 + fy * u, u * 0.07, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// Built on first use and shared by the path list and the registration, so an entry added here
// reaches both. Assigning a path twice would keep the later entry.
const std::map<std::string, Picture>& Pictures() {
  static const std::map<std::string, Picture> pictures = [] {
    std::map<std::string, Picture> p;
    p["Searching/background"] = {DrawPanelBackground, 1080, 1920};
    p["Searching/card"] = {DrawCard, 400, 480};
    p["Searching/window_ring"] = {DrawWindowRing, 240, 240};
    p["Searching/window_well"] = {DrawWindowWell, 240, 240};
    p["Searching/coin"] = {DrawCoin, 60, 60};
    p["Searching/coin_box"] = {DrawCoinBox, 260, 260};
    p["Searching/clock"] = {DrawClock, 90, 90};
    p["Searching/sound_on"] = {[](cairo_t* cr, double w, double h) { DrawSpeaker(cr, w, h, true); }, 110, 110};
    p["Searching/sound_off"] = {[](cairo_t* cr, double w, double h) { DrawSpeaker(cr, w, h, false); }, 110, 110};
    p["GamePlay/ready_button"] = {[](cairo_t* cr, double w, double h) {
                                    DrawPill(cr, w, h, Rgba::Hex("#4CD964"), Rgba::Hex("#138A36"));
                                  }, 560, 120};
    p["GamePlay/cancel_button"] = {[](cairo_t* cr, double w, double h) {
                                     DrawPill(cr, w, h, Rgba::Hex("#FF6B6B"), Rgba::Hex("#B3161B"));
                                   }, 560, 120};
    p["GamePlay/message_strip"] = {DrawStrip, 800, 100};
    p["GamePlay/sync_spinner"] = {DrawSpinner, 160, 160};
    p["GamePlay/firework_spark"] = {DrawSpark, 40, 40};
    p["GamePlay/auto_roll"] = {DrawAutoRoll, 60, 60};
    for (int i = 0; i < kStockAvatarCount; ++i) {
      const std::string path = StockAvatarPath(i);
      // The painter's signature carries no path, so the lambda keeps its own copy; the local
      // string is gone after the iteration.
      p[path] = {[path](cairo_t* cr, double w, double h) { DrawStockAvatarAt(cr, w, h, path); }, 200, 200};
    }
    return p;
  }();
  return pictures;
}

}  // namespace

// The paths come out in the map's sorted order, not in the order of the assignments above. The
// reference stays valid because the vector is static.
const std::vector<std::string>& InGamePicturePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> v;
    for (const auto& [path, picture] : Pictures()) v.push_back(path);
    return v;
  }();
  return paths;
}

void RegisterInGameArt() {
  // The static initialiser runs once, even with concurrent callers, so repeated calls do not
  // register again.
  static const bool done = [] {
    for (const auto& [path, picture] : Pictures()) {
      // The recipe gets its own copy of the painter, and the lambda drops the path argument, which
      // these painters do not take.
      Draw draw = picture.draw;
      Register(path, RecipeInfo{[draw](cairo_t* cr, double w, double h, const std::string&) { draw(cr, w, h); },
                                picture.width, picture.height});
    }
    return true;
  }();
  (void)done;
}

}  // namespace ludo::art::ingame
