#pragma once
// Small Cairo helpers shared by the table's picture recipes.
#include <cairo.h>

#include <cstdint>

namespace ludo::art::table {

struct Rgb {
  double r = 1, g = 1, b = 1;
};

Rgb FromHex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb Lighter(Rgb c, double t);     // towards white
Rgb Darker(Rgb c, double t);      // towards black

void SetColor(cairo_t* cr, Rgb c, double alpha = 1);
void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
// A soft shadow under a rounded rectangle (a few widening translucent strokes).
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread);
// The outline of text in `family` at `size`, centred on (cx, cy); fill or stroke afterwards.
void CenteredTextPath(cairo_t* cr, const char* text, double cx, double cy, double size, bool bold = true);

// Maps a square design of `design` units onto the w x h target, centred and uniformly scaled.
void FitSquare(cairo_t* cr, double w, double h, double design);

}  // namespace ludo::art::table
