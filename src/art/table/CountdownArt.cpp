/*
 * Draws one countdown number in three layers, a shifted shadow, a dark outline and a gradient
 * fill, each centred by CenteredTextPath.
 */
#include <string>

#include "art/table/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {

// A big glossy countdown digit with a thick dark outline and a golden gradient.
void DrawCountDigit(cairo_t* cr, double w, double h, int digit) {
  cairo_save(cr);
  FitSquare(cr, w, h, 100);
  const std::string text = std::to_string(digit);
  cairo_save(cr);
  cairo_translate(cr, 0, 4);
  CenteredTextPath(cr, text.c_str(), 50, 50, 88);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_set_line_width(cr, 12);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  // The shadow's fill consumed its path, so the text is laid out again, now without the shift. The
  // outline goes first; the fill then covers its inner half, leaving 5 units outside.
  CenteredTextPath(cr, text.c_str(), 50, 50, 88);
  cairo_set_line_width(cr, 10);
  SetColor(cr, FromHex(0x3A1670));
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 12, 0, 90);
  AddStop(g, 0, FromHex(0xFFF7C2));
  AddStop(g, 0.5, FromHex(0xFFC928));
  AddStop(g, 1, FromHex(0xE07B00));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

}  // namespace ludo::art::table
