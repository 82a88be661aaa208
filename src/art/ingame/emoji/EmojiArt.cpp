// The table's emoji: round glossy faces (and a thumb, hands and a cup) whose frames make a short
// loop: a bounce, a wink, a shake, tears, notes, puffs or steam, phase 0 to 1 over the frames.
#include "art/ingame/emoji/EmojiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::ingame {
namespace {

using paint::Rgba;

// Draws ten looping emoji, one frame at a time. RegisterEmojiArt() registers one wildcard recipe
// per row of kKinds; the recipe reads the frame number from the path, turns it into a phase t from
// 0 up to but not including 1, and calls the row's drawing function. Those functions build their
// picture from shared parts such as Face(), Eyes() and Puff(), with t as their only notion of
// time. They keep no state, so frames can be drawn in any order. A motion loops smoothly when its
// value at t = 1 equals that at t = 0.
const Rgba kInk = Rgba::Hex("#4A2A0A");
const Rgba kFaceTop = Rgba::Hex("#FFE36B");
const Rgba kFaceBottom = Rgba::Hex("#F5A623");

// One full swing per loop: 0 at t = 0, 1 at 0.25, -1 at 0.75 and back to 0 at 1. Callers that
// multiply t by a whole number still end where they began.
double Wave(double t) { return std::sin(t * 2 * M_PI); }

// A face of radius r centred on (cx, cy), tinted from its usual yellow towards `flush`.
void Face(cairo_t* cr, double cx, double cy, double r, const Rgba& top = kFaceTop, const Rgba& bottom = kFaceBottom) {
  paint::SoftShadowCircle(cr, cx, cy + r * 0.06, r, r * 0.08, 0.3);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Radial(cr, cx - r * 0.3, cy - r * 0.4, r * 0.1, r * 1.3, {{0, top.Lighter(0.3)}, {0.6, top}, {1, bottom}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, r * 0.05);
  paint::Set(cr, bottom.Darker(0.25));
  cairo_stroke(cr);
  // A gloss on the upper left.
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.35, cy - r * 0.5);
  cairo_scale(cr, r * 0.38, r * 0.2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The scale is undone before painting, but the path keeps its squashed shape; the other ellipses
  // here are made the same way.
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
}

// Draws both eyes. open scales their height, with 1 for wide open, and spread is the distance of
// each from the middle in face radii.
void Eyes(cairo_t* cr, double cx, double cy, double r, double open = 1, double spread = 0.34) {
  paint::Set(cr, kInk);
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * r * spread, cy - r * 0.18);
    // The floor of 0.08 keeps a closed eye visible as a slit. It also keeps the scale above zero,
    // since a zero scale gives a matrix Cairo cannot invert and puts the context in an error
    // state.
    cairo_scale(cr, r * 0.1, r * 0.16 * std::max(open, 0.08));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
  }
}

void Smile(cairo_t* cr, double cx, double cy, double r, double width, double depth) {
  cairo_move_to(cr, cx - r * width, cy + r * 0.2);
  // The curve's middle lies three quarters of the way to its control points, so a depth of 0.25
  // dips about 0.19 r below the corners. A negative depth bends it upward, which is how DrawCry()
  // gets its frown.
  cairo_curve_to(cr, cx - r * width * 0.5, cy + r * (0.2 + depth), cx + r * width * 0.5, cy + r * (0.2 + depth),
                 cx + r * width, cy + r * 0.2);
  cairo_set_line_width(cr, r * 0.09);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  paint::Set(cr, kInk);
  cairo_stroke(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double s, const Rgba& color) {
  cairo_move_to(cr, cx, cy + s * 0.9);
  cairo_curve_to(cr, cx - s * 1.4, cy, cx - s * 0.8, cy - s * 1.0, cx, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 0.8, cy - s * 1.0, cx + s * 1.4, cy, cx, cy + s * 0.9);
  cairo_close_path(cr);
  paint::Set(cr, color);
  cairo_fill(cr);
}

void Drop(cairo_t* cr, double cx, double cy, double s, const Rgba& color) {
  cairo_move_to(cr, cx, cy - s);
  cairo_curve_to(cr, cx + s * 0.9, cy, cx + s * 0.7, cy + s, cx, cy + s);
  cairo_curve_to(cr, cx - s * 0.7, cy + s, cx - s * 0.9, cy, cx, cy - s);
  paint::Set(cr, color);
  cairo_fill(cr);
}

void Puff(cairo_t* cr, double cx, double cy, double s, double alpha) {
  // The three circles overlap but are filled as one path, so a see-through cloud has no denser
  // patches where they cross.
  for (int k = 0; k < 3; ++k) cairo_arc(cr, cx + (k - 1) * s * 0.7, cy + (k == 1 ? -s * 0.35 : 0), s * 0.6, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.92, 0.92, 0.95, alpha);
  cairo_fill(cr);
}

void Note(cairo_t* cr, double cx, double cy, double s, const Rgba& color) {
  paint::Set(cr, color);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s * 0.5, s * 0.36);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, cx + s * 0.38, cy - s * 1.5, s * 0.14, s * 1.5);
  cairo_fill(cr);
  cairo_move_to(cr, cx + s * 0.52, cy - s * 1.5);
  cairo_curve_to(cr, cx + s * 1.0, cy - s * 1.2, cx + s * 1.1, cy - s * 0.9, cx + s * 0.9, cy - s * 0.6);
  cairo_set_line_width(cr, s * 0.14);
  cairo_stroke(cr);
}

// Like: a thumb up on a blue badge, nodding up and down.
void DrawLike(cairo_t* cr, double w, double h, double t) {
  // Halving t and taking the absolute value makes one upward hop per loop: 0 at t = 0, full height
  // at 0.5, and 0 again at 1.
  const double r = std::min(w, h) * 0.44, cx = w / 2, cy = h / 2 - std::abs(Wave(t / 2)) * r * 0.12;
  Face(cr, cx, cy, r, Rgba::Hex("#5AB8FF"), Rgba::Hex("#1C6FD1"));
  const double s = 1 + 0.08 * Wave(t);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Maps the hand to units in which the face radius is 50, so the coordinates below are plain
  // numbers. The line width of 2.5 is scaled too and comes to about r / 20.
  cairo_scale(cr, s * r / 50, s * r / 50);
  paint::RoundedRect(cr, -26, -4, 16, 34, 4);  // cuff
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_move_to(cr, -8, 30);  // fist with the thumb up
  cairo_line_to(cr, 20, 30);
  cairo_curve_to(cr, 28, 30, 28, 20, 24, 18);
  cairo_curve_to(cr, 30, 16, 30, 6, 22, 4);
  cairo_curve_to(cr, 28, 0, 26, -8, 18, -8);
  cairo_line_to(cr, 4, -8);
  cairo_curve_to(cr, 8, -18, 8, -32, 0, -34);
  cairo_curve_to(cr, -6, -34, -4, -24, -8, -16);
  cairo_line_to(cr, -8, 30);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  paint::Set(cr, Rgba::Hex("#1C6FD1"));
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Kiss: puckered lips, one eye winking, a heart rising from the lips.
void DrawKiss(cairo_t* cr, double w, double h, double t) {
  const double r = std::min(w, h) * 0.42, cx = w / 2, cy = h / 2 + r * 0.05;
  Face(cr, cx, cy, r);
  paint::Set(cr, kInk);
  cairo_save(cr);  // left eye open
  cairo_translate(cr, cx - r * 0.34, cy - r * 0.18);
  cairo_scale(cr, r * 0.1, r * 0.16);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_move_to(cr, cx + r * 0.22, cy - r * 0.2);  // right eye winking
  cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.3, cx + r * 0.42, cy - r * 0.3, cx + r * 0.5, cy - r * 0.2);
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
  const double pucker = 1 + 0.15 * Wave(t);
  Heart(cr, cx + r * 0.05, cy + r * 0.33, r * 0.13 * pucker, Rgba::Hex("#D81B60"));
  const double rise = t;
  // The heart is drawn into a group so that it can be faded as a whole. Its alpha falls from 1
  // towards 0.4 as it climbs by up to 0.95 r, and the next loop starts again at the lips.
  cairo_push_group(cr);
  Heart(cr, cx + r * (0.45 + 0.25 * rise), cy + r * (0.2 - 0.95 * rise), r * (0.14 + 0.1 * rise), Rgba::Hex("#FF3B6B"));
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 1 - rise * 0.6);
}

// Angry: a red face, frowning brows and teeth, shaking, with puffs from its sides.
void DrawAngry(cairo_t* cr, double w, double h, double t) {
  // Doubling t gives two shakes per loop. Everything is placed from cx, so face, brows, teeth and
  // puffs shake together.
  const double r = std::min(w, h) * 0.4, cx = w / 2 + Wave(t * 2) * r * 0.06, cy = h / 2 + r * 0.08;
  Face(cr, cx, cy, r, Rgba::Hex("#FF7B5C"), Rgba::Hex("#C62828"));
  paint::Set(cr, kInk);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * r * 0.58, cy - r * 0.48);
    cairo_line_to(cr, cx + side * r * 0.14, cy - r * 0.3);
    cairo_set_line_width(cr, r * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  Eyes(cr, cx, cy + r * 0.05, r, 0.7);
  paint::RoundedRect(cr, cx - r * 0.36, cy + r * 0.28, r * 0.72, r * 0.22, r * 0.08);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, r * 0.05);
  paint::Set(cr, kInk);
  cairo_stroke(cr);
  // Runs from 0 to 1 twice per loop: t = 0.25 and t = 0.75 both give 0.5. Over each run the puffs
  // grow, move up and outward, and fade from 0.9 towards 0.3.
  const double puff = std::fmod(t * 2, 1.0);
  for (int side : {-1, 1}) Puff(cr, cx + side * r * (1.0 + 0.2 * puff), cy - r * (0.75 + 0.3 * puff), r * (0.12 + 0.08 * puff), 0.9 - 0.6 * puff);
}

// One open hand of size s, fingers up, its thumb on the left (mirrored for the other hand).
void Hand(cairo_t* cr, double s) {
  // Only sets up the path and the line style; the caller strokes it. The round caps make the
  // fingertips.
  auto capsule = [cr](double x0, double y0, double x1, double y1, double width) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  };
  const Rgba rim = kFaceBottom.Darker(0.35);
  // Outline first (wider strokes), then the fill over it.
  for (int pass = 0; pass < 2; ++pass) {
    // Strokes widened by 0.06 s leave a rim of 0.03 s on each side once the second pass lies over
    // them. Finishing the outline of the whole hand before any fill keeps rims from cutting across
    // the joints of palm and fingers.
    const double extra = pass == 0 ? s * 0.06 : 0;
    if (pass == 0) {
      paint::Set(cr, rim);
    } else {
      paint::Linear(cr, 0, -s * 0.7, 0, s * 0.6, {{0, kFaceTop.Lighter(0.25)}, {1, kFaceBottom}});
    }
    for (int f = 0; f < 4; ++f) {
      const double x = (-0.24 + f * 0.16) * s;
      const double top = (f == 1 || f == 2 ? -0.62 : -0.52) * s;
      capsule(x, 0, x, top, s * 0.15 + extra);
      cairo_stroke(cr);
    }
    capsule(-0.28 * s, 0.22 * s, -0.52 * s, -0.05 * s, s * 0.17 + extra);  // the thumb
    cairo_stroke(cr);
    paint::RoundedRect(cr, -0.33 * s - extra / 2, -0.12 * s - extra / 2, 0.66 * s + extra, 0.66 * s + extra, 0.26 * s);
    cairo_fill(cr);
  }
}

// Claping: two open hands meeting and parting, with a burst of lines when they meet.
void DrawClaping(cairo_t* cr, double w, double h, double t) {
  const double u = std::min(w, h), cx = w / 2, cy = h / 2 + u * 0.1;
  // Falls from 1 to 0 and back twice per loop, so the hands meet at t = 0.25 and t = 0.75.
  const double open = 0.5 + 0.5 * std::cos(t * 4 * M_PI);
  const double gap = open * u * 0.07;
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * (u * 0.13 + gap), cy);
    cairo_rotate(cr, side * (0.28 + 0.2 * open));
    // Mirrors the right hand and leaves the left as drawn, so both thumbs point outward. Being the
    // last transform set, it acts on the hand before the tilt does.
    cairo_scale(cr, -side, 1);
    Hand(cr, u * 0.42);
    cairo_restore(cr);
  }
  // True for t from about 0.16 to 0.34, and again half a loop later.
  if (open < 0.3) {
    paint::Set(cr, Rgba::Hex("#FFD23F"));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 5; ++k) {
      const double a = -M_PI / 2 + (k - 2) * 0.45;
      cairo_move_to(cr, cx + std::cos(a) * u * 0.36, cy - u * 0.12 + std::sin(a) * u * 0.3);
      cairo_line_to(cr, cx + std::cos(a) * u * 0.47, cy - u * 0.12 + std::sin(a) * u * 0.4);
      cairo_set_line_width(cr, u * 0.035);
      cairo_stroke(cr);
    }
  }
}

// Cry: a sad face with tears running down both cheeks.
void DrawCry(cairo_t* cr, double w, double h, double t) {
  const double r = std::min(w, h) * 0.42, cx = w / 2, cy = h / 2;
  Face(cr, cx, cy, r);
  paint::Set(cr, kInk);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * r * 0.5, cy - r * 0.2);
    cairo_curve_to(cr, cx + side * r * 0.4, cy - r * 0.1, cx + side * r * 0.25, cy - r * 0.1, cx + side * r * 0.16, cy - r * 0.2);
    cairo_set_line_width(cr, r * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  Smile(cr, cx, cy + r * 0.38, r, 0.3, -0.2);
  for (int side : {-1, 1}) {
    // The right tear runs half a loop ahead, so it is halfway down its cheek when the left one
    // starts.
    const double phase = std::fmod(t + (side > 0 ? 0.5 : 0.0), 1.0);
    Drop(cr, cx + side * r * 0.36, cy - r * 0.02 + phase * r * 0.75, r * 0.1, Rgba::Hex("#4FC3F7", 1 - phase * 0.5));
  }
}

// Music: a face with headphones, eyes closed, notes floating up.
void DrawMusic(cairo_t* cr, double w, double h, double t) {
  const double r = std::min(w, h) * 0.38, cx = w / 2 + Wave(t) * r * 0.05, cy = h / 2 + r * 0.15;
  Face(cr, cx, cy, r);
  paint::Set(cr, kInk);
  for (int side : {-1, 1}) {
    // From pi to 2 pi is the upper half of the circle, since y grows downward, and reads as a
    // closed, happy eye.
    cairo_arc(cr, cx + side * r * 0.34, cy - r * 0.2, r * 0.11, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
  }
  Smile(cr, cx, cy, r, 0.35, 0.25);
  cairo_arc(cr, cx, cy - r * 0.05, r * 1.05, M_PI * 1.05, M_PI * 1.95);  // the band
  cairo_set_line_width(cr, r * 0.12);
  paint::Set(cr, Rgba::Hex("#3A1670"));
  cairo_stroke(cr);
  for (int side : {-1, 1}) {
    // Painted after the band so that the cups cover its ends.
    paint::RoundedRect(cr, cx + side * r * 1.0 - r * 0.14, cy - r * 0.35, r * 0.28, r * 0.5, r * 0.1);
    paint::Set(cr, Rgba::Hex("#7B3FD0"));
    cairo_fill(cr);
  }
  for (int k = 0; k < 2; ++k) {
    const double p = std::fmod(t + k * 0.5, 1.0);
    // Puts the first note 0.6 r to the right and the second 1.4 - 0.9 = 0.5 r to the left, half a
    // loop apart.
    Note(cr, cx + r * (0.6 + 0.3 * k) - k * r * 1.4, cy - r * (1.0 + 0.5 * p), r * 0.2, Rgba::Hex("#7B3FD0", 1 - p * 0.7));
  }
}

// Smile: a broad grin, eyes narrowing, the whole face pulsing.
void DrawSmile(cairo_t* cr, double w, double h, double t) {
  const double r = std::min(w, h) * (0.42 + 0.02 * Wave(t)), cx = w / 2, cy = h / 2;
  Face(cr, cx, cy, r);
  Eyes(cr, cx, cy, r, 0.75 + 0.25 * Wave(t));
  cairo_move_to(cr, cx - r * 0.5, cy + r * 0.15);
  cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.7, cx + r * 0.3, cy + r * 0.7, cx + r * 0.5, cy + r * 0.15);
  cairo_close_path(cr);
  paint::Set(cr, kInk);
  cairo_fill_preserve(cr);
  // The mouth's outline, kept by the fill above, becomes the clip, so the rectangle of teeth is
  // cut to the shape of the mouth. The cheeks lie outside that shape, so the clip has to go before
  // they are drawn.
  cairo_clip(cr);
  cairo_rectangle(cr, cx - r * 0.5, cy + r * 0.1, r, r * 0.14);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_reset_clip(cr);
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * r * 0.58, cy + r * 0.18, r * 0.12, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 0.4, 0.4, 0.35);
    cairo_fill(cr);
  }
}

// Oops: round eyes, a round mouth and a bead of sweat, leaning from side to side.
void DrawOops(cairo_t* cr, double w, double h, double t) {
  const double r = std::min(w, h) * 0.42, cx = w / 2, cy = h / 2;
  cairo_save(cr);
  // Moves the origin to the face's centre, turns, and moves it back, so the face leans about its
  // own middle and the code below can keep using cx and cy.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, Wave(t) * 0.12);
  cairo_translate(cr, -cx, -cy);
  Face(cr, cx, cy, r);
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * r * 0.32, cy - r * 0.18, r * 0.17, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, r * 0.04);
    paint::Set(cr, kInk);
    cairo_stroke(cr);
    cairo_arc(cr, cx + side * r * 0.32, cy - r * 0.16, r * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  const double open = 0.8 + 0.2 * Wave(t * 2);
  cairo_save(cr);
  cairo_translate(cr, cx, cy + r * 0.42);
  cairo_scale(cr, r * 0.16, r * 0.2 * open);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  paint::Set(cr, kInk);
  cairo_fill(cr);
  cairo_restore(cr);
  // Drawn after the outer restore, so the bead falls straight down while the face leans.
  Drop(cr, cx + r * 0.78, cy - r * 0.55 + t * r * 0.3, r * 0.13, Rgba::Hex("#4FC3F7"));
}

// Smoking: a cool face with half-closed eyes and a pipe, smoke curling up.
void DrawSmoking(cairo_t* cr, double w, double h, double t) {
  const double r = std::min(w, h) * 0.38, cx = w / 2 - r * 0.1, cy = h / 2 + r * 0.15;
  Face(cr, cx, cy, r);
  paint::Set(cr, kInk);
  for (int side : {-1, 1}) {
    cairo_rectangle(cr, cx + side * r * 0.34 - r * 0.14, cy - r * 0.24, r * 0.28, r * 0.07);
    cairo_fill(cr);
  }
  Smile(cr, cx - r * 0.05, cy + r * 0.05, r, 0.25, 0.08);
  cairo_move_to(cr, cx + r * 0.1, cy + r * 0.3);  // the pipe's stem and bowl
  cairo_line_to(cr, cx + r * 0.75, cy + r * 0.42);
  cairo_set_line_width(cr, r * 0.09);
  paint::Set(cr, Rgba::Hex("#5D3A1A"));
  cairo_stroke(cr);
  paint::RoundedRect(cr, cx + r * 0.7, cy + r * 0.12, r * 0.26, r * 0.36, r * 0.08);
  cairo_fill(cr);
  cairo_arc(cr, cx + r * 0.83, cy + r * 0.14, r * 0.08, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#FF7043"));
  cairo_fill(cr);
  for (int k = 0; k < 3; ++k) {
    // The puffs are a third of a loop apart: at t = 0 they stand at 0, 1/3 and 2/3 of the climb.
    // Each fades to nothing as p nears 1, which hides its jump back to the bowl.
    const double p = std::fmod(t + k / 3.0, 1.0);
    Puff(cr, cx + r * (0.85 + 0.25 * Wave(p)), cy - r * (0.1 + 1.1 * p), r * (0.1 + 0.12 * p), 0.85 * (1 - p));
  }
}

// Tea: a cup on its saucer with steam rising in waves.
void DrawTea(cairo_t* cr, double w, double h, double t) {
  const double u = std::min(w, h), cx = w / 2, cy = h / 2 + u * 0.12;
  cairo_save(cr);
  cairo_translate(cr, cx, cy + u * 0.22);
  cairo_scale(cr, u * 0.42, u * 0.08);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  paint::Set(cr, Rgba::Hex("#E0E0E0"));
  cairo_fill(cr);
  cairo_move_to(cr, cx - u * 0.3, cy - u * 0.12);
  cairo_line_to(cr, cx + u * 0.3, cy - u * 0.12);
  cairo_curve_to(cr, cx + u * 0.3, cy + u * 0.18, cx + u * 0.18, cy + u * 0.24, cx, cy + u * 0.24);
  cairo_curve_to(cr, cx - u * 0.18, cy + u * 0.24, cx - u * 0.3, cy + u * 0.18, cx - u * 0.3, cy - u * 0.12);
  paint::Linear(cr, 0, cy - u * 0.12, 0, cy + u * 0.24, {{0, Rgba::Hex("#FF8A65")}, {1, Rgba::Hex("#D84315")}});
  cairo_fill(cr);
  cairo_arc(cr, cx + u * 0.32, cy, u * 0.09, -M_PI / 2, M_PI / 2);  // the handle
  cairo_set_line_width(cr, u * 0.045);
  paint::Set(cr, Rgba::Hex("#D84315"));
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy - u * 0.12);
  cairo_scale(cr, u * 0.3, u * 0.05);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  paint::Set(cr, Rgba::Hex("#8D5524"));
  cairo_fill(cr);
  for (int k = -1; k <= 1; ++k) {
    const double x = cx + k * u * 0.12;
    cairo_move_to(cr, x, cy - u * 0.2);
    for (int s = 1; s <= 8; ++s) {
      const double y = cy - u * 0.2 - s * u * 0.035;
      // One loop adds a full 2 pi to the angle, so the waves run on without a jump. Adding k
      // shifts each strand by a radian, so the three do not sway alike.
      cairo_line_to(cr, x + std::sin(s * 0.9 + t * 2 * M_PI + k) * u * 0.035, y);
    }
    cairo_set_line_width(cr, u * 0.025);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_stroke(cr);
  }
}

using FrameDraw = void (*)(cairo_t*, double, double, double);

struct Kind {
  const char* folder;
  FrameDraw draw;
};

// One row is enough to add an emoji with its drawing function: the folder list, the frame paths
// and the registration are read from this table.
const Kind kKinds[] = {
    {"Emoji/like_emoji", DrawLike},   {"Emoji/kiss_emoji", DrawKiss},       {"Emoji/angry_emoji", DrawAngry},
    {"Emoji/claping_emoji", DrawClaping}, {"Emoji/cry_emoji", DrawCry},     {"Emoji/music_emoji", DrawMusic},
    {"Emoji/smile_emoji", DrawSmile}, {"Emoji/oops_emoji", DrawOops},       {"Emoji/smoking_emoji", DrawSmoking},
    {"Emoji/tea_emoji", DrawTea},
};

}  // namespace

const std::vector<std::string>& EmojiFolders() {
  static const std::vector<std::string> folders = [] {
    std::vector<std::string> v;
    for (const Kind& kind : kKinds) v.push_back(kind.folder);
    return v;
  }();
  return folders;
}

// Matches the folder name exactly; an unknown one gives an empty list.
std::vector<std::string> EmojiFramePaths(const std::string& folder) {
  std::vector<std::string> frames;
  for (const Kind& kind : kKinds) {
    if (folder != kind.folder) continue;
    for (int i = 0; i < kEmojiFrames; ++i) frames.push_back(folder + "/" + std::to_string(i));
  }
  return frames;
}

void RegisterEmojiArt() {
  static const bool done = [] {
    for (const Kind& kind : kKinds) {
      FrameDraw draw = kind.draw;
      const std::string folder = kind.folder;
      // The wildcard lets one recipe serve the whole folder. The closure owns a copy of the folder
      // name, whose length tells it where the frame number starts.
      Register(folder + "/*", RecipeInfo{[draw, folder](cairo_t* cr, double w, double h, const std::string& path) {
                                           int frame = 0;
                                           // Skips the folder and the slash: for
                                           // "Emoji/tea_emoji/7" that is 15 + 1 characters, which
                                           // leaves "7". A path with nothing after the slash keeps
                                           // frame 0.
                                           if (path.size() > folder.size() + 1) frame = std::atoi(path.c_str() + folder.size() + 1);
                                           frame = std::clamp(frame, 0, kEmojiFrames - 1);
                                           // Dividing by the frame count, not by one less, keeps t
                                           // below 1, so the last frame does not repeat the first.
                                           // The cast avoids an integer division, which would give
                                           // 0 for each frame.
                                           draw(cr, w, h, static_cast<double>(frame) / kEmojiFrames);
                                         },
                                         120, 120});
    }
    return true;
  }();
  (void)done;
}

}  // namespace ludo::art::ingame
