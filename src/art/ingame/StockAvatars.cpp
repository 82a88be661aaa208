// The matchmaking reels' stock avatars: eleven friendly animal faces, each with its own colours
// and ears, so a spinning reel reads as many different people passing by.
#include <cmath>
#include <cstdlib>

#include "art/common/Paint.h"
#include "art/ingame/InGameArtParts.h"

namespace ludo::art::ingame {
namespace {

using paint::Rgba;

// Draws one of eleven round animal portraits, chosen by the number that ends a picture path.
// DrawStockAvatarAt() reads that number and hands it to DrawStockAvatar(), which picks a row of
// kFaces and paints from back to front: background, mane, ears, head, face, eyes, then beak or
// nose, and last a white ring. The animals differ by the data in their rows and share one drawing
// routine. Sizes are fractions of the picture's half-size, and nothing is kept between calls.
enum class Ears { Round, Pointy, Long, Floppy, Side, None, Mane };

struct Face {
  const char* background;
  const char* fur;
  const char* muzzle;
  // Also colours the lion's mane and the whole of a floppy ear. It is parsed even for Ears::None,
  // where nothing is painted with it.
  const char* ear_inner;
  Ears ears;
  bool eye_patches;  // dark rings around the eyes
  // Also swaps the small muzzle for a wide face patch, turns eye patches cream, and leaves out the
  // nose, smile and cheeks.
  bool beak;         // a beak instead of a nose
};

// The row number is the number in the picture path, so moving a row changes which animal a path
// shows. The array is sized by kStockAvatarCount: raising the count without adding a row leaves an
// entry of null colour strings.
constexpr Face kFaces[kStockAvatarCount] = {
    {"#FF8A5C", "#F29B38", "#FFE3C2", "#FFC1A1", Ears::Pointy, false, false},  // fox
    {"#5BC0EB", "#8A5A3C", "#E9C9A6", "#C98E6B", Ears::Round, false, false},   // bear
    {"#9BE564", "#FFFFFF", "#F4F4F4", "#F7A8C4", Ears::Long, false, false},    // rabbit
    {"#B388EB", "#F5F5F5", "#FFFFFF", "#2B2B2B", Ears::Round, true, false},    // panda
    {"#FFD23F", "#F4A259", "#FBE3C4", "#E07A5F", Ears::Mane, false, false},    // lion
    {"#3FA7D6", "#7A7A85", "#D9D9E0", "#F1A7B5", Ears::Pointy, false, false},  // cat
    {"#F25F5C", "#C68B59", "#F2D7B6", "#8C5B3B", Ears::Floppy, false, false},  // dog
    {"#59CD90", "#6BBF59", "#C9F2A2", "#6BBF59", Ears::None, false, false},    // frog
    {"#EE6C4D", "#6B4226", "#F1D3B3", "#F1D3B3", Ears::Side, false, false},    // monkey
    {"#7D70BA", "#2E3440", "#FFFFFF", "#2E3440", Ears::None, false, true},     // penguin
    {"#F7B801", "#A47148", "#E7C8A0", "#F4D35E", Ears::Pointy, true, true},    // owl
};

// Paints one ear; side is -1 for left and 1 for right, which mirrors the shape about cx. It has to
// run before the head is painted, because the head hides the inner part of the ear.
void Ear(cairo_t* cr, const Face& f, double cx, double cy, double r, double side) {
  const Rgba fur = Rgba::Hex(f.fur), inner = Rgba::Hex(f.ear_inner);
  switch (f.ears) {
    case Ears::Round:
      cairo_arc(cr, cx + side * r * 0.72, cy - r * 0.72, r * 0.32, 0, 2 * M_PI);
      paint::Set(cr, fur);
      cairo_fill(cr);
      cairo_arc(cr, cx + side * r * 0.72, cy - r * 0.72, r * 0.17, 0, 2 * M_PI);
      paint::Set(cr, inner);
      cairo_fill(cr);
      break;
    case Ears::Pointy:
      for (int layer = 0; layer < 2; ++layer) {
        const double k = layer == 0 ? 1.0 : 0.55;
        cairo_move_to(cr, cx + side * r * (0.85 - 0.1 * layer), cy - r * 0.35);
        cairo_line_to(cr, cx + side * r * 0.78, cy - r * (0.35 + 0.85 * k));
        cairo_line_to(cr, cx + side * r * (0.25 + 0.15 * layer), cy - r * 0.72);
        cairo_close_path(cr);
        paint::Set(cr, layer == 0 ? fur : inner);
        cairo_fill(cr);
      }
      break;
    case Ears::Long:
      for (int layer = 0; layer < 2; ++layer) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * r * 0.38, cy - r * 1.05);
        cairo_rotate(cr, side * 0.18);
        cairo_scale(cr, r * (layer == 0 ? 0.24 : 0.12), r * (layer == 0 ? 0.62 : 0.48));
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path survives cairo_restore() but the source colour does not, so the ellipse is
        // shaped under the scale and coloured after it.
        cairo_restore(cr);
        paint::Set(cr, layer == 0 ? fur : inner);
        cairo_fill(cr);
      }
      break;
    case Ears::Floppy:
      cairo_save(cr);
      cairo_translate(cr, cx + side * r * 0.92, cy - r * 0.05);
      cairo_rotate(cr, -side * 0.35);
      cairo_scale(cr, r * 0.26, r * 0.6);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      paint::Set(cr, Rgba::Hex(f.ear_inner));
      cairo_fill(cr);
      break;
    case Ears::Side:  // big round ears beside the eyes
      cairo_arc(cr, cx + side * r * 0.98, cy - r * 0.05, r * 0.3, 0, 2 * M_PI);
      paint::Set(cr, fur);
      cairo_fill(cr);
      cairo_arc(cr, cx + side * r * 0.98, cy - r * 0.05, r * 0.18, 0, 2 * M_PI);
      paint::Set(cr, inner);
      cairo_fill(cr);
      break;
    case Ears::Mane:
    case Ears::None:
      break;
  }
}

void DrawStockAvatar(cairo_t* cr, double w, double h, int index) {
  // Numbers past the table wrap round: 12 % 11 gives 1, the bear.
  const Face& f = kFaces[static_cast<size_t>(index) % kStockAvatarCount];
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s / 2;
  cairo_save(cr);
  cairo_arc(cr, cx, cy, R * 0.98, 0, 2 * M_PI);
  // Needed because cairo_paint() below fills everything the clip lets through; without it the
  // background would cover the corners of the box.
  cairo_clip(cr);
  const Rgba bg = Rgba::Hex(f.background);
  paint::Radial(cr, cx, cy - R * 0.3, 0, R * 1.25, {{0, bg.Lighter(0.35)}, {1, bg.Darker(0.25)}});
  cairo_paint(cr);

  // The head sits a little below the middle. The rabbit's ears, the tallest, then reach about 1.67
  // * 0.56 - 0.12 = 0.82 of R above the centre, inside the 0.98 clip.
  const double r = R * 0.56, hx = cx, hy = cy + R * 0.12;
  const Rgba fur = Rgba::Hex(f.fur);
  if (f.ears == Ears::Mane) {
    for (int k = 0; k < 14; ++k) {
      const double a = k * 2 * M_PI / 14;
      cairo_arc(cr, hx + std::cos(a) * r * 1.02, hy + std::sin(a) * r * 1.02, r * 0.34, 0, 2 * M_PI);
      paint::Set(cr, Rgba::Hex(f.ear_inner));
      cairo_fill(cr);
    }
  }
  for (double side : {-1.0, 1.0}) Ear(cr, f, hx, hy, r, side);
  // Head.
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  cairo_scale(cr, 1.0, f.ears == Ears::None ? 0.86 : 0.95);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
  paint::Radial(cr, hx - r * 0.3, hy - r * 0.4, 0, r * 1.4, {{0, fur.Lighter(0.25)}, {1, fur.Darker(0.12)}});
  cairo_fill(cr);
  if (f.ears == Ears::Side) {
    // The monkey's light face: two circles round the eyes over the muzzle.
    for (double side : {-1.0, 1.0}) {
      cairo_arc(cr, hx + side * r * 0.33, hy - r * 0.1, r * 0.38, 0, 2 * M_PI);
      paint::Set(cr, Rgba::Hex(f.muzzle));
      cairo_fill(cr);
    }
  }
  // Muzzle (or the face patch of the penguin and the owl).
  const Rgba muzzle = Rgba::Hex(f.muzzle);
  cairo_save(cr);
  if (f.beak) {
    cairo_translate(cr, hx, hy + r * 0.05);
    cairo_scale(cr, r * 0.78, r * 0.66);
  } else {
    cairo_translate(cr, hx, hy + r * 0.38);
    cairo_scale(cr, r * 0.52, r * 0.36);
  }
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  paint::Set(cr, muzzle);
  cairo_fill(cr);
  // Eyes, with patches for the panda and the owl.
  const double ey = hy - r * 0.12, ex = r * 0.36;
  for (double side : {-1.0, 1.0}) {
    if (f.eye_patches) {
      cairo_arc(cr, hx + side * ex, ey, r * 0.24, 0, 2 * M_PI);
      paint::Set(cr, f.beak ? Rgba::Hex("#FFF3D6") : Rgba::Hex("#2B2B2B"));
      cairo_fill(cr);
    }
    cairo_arc(cr, hx + side * ex, ey, r * 0.12, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.1, 0.07, 0.06);
    cairo_fill(cr);
    // The glint's shift is not multiplied by side, so both eyes catch the light from the same
    // upper right.
    cairo_arc(cr, hx + side * ex + r * 0.04, ey - r * 0.04, r * 0.04, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
  }
  if (f.beak) {
    cairo_move_to(cr, hx - r * 0.14, hy + r * 0.12);
    cairo_line_to(cr, hx + r * 0.14, hy + r * 0.12);
    cairo_line_to(cr, hx, hy + r * 0.34);
    cairo_close_path(cr);
    paint::Set(cr, Rgba::Hex("#F7931E"));
    cairo_fill(cr);
  } else {
    // Nose and smile.
    cairo_save(cr);
    cairo_translate(cr, hx, hy + r * 0.24);
    cairo_scale(cr, r * 0.13, r * 0.09);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.2, 0.12, 0.1);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.06);
    // Two arcs that meet under the nose; y grows downward in Cairo, so angles between 0 and pi
    // bend down. Each is stroked by itself, or Cairo would join them with a straight line.
    cairo_arc(cr, hx - r * 0.12, hy + r * 0.36, r * 0.12, M_PI * 0.1, M_PI * 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, hx + r * 0.12, hy + r * 0.36, r * 0.12, M_PI * 0.1, M_PI * 0.9);
    cairo_stroke(cr);
    // Cheeks.
    cairo_set_source_rgba(cr, 0.95, 0.4, 0.45, 0.35);
    for (double side : {-1.0, 1.0}) {
      cairo_arc(cr, hx + side * r * 0.6, hy + r * 0.2, r * 0.13, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  // Drops the round clip. The ring runs from 0.92 R to 0.98 R, so its outer edge meets the edge of
  // the clipped background.
  cairo_restore(cr);
  cairo_arc(cr, cx, cy, R * 0.95, 0, 2 * M_PI);
  cairo_set_line_width(cr, R * 0.06);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_stroke(cr);
}

}  // namespace

std::string StockAvatarPath(int index) { return "Default/User/default_Images/" + std::to_string(index); }

// atoi() gives 0 for text without a leading number, so such a path shows the fox. std::abs() keeps
// a minus sign from reaching the unsigned cast in DrawStockAvatar().
void DrawStockAvatarAt(cairo_t* cr, double w, double h, const std::string& path) {
  DrawStockAvatar(cr, w, h, std::abs(std::atoi(paint::LastPart(path).c_str())));
}

}  // namespace ludo::art::ingame
