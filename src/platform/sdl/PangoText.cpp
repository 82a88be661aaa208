/*
 * Turns styled text into a Pango layout and reads sizes, pixels or shaping facts from it. The
 * public methods go through Layout, which puts font, weight, wrapping and alignment on a new
 * layout made from one shared context, and they release that layout with g_object_unref when done.
 * Measure lays out at scale 1 while Rasterize lays out at the real pixel scale; the two agree
 * because the context has hinting and position rounding turned off.
 */
#include "platform_sdl/PangoText.h"

#include <cmath>

namespace ludo::platform::sdl {
namespace {

// Font roles of the layouts: titles are heavy, numbers keep their digits in even columns.
void ApplyRole(PangoFontDescription* font, PangoAttrList* attrs, const engine::TextStyle& style) {
  PangoWeight weight = style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
  // The role replaces the weight picked above: a bold title becomes ultrabold, a plain one bold.
  if (style.font_role == "title") weight = style.bold ? PANGO_WEIGHT_ULTRABOLD : PANGO_WEIGHT_BOLD;
  if (style.font_role == "number") {
    weight = style.bold ? PANGO_WEIGHT_ULTRABOLD : PANGO_WEIGHT_SEMIBOLD;
    // The list takes ownership of the attribute, so it is not freed here.
    pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
  }
  pango_font_description_set_weight(font, weight);
}

}  // namespace

PangoText::PangoText() {
  // The default font map belongs to Pango; only the context is owned here, and the destructor
  // releases it.
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  // No hinting: sizes scale linearly, so measuring at reference size matches any pixel size.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  // Rounding would move glyphs to whole pixels, and widths at scale 1 and at scale 1.5 would no
  // longer be in proportion.
  pango_context_set_round_glyph_positions(context_, FALSE);
}

PangoText::~PangoText() { g_object_unref(context_); }

// The caller owns the returned layout. `scale` multiplies both the font size and the wrap width,
// so the text keeps its proportions.
PangoLayout* PangoText::Layout(const std::string& text, const engine::TextStyle& style, float scale,
                               float max_width) {
  PangoLayout* layout = pango_layout_new(context_);
  PangoFontDescription* font = pango_font_description_from_string(kTextFamilies);
  // An absolute size is in pixels times PANGO_SCALE (1024) and does not depend on the screen's
  // DPI: size 20 at scale 1.5 gives 30 * 1024 = 30720. The floor of one unit keeps a zero or
  // negative size away from Pango.
  pango_font_description_set_absolute_size(font, std::max(1.0, static_cast<double>(style.size) * scale * PANGO_SCALE));
  PangoAttrList* attrs = pango_attr_list_new();
  ApplyRole(font, attrs, style);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_attributes(layout, attrs);
  // The layout holds its own reference to the attributes and its own copy of the font, so both can
  // go now.
  pango_attr_list_unref(attrs);
  pango_font_description_free(font);
  // Invalid UTF-8 would make Pango refuse the whole text; it shows as replacement marks instead.
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  pango_layout_set_text(layout, valid, -1);
  g_free(valid);
  // With no width set, lines end only at the text's own line breaks. WORD_CHAR breaks inside a
  // word only when the word does not fit a line by itself.
  if (style.wrap && max_width > 0) {
    pango_layout_set_width(layout, static_cast<int>(max_width * scale * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  PangoAlignment align = style.align == engine::TextAlign::Left    ? PANGO_ALIGN_LEFT
                         : style.align == engine::TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_CENTER;
  pango_layout_set_alignment(layout, align);
  return layout;
}

engine::Vec2 PangoText::Measure(const std::string& text, const engine::TextStyle& style, float max_width) {
  PangoLayout* layout = Layout(text, style, 1, max_width);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  // The outline sticks out on both sides: a width of 2 adds 4 to the width and to the height.
  float outline = style.outline.a > 0 ? 2 * style.outline_width : 0;
  return {static_cast<float>(logical.width) / PANGO_SCALE + outline,
          static_cast<float>(logical.height) / PANGO_SCALE + outline};
}

std::optional<TextBitmap> PangoText::Rasterize(const std::string& text, const engine::TextStyle& style, float scale,
                                               float max_width) {
  PangoLayout* layout = Layout(text, style, scale, max_width);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const bool boxed = style.wrap && max_width > 0;
  // Room around the text on each side: an outline of 2 at scale 1.5 gives ceil(3) + 1 = 4 pixels,
  // no outline gives 1.
  const double pad = style.outline.a > 0 ? std::ceil(style.outline_width * scale) + 1 : 1;
  const double box_w = boxed ? max_width * scale : static_cast<double>(logical.width) / PANGO_SCALE;
  const double box_h = static_cast<double>(logical.height) / PANGO_SCALE;
  const int w = static_cast<int>(std::ceil(box_w + 2 * pad)), h = static_cast<int>(std::ceil(box_h + 2 * pad));
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    g_object_unref(layout);
    return std::nullopt;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // Unwrapped text is shifted so that its logical box starts right at the padding. Wrapped text
  // keeps its x offset, because that offset is the alignment inside the box.
  double x = pad - (boxed ? 0 : static_cast<double>(logical.x) / PANGO_SCALE);
  cairo_move_to(cr, x, pad - static_cast<double>(logical.y) / PANGO_SCALE);
  pango_cairo_update_layout(cr, layout);
  // The outline goes first so that the fill lands on top. A stroke is centred on the glyph edge,
  // hence twice the width: the inner half lies under the fill and the outer half shows.
  if (style.outline.a > 0 && style.outline_width > 0) {
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * style.outline_width * scale);
    cairo_set_source_rgba(cr, style.outline.r, style.outline.g, style.outline.b, style.outline.a);
    cairo_stroke(cr);
    // cairo_stroke clears the path and the current point with it, so the position is set again for
    // the fill.
    cairo_move_to(cr, x, pad - static_cast<double>(logical.y) / PANGO_SCALE);
  }
  cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, style.color.a);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  TextBitmap out;
  out.bitmap.width = w;
  out.bitmap.height = h;
  out.bitmap.stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The pixels are copied out because the surface's memory goes with cairo_surface_destroy below.
  out.bitmap.pixels.assign(data, data + static_cast<size_t>(out.bitmap.stride) * h);
  out.width = static_cast<float>(w);
  out.height = static_cast<float>(h);
  cairo_surface_destroy(surface);
  g_object_unref(layout);
  return out;
}

int PangoText::GlyphClusters(const std::string& text, const engine::TextStyle& style) {
  PangoLayout* layout = Layout(text, style, 1, 0);
  int clusters = 0;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    // The iterator also stops at the end of each line, where the run is null; that is no cluster,
    // so empty text counts 0.
    if (pango_layout_iter_get_run_readonly(it) != nullptr) ++clusters;
  } while (pango_layout_iter_next_cluster(it));
  pango_layout_iter_free(it);
  g_object_unref(layout);
  return clusters;
}

int PangoText::UnknownGlyphs(const std::string& text, const engine::TextStyle& style) {
  PangoLayout* layout = Layout(text, style, 1, 0);
  int unknown = pango_layout_get_unknown_glyphs_count(layout);
  g_object_unref(layout);
  return unknown;
}

std::string PangoText::FamilyAt(const std::string& text, const engine::TextStyle& style, size_t index) {
  PangoLayout* layout = Layout(text, style, 1, 0);
  std::string family;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    // In a do-while, continue still evaluates the condition, so the iterator moves on.
    if (run == nullptr) continue;
    auto start = static_cast<size_t>(run->item->offset);
    if (index >= start && index < start + static_cast<size_t>(run->item->length)) {
      PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
      // The name belongs to the description and is copied before that is freed. An index that no
      // run covers leaves the result empty.
      family = pango_font_description_get_family(d);
      pango_font_description_free(d);
      break;
    }
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  g_object_unref(layout);
  return family;
}

}  // namespace ludo::platform::sdl
