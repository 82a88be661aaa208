/*
 * Draws vector pictures with cairo and hands their drawers to the art registry by name. Each
 * drawer works only from the width, height and path passed in, with measures taken as fractions of
 * the size, so a picture keeps its look at another scale. Names ending in a star share one drawer,
 * which reads the variant from the last part of the path. Drawers paint back to front and return
 * without restoring the line width, source or translation they set on the context.
 */
#include "art/lobby/info/InfoArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::lobby::info {
namespace {

using paint::Rgba;

// Three tones of one material, used from highlight to shadow in the gradients, with the dark one
// also serving for rims and outlines.
struct Metal {
  Rgba light, mid, dark;
};

// The place is compared as text, so "1" gives gold but "01" does not. Whatever is not "1", "2" or
// "3", an empty string included, gets the pale last set, which is how slide 4 becomes the plain
// row.
Metal MetalOf(const std::string& place) {
  if (place == "1") return {Rgba::Hex("#FFF3B0"), Rgba::Hex("#F6C032"), Rgba::Hex("#B7770A")};
  if (place == "2") return {Rgba::Hex("#FFFFFF"), Rgba::Hex("#C9D1DE"), Rgba::Hex("#7D8799")};
  if (place == "3") return {Rgba::Hex("#FFD9B3"), Rgba::Hex("#D98A4B"), Rgba::Hex("#8A4A1C")};
  return {Rgba::Hex("#FFFFFF"), Rgba::Hex("#E8EBF7"), Rgba::Hex("#B5BCD8")};
}

// "Leaderboard/rank_<n>": a medal on its ribbon with the place in it.
void DrawMedal(cairo_t* cr, double w, double h, const std::string& path) {
  // "rank_" is 5 characters long, so "rank_2" leaves "2". A last part shorter than that would make
  // substr throw, so a renamed picture needs this number changed with it.
  const std::string place = paint::LastPart(path).substr(5);
  const Metal m = MetalOf(place);
  // The disc sits below the middle to leave room for the ribbon. At 120 by 120 the centre is at y
  // 69.6 with radius 40.8, so it spans 28.8 to 110.4.
  const double s = std::min(w, h), cx = w / 2, cy = h * 0.58, r = s * 0.34;
  // The ribbon.
  cairo_move_to(cr, cx - r * 0.9, 0);
  // The tails end 0.6 r above the centre, well inside the disc, and the disc painted later hides
  // their cut ends. The notch between them stops at 1.1 r, just above the disc, so the gap stays
  // visible.
  cairo_line_to(cr, cx - r * 0.1, cy - r * 0.6);
  cairo_line_to(cr, cx + r * 0.1, cy - r * 0.6);
  cairo_line_to(cr, cx + r * 0.9, 0);
  cairo_line_to(cr, cx + r * 0.35, 0);
  cairo_line_to(cr, cx, cy - r * 1.1);
  cairo_line_to(cr, cx - r * 0.35, 0);
  cairo_close_path(cr);
  paint::Set(cr, Rgba::Hex("#D6334A"));
  cairo_fill(cr);
  // Laid after the ribbon and before the disc, so the shade falls on the ribbon and the metal
  // covers its middle.
  paint::SoftShadowCircle(cr, cx, cy + s * 0.02, r, s * 0.04, 0.3);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Radial(cr, cx - r * 0.3, cy - r * 0.3, r * 0.1, r * 1.2, {{0, m.light}, {0.55, m.mid}, {1, m.dark}});
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.74, 0, 2 * M_PI);
  cairo_set_line_width(cr, s * 0.03);
  paint::Set(cr, m.dark.WithAlpha(0.7));
  cairo_stroke(cr);
  paint::TitleText(cr, place, cx, cy, r * 1.1, r * 1.3, Rgba::Hex("#FFFFFF"), m.light, m.dark.Darker(0.3));
}

// "Leaderboard/Leaderboard_Slide_<n>": a row card tinted by place.
void DrawSlide(cairo_t* cr, double w, double h, const std::string& path) {
  // "Leaderboard_Slide_" is 18 characters long, so "Leaderboard_Slide_3" leaves "3", the bronze
  // set. As with the medal, the offset must follow the name.
  const std::string place = paint::LastPart(path).substr(18);
  const Metal m = MetalOf(place);
  const double pad = h * 0.06, r = h * 0.22;
  paint::SoftShadow(cr, pad, pad * 1.6, w - 2 * pad, h - 2 * pad, r, pad * 0.8, 0.25);
  paint::RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, r);
  paint::Linear(cr, 0, pad, w, h - pad, {{0, m.light}, {0.6, m.mid.Lighter(0.35)}, {1, m.mid}});
  // Keeps the path alive so that the border below follows the same outline; a plain fill would
  // clear it and leave the stroke nothing to draw.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, pad * 0.5);
  paint::Set(cr, m.dark);
  cairo_stroke(cr);
}

// "Leaderboard/my_rank": a glowing frame around the player's own place.
void DrawMyRank(cairo_t* cr, double w, double h, const std::string&) {
  const double pad = h * 0.04, r = h * 0.24;
  // The widest and faintest stroke goes first and the narrower, stronger ones land on top, which
  // builds the glow. At height 150 the widths are 21.6, 14.4 and 7.2 with alpha 0.25, 0.5 and
  // 0.75. Nothing is filled, so the row stays visible inside the frame.
  for (int i = 3; i >= 1; --i) {
    paint::RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, r);
    cairo_set_line_width(cr, pad * i * 1.2);
    paint::Set(cr, Rgba::Hex("#34D17A", 0.25 * (4 - i)));
    cairo_stroke(cr);
  }
}

// "Leaderboard/prize": a cup on a plinth.
void DrawPrize(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h);
  // Moves the origin to a centred square of side s, so everything below is placed in fractions of
  // s even when the picture is not square.
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  const Metal m = MetalOf("1");
  cairo_move_to(cr, s * 0.25, s * 0.12);
  cairo_line_to(cr, s * 0.75, s * 0.12);
  cairo_curve_to(cr, s * 0.75, s * 0.5, s * 0.6, s * 0.6, s * 0.5, s * 0.6);
  cairo_curve_to(cr, s * 0.4, s * 0.6, s * 0.25, s * 0.5, s * 0.25, s * 0.12);
  cairo_close_path(cr);
  paint::Linear(cr, s * 0.25, 0, s * 0.75, 0, {{0, m.light}, {0.5, m.mid}, {1, m.dark}});
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.05);
  paint::Set(cr, m.mid);
  // With y pointing down, angles grow clockwise on screen: this runs from the bottom through the
  // left to the top. The right handle uses the negative arc to pass through the right side
  // instead.
  cairo_arc(cr, s * 0.25, s * 0.28, s * 0.1, M_PI * 0.5, M_PI * 1.5);
  cairo_stroke(cr);
  cairo_arc_negative(cr, s * 0.75, s * 0.28, s * 0.1, M_PI * 0.5, -M_PI * 0.5);
  cairo_stroke(cr);
  // The stem ends at 0.76 s, exactly where the plinth begins, so moving one means moving the
  // other.
  cairo_rectangle(cr, s * 0.45, s * 0.6, s * 0.1, s * 0.16);
  paint::Set(cr, m.dark);
  cairo_fill(cr);
  paint::RoundedRect(cr, s * 0.3, s * 0.76, s * 0.4, s * 0.12, s * 0.03);
  paint::Set(cr, Rgba::Hex("#5A3A8A"));
  cairo_fill(cr);
  paint::StarPath(cr, s * 0.5, s * 0.3, s * 0.1, s * 0.045);
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.9));
  cairo_fill(cr);
}

// A promotional picture: a banded gradient with a star burst, for the screenshots.
void DrawSampleBanner(cairo_t* cr, double w, double h, const std::string& path) {
  // The last part is a number for the carousel and the word "SampleBanner" for the leaderboard.
  // Both the word and an unknown number take the purple colours, but only the word gets the prize
  // sentence; number 1 falls through to "Double Prizes".
  const std::string n = paint::LastPart(path);
  const char* top = n == "2" ? "#1E88E5" : n == "3" ? "#43A047" : "#8E24AA";
  const char* bottom = n == "2" ? "#0D47A1" : n == "3" ? "#1B5E20" : "#4A148C";
  paint::RoundedRect(cr, 0, 0, w, h, h * 0.08);
  paint::Linear(cr, 0, 0, w, h, {{0, Rgba::Hex(top)}, {1, Rgba::Hex(bottom)}});
  cairo_fill(cr);
  for (int i = 0; i < 12; ++i) {
    // Twelve rays start every 30 degrees, about 0.52 radians, and each is 0.2 wide, so the gaps
    // are wider than the rays. Their length is w, enough to reach the left edge from a centre at
    // 0.8 w.
    const double a = i * M_PI / 6;
    cairo_move_to(cr, w * 0.8, h * 0.5);
    cairo_line_to(cr, w * 0.8 + std::cos(a) * w, h * 0.5 + std::sin(a) * w);
    cairo_line_to(cr, w * 0.8 + std::cos(a + 0.2) * w, h * 0.5 + std::sin(a + 0.2) * w);
    cairo_close_path(cr);
  }
  // The twelve wedges are gathered in one path and filled once, so the faint white has the same
  // strength throughout, even where they meet at the centre.
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.08));
  cairo_fill(cr);
  paint::StarPath(cr, w * 0.8, h * 0.5, h * 0.3, h * 0.13);
  paint::Set(cr, Rgba::Hex("#FFD54A"));
  cairo_fill(cr);
  const char* words = n == "2"             ? "Refer & Earn"
                      : n == "3"             ? "Weekend Cup"
                      : n == "SampleBanner" ? "Win Rs. 5000 this month"
                                             : "Double Prizes";
  paint::TitleText(cr, words, w * 0.38, h * 0.5, h * 0.2, w * 0.6, Rgba::Hex("#FFFFFF"), Rgba::Hex("#FFE27A"),
                   Rgba::Hex("#2A0E4A"));
}

// "Info/Ticker": a dark glass strip with bright edges.
void DrawTicker(cairo_t* cr, double w, double h, const std::string&) {
  // A radius of half the height turns the ends into semicircles. The outline lies right on the
  // picture's bounds, so only the inner half of the border falls within them.
  paint::RoundedRect(cr, 0, 0, w, h, h * 0.5);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#1A0B45", 0.85)}, {1, Rgba::Hex("#2E1470", 0.85)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, h * 0.06);
  paint::Set(cr, Rgba::Hex("#FFD54A", 0.8));
  cairo_stroke(cr);
}

// "Info/Dot": a round page marker (tinted by the carousel).
void DrawDot(cairo_t* cr, double w, double h, const std::string&) {
  // The 0.45 factor leaves a small margin for the smoothed edge: at 32 pixels the radius is 14.4,
  // with 1.6 to spare on each side.
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.45, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_fill(cr);
}

// "Info/Loading": a ring of dots, brighter towards the head.
void DrawLoading(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2;
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    cairo_arc(cr, cx + std::cos(a) * s * 0.36, cy + std::sin(a) * s * 0.36, s * 0.07, 0, 2 * M_PI);
    // Alpha climbs from 0.2 at the first dot, on the right, to 0.9 at the eighth, going clockwise.
    // More than nine dots would push it past 1.
    paint::Set(cr, Rgba::Hex("#FFFFFF", 0.2 + 0.1 * i));
    cairo_fill(cr);
  }
}

}  // namespace

// The once flag makes repeated or simultaneous calls register the set a single time; later calls
// return without doing anything. If a registration threw, the flag would stay open and the next
// call would start again from the first entry.
void RegisterInfoArt() {
  static std::once_flag once;
  std::call_once(once, [] {
    Register("Leaderboard/rank_*", {DrawMedal, 120, 120});
    Register("Leaderboard/Leaderboard_Slide_*", {DrawSlide, 900, 150});
    Register("Leaderboard/my_rank", {DrawMyRank, 900, 150});
    Register("Leaderboard/prize", {DrawPrize, 240, 240});
    Register("Leaderboard/SampleBanner", {DrawSampleBanner, 900, 260});
    Register("Info/SampleBanner/*", {DrawSampleBanner, 900, 500});
    Register("Info/Ticker", {DrawTicker, 1000, 64});
    Register("Info/Dot", {DrawDot, 32, 32});
    Register("Info/Loading", {DrawLoading, 96, 96});
  });
}

}  // namespace ludo::art::lobby::info
