#pragma once
// Drawing helpers shared by the recipes: shapes, gradients and soft shadows in one house style.
#include <cairo.h>

#include <initializer_list>
#include <string>

namespace ludo::art::paint {

struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
  static Rgba Hex(const char* hex, double alpha = 1);  // "#RRGGBB"
  Rgba Lighter(double amount) const;                   // towards white, 0..1
  Rgba Darker(double amount) const;                    // towards black, 0..1
  Rgba WithAlpha(double alpha) const { return {r, g, b, alpha}; }
};

struct Stop {
  double offset;
  Rgba color;
};

void Set(cairo_t* cr, const Rgba& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Sets a vertical or arbitrary linear gradient as the source.
void Linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
void Radial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);
// A blurred dark shape under a rounded rectangle (stacked translucent outlines).
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, double alpha);
void SoftShadowCircle(cairo_t* cr, double cx, double cy, double r, double spread, double alpha);
// A five-pointed star centred on (cx, cy).
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner);

// Bold display text centred on (cx, cy), fitted to `max_width`, with a gradient fill and an
// outline: the game's title look.
void TitleText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double max_width,
               const Rgba& top, const Rgba& bottom, const Rgba& outline);

// The named colours of buttons, panels and avatars ("green", "orange" ...); `fallback` when unknown.
Rgba NamedColor(const std::string& name, const Rgba& fallback);

// The last part of a resource path: "Common/Button/green" -> "green".
std::string LastPart(const std::string& path);

}  // namespace ludo::art::paint
