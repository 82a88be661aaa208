/*
 * Supplies the colour arithmetic, path builders and scaling the table's pictures share. Star and
 * CenteredTextPath only add to the current path, leaving the caller to fill or stroke it.
 */
#include "art/table/Paint.h"

#include "art/common/Paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace ludo::art::table {

// Splits 0xRRGGBB into channels of 0 to 1; 0xF5B800 gives about 0.96, 0.72 and 0.
Rgb FromHex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Lighter(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Darker(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  paint::RoundedRect(cr, x, y, w, h, r);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double radius = (i % 2 == 0) ? outer : inner;
    // Starts straight up and alternates outer and inner radius; five points make ten corners 36
    // degrees apart.
    double angle = -M_PI / 2 + i * M_PI / points;
    double x = cx + radius * std::cos(angle);
    double y = cy + radius * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread) {
  const int layers = 6;
  // Overlapping layers add up, from 0.05 at the rim to about 0.26 where all six meet.
  for (int i = layers; i >= 1; --i) {
    double grow = spread * i / layers;
    RoundedRect(cr, x - grow, y - grow + spread * 0.4, w + 2 * grow, h + 2 * grow, r + grow);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
    cairo_fill(cr);
  }
}

void CenteredTextPath(cairo_t* cr, const char* text, double cx, double cy, double size, bool bold) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans");
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_HEAVY : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text, -1);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  // Centres the visible ink, not the line box. With cx = 50, ink.x = 3 and width 20, the origin is
  // 37 and the ink spans 40 to 60.
  cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
  pango_cairo_layout_path(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

// Changes the caller's matrix, so save before and restore after. A 300 x 200 target with design
// 100 shifts by (50, 0), then scales by 2.
void FitSquare(cairo_t* cr, double w, double h, double design) {
  double side = std::min(w, h);
  cairo_translate(cr, (w - side) / 2, (h - side) / 2);
  cairo_scale(cr, side / design, side / design);
}

}  // namespace ludo::art::table
