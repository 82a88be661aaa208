#include "art/country/CountryArt.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "art/Art.h"
#include "art/common/Paint.h"

namespace ludo::art::country {
namespace {

using paint::Rgba;

// The two regional-indicator letters of a two-letter code, or "" for anything else.
std::string RegionalIndicators(const std::string& code) {
  if (code.size() != 2) return {};
  std::string out;
  for (char c : code) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper < 'A' || upper > 'Z') return {};
    const unsigned cp = 0x1F1E6u + static_cast<unsigned>(upper - 'A');
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The one glyph the font shapes `indicators` into, or 0 when it makes more than one (or none).
PangoGlyph SingleGlyph(PangoLayout* layout) {
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  int glyphs = 0;
  PangoGlyph glyph = 0;
  do {
    if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter)) {
      glyphs += run->glyphs->num_glyphs;
      if (run->glyphs->num_glyphs > 0) glyph = run->glyphs->glyphs[0].glyph;
    }
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return glyphs == 1 && pango_layout_get_unknown_glyphs_count(layout) == 0 ? glyph : 0;
}

PangoLayout* EmojiLayout(cairo_t* cr, const std::string& text, double size) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Noto Color Emoji");
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

// The glyph the font shows for a pair of letters that is no country: two codes that no country
// will ever have shape into the same "unknown flag".
PangoGlyph UnknownFlagGlyph(cairo_t* cr) {
  static const PangoGlyph unknown = [cr] {
    auto glyph_of = [cr](const char* code) {
      PangoLayout* layout = EmojiLayout(cr, RegionalIndicators(code), 32);
      const PangoGlyph glyph = SingleGlyph(layout);
      g_object_unref(layout);
      return glyph;
    };
    const PangoGlyph aa = glyph_of("AA"), zz = glyph_of("ZZ");
    return aa == zz ? aa : PangoGlyph{0};
  }();
  return unknown;
}

// A layout of the flag glyph at `size` pixels, or null when the font has no flag for it (two
// boxed letters or its "unknown flag").
PangoLayout* FlagLayout(cairo_t* cr, const std::string& indicators, double size) {
  PangoLayout* layout = EmojiLayout(cr, indicators, size);
  const PangoGlyph glyph = SingleGlyph(layout);
  if (glyph == 0 || glyph == UnknownFlagGlyph(cr)) {
    g_object_unref(layout);
    return nullptr;
  }
  return layout;
}

// A plain pennant with a globe: the flag of "no country chosen".
void DrawDefaultFlag(cairo_t* cr, double w, double h) {
  const double fw = std::min(w, h * 4.0 / 3.0), fh = fw * 0.75;
  const double x = (w - fw) / 2, y = (h - fh) / 2;
  paint::RoundedRect(cr, x, y, fw, fh, fh * 0.12);
  paint::Linear(cr, 0, y, 0, y + fh, {{0, Rgba::Hex("#8FA3BF")}, {1, Rgba::Hex("#5C6F8C")}});
  cairo_fill(cr);
  const double cx = w / 2, cy = h / 2, r = fh * 0.32;
  cairo_set_line_width(cr, std::max(1.0, fh * 0.06));
  paint::Set(cr, Rgba::Hex("#FFFFFF", 0.9));
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.45, 1);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - r, cy);
  cairo_line_to(cr, cx + r, cy);
  cairo_stroke(cr);
}

void DrawFlag(cairo_t* cr, double w, double h, const std::string& path) {
  const std::string code = path.substr(path.find('/') + 1);
  const std::string indicators = RegionalIndicators(code);
  // The font's flags are about 4:3 including a little margin; size the glyph to the box.
  PangoLayout* layout = indicators.empty() ? nullptr : FlagLayout(cr, indicators, std::min(h, w * 0.75));
  if (layout == nullptr) return DrawDefaultFlag(cr, w, h);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  if (ink.width <= 0 || ink.height <= 0) {
    g_object_unref(layout);
    return DrawDefaultFlag(cr, w, h);
  }
  // Fit the drawn part (not the line box) into the picture, centred, keeping its shape.
  const double scale = std::min(w / ink.width, h / ink.height);
  cairo_save(cr);
  cairo_translate(cr, (w - ink.width * scale) / 2, (h - ink.height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -ink.x, -ink.y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

// The search box: a white rounded field with a magnifier at its left.
void DrawSearchField(cairo_t* cr, double w, double h) {
  paint::RoundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.0, h * 0.03));
  paint::Set(cr, Rgba::Hex("#B9A6E8"));
  cairo_stroke(cr);
  const double r = h * 0.17, cx = h * 0.5, cy = h * 0.46;
  cairo_set_line_width(cr, std::max(1.0, h * 0.06));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  paint::Set(cr, Rgba::Hex("#7A6AA8"));
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, cx + r * 0.72, cy + r * 0.72);
  cairo_line_to(cr, cx + r * 1.6, cy + r * 1.6);
  cairo_stroke(cr);
}

// One row of the list: a light card with a soft edge.
void DrawRow(cairo_t* cr, double w, double h) {
  paint::RoundedRect(cr, 2, 2, w - 4, h - 4, h * 0.18);
  paint::Linear(cr, 0, 0, 0, h, {{0, Rgba::Hex("#FFFFFF", 0.96)}, {1, Rgba::Hex("#EDE7FA", 0.96)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, std::max(1.0, h * 0.02));
  paint::Set(cr, Rgba::Hex("#CBBEF0"));
  cairo_stroke(cr);
}

// Clears the search: a grey disc with a white cross.
void DrawCancelSearch(cairo_t* cr, double w, double h) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 * 0.8;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#9A8FB8"));
  cairo_fill(cr);
  const double d = r * 0.42;
  cairo_set_line_width(cr, r * 0.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_move_to(cr, cx - d, cy - d);
  cairo_line_to(cr, cx + d, cy + d);
  cairo_move_to(cr, cx + d, cy - d);
  cairo_line_to(cr, cx - d, cy + d);
  cairo_stroke(cr);
}

template <void (*Draw)(cairo_t*, double, double)>
void Plain(cairo_t* cr, double w, double h, const std::string&) {
  Draw(cr, w, h);
}

}  // namespace

bool HasFlag(const std::string& short_name) {
  const std::string indicators = RegionalIndicators(short_name);
  if (indicators.empty()) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = FlagLayout(cr, indicators, 32);
  const bool found = layout != nullptr;
  if (layout != nullptr) g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return found;
}

void RegisterCountryArt() {
  static const bool done = [] {
    Register("Flags/*", {DrawFlag, 120, 90});
    Register("Flags/default_country", {Plain<DrawDefaultFlag>, 120, 90});
    Register("Country/SearchField", {Plain<DrawSearchField>, 840, 120});
    Register("Country/Row", {Plain<DrawRow>, 860, 130});
    Register("Country/CancelSearch", {Plain<DrawCancelSearch>, 90, 90});
    return true;
  }();
  (void)done;
}

}  // namespace ludo::art::country
