/*
 * Builds the shapes, gradients, shadows and lettering that the recipes draw with cairo. The shape
 * helpers only add an outline to the current path and the colour helpers only set the source, so a
 * caller combines the two, in either order, and then fills or strokes. The shadow helpers paint at
 * once and leave their own source behind, so a caller sets its colour after them. The title helper
 * also paints at once, but puts the source and transform back.
 */
#include "art/common/Paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace ludo::art::paint {

// Reads the digits as one number and splits off the bytes: "#F7931E" gives red 0xF7 / 255, about
// 0.97. Six digits are needed, as "#FFF" would be read as 000FFF. Text with no hex digits gives
// black.
Rgba Rgba::Hex(const char* hex, double alpha) {
  unsigned long v = std::strtoul(hex[0] == '#' ? hex + 1 : hex, nullptr, 16);
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, alpha};
}

// Moves each channel the share t of its way to 1, so 0.2 with t = 0.5 becomes 0.6. Alpha is kept,
// and t is not clamped.
Rgba Rgba::Lighter(double t) const { return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a}; }
Rgba Rgba::Darker(double t) const { return {r * (1 - t), g * (1 - t), b * (1 - t), a}; }

void Set(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Held to half the shorter side so the corners cannot overlap: 100 by 40 with radius 30 uses 20,
  // a pill.
  double r = std::max(0.0, std::min({radius, w / 2, h / 2}));
  // Keeps the first arc from being joined to an earlier point. The straight sides come from
  // cairo_arc linking each corner to the previous one.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

static void AddStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
  for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
}

void Linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStops(p, stops);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so this releases only ours.
  cairo_pattern_destroy(p);
}

void Radial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  AddStops(p, stops);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, double alpha) {
  const int steps = std::max(4, static_cast<int>(spread));
  // Works from the widest outline inwards, so the layers pile up and darken towards the shape.
  // With spread 8 and alpha 0.4 there are 8 layers, from about 0.009 opacity outermost to 0.071
  // innermost.
  for (int i = steps; i >= 1; --i) {
    double grow = spread * i / steps;
    RoundedRect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha / steps * 1.6 * (1.0 - static_cast<double>(i) / (steps + 1)));
    cairo_fill(cr);
  }
}

void SoftShadowCircle(cairo_t* cr, double cx, double cy, double r, double spread, double alpha) {
  // The fade starts half a spread inside the edge: r = 10 and spread 4 fade from 8 to 14. The
  // inner radius stops at 0 for tiny circles.
  Radial(cr, cx, cy, std::max(0.0, r - spread * 0.5), r + spread,
         {{0, {0, 0, 0, alpha}}, {1, {0, 0, 0, 0}}});
  cairo_arc(cr, cx, cy, r + spread, 0, 2 * M_PI);
  cairo_fill(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    double radius = i % 2 == 0 ? outer : inner;
    // Starts at the top and turns 36 degrees a step, with even steps on the outer radius and odd
    // ones on the inner.
    double angle = -M_PI / 2 + i * M_PI / 5;
    double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void TitleText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double max_width,
               const Rgba& top, const Rgba& bottom, const Rgba& outline) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans, Noto Sans Devanagari");
  pango_font_description_set_weight(font, PANGO_WEIGHT_ULTRABOLD);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.c_str(), -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Only ever shrinks: 500 wide with a limit of 400 gives 0.8, and shorter text keeps its size.
  double scale = logical.width > max_width && logical.width > 0 ? max_width / logical.width : 1.0;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, scale, scale);
  // Centres across by the logical width but down by the ink, so the visible letters sit on cy
  // whatever space the font leaves above them.
  cairo_translate(cr, -logical.width / 2.0, -(ink.y + ink.height / 2.0));
  pango_cairo_layout_path(cr, layout);
  // Outline drawn first and wide, so the fill keeps its full shape on top.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Half of this width falls inside the letters and is covered by the fill, leaving about 0.08 of
  // the size showing, scaled with the text.
  cairo_set_line_width(cr, size * 0.16);
  Set(cr, outline);
  cairo_stroke_preserve(cr);
  Linear(cr, 0, ink.y, 0, ink.y + ink.height, {{0, top}, {0.55, top.Lighter(0.15)}, {1, bottom}});
  cairo_fill(cr);
  cairo_restore(cr);
  pango_font_description_free(font);
  g_object_unref(layout);
}

Rgba NamedColor(const std::string& name, const Rgba& fallback) {
  // Built once, on the first call, and shared by later ones.
  static const std::map<std::string, Rgba> colors = {
      {"green", Rgba::Hex("#2DB84C")},  {"orange", Rgba::Hex("#F7931E")}, {"red", Rgba::Hex("#E0363B")},
      {"blue", Rgba::Hex("#1E8FE8")},   {"yellow", Rgba::Hex("#F4C400")}, {"purple", Rgba::Hex("#8E44D6")},
      {"grey", Rgba::Hex("#8A94A6")},   {"pink", Rgba::Hex("#F0569B")},   {"teal", Rgba::Hex("#17B3A8")},
      {"dark", Rgba::Hex("#1C2452")},   {"light", Rgba::Hex("#F4F1EA")},  {"gold", Rgba::Hex("#F2B233")},
  };
  auto it = colors.find(name);
  return it == colors.end() ? fallback : it->second;
}

// A path without a slash comes back whole, and one ending in a slash gives an empty string.
std::string LastPart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace ludo::art::paint
