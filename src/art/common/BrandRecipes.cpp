// The brand: a Ludo-board emblem above the name "Ludo Vemba", and the deep gradient backgrounds.
#include <cmath>

#include "art/Art.h"
#include "art/common/CommonRecipes.h"
#include "art/common/Paint.h"
#include "base/Version.h"

namespace ludo::art::common {
namespace {

using paint::Rgba;

const Rgba kRed = Rgba::Hex("#BC1419"), kGreen = Rgba::Hex("#039543"), kYellow = Rgba::Hex("#F4D000"),
           kBlue = Rgba::Hex("#0F95E4");

// A rounded board tile with the four home colours and a star in the middle, filling a square of
// side `s` at the origin.
void DrawEmblem(cairo_t* cr, double s) {
  const double pad = s * 0.06, side = s - 2 * pad, radius = side * 0.2;
  paint::SoftShadow(cr, pad, pad + s * 0.025, side, side, radius, s * 0.04, 0.55);
  // White frame with a gentle sheen.
  paint::RoundedRect(cr, pad, pad, side, side, radius);
  paint::Linear(cr, 0, pad, 0, pad + side, {{0, Rgba::Hex("#FFFFFF")}, {1, Rgba::Hex("#D9DEEA")}});
  cairo_fill(cr);

  const double inset = side * 0.07, x0 = pad + inset, y0 = pad + inset, inner = side - 2 * inset;
  const double half = inner / 2, gap = inner * 0.035;
  const Rgba colors[4] = {kRed, kGreen, kBlue, kYellow};  // top-left, top-right, bottom-left, bottom-right
  for (int i = 0; i < 4; ++i) {
    double qx = x0 + (i % 2) * (half + gap / 2), qy = y0 + (i / 2) * (half + gap / 2);
    double q = half - gap / 2;
    paint::RoundedRect(cr, qx, qy, q, q, radius * 0.55);
    paint::Linear(cr, qx, qy, qx, qy + q, {{0, colors[i].Lighter(0.25)}, {1, colors[i].Darker(0.15)}});
    cairo_fill(cr);
    // A white home disc holding one pawn dot.
    double cx = qx + q / 2, cy = qy + q / 2;
    cairo_arc(cr, cx, cy, q * 0.3, 0, 2 * M_PI);
    paint::Set(cr, Rgba{1, 1, 1, 0.95});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - q * 0.02, q * 0.15, 0, 2 * M_PI);
    paint::Radial(cr, cx - q * 0.05, cy - q * 0.08, 0, q * 0.18, {{0, colors[i].Lighter(0.5)}, {1, colors[i].Darker(0.1)}});
    cairo_fill(cr);
  }
  // The centre: a golden star on a white disc.
  const double c = pad + side / 2;
  paint::SoftShadowCircle(cr, c, c + s * 0.01, inner * 0.16, s * 0.03, 0.45);
  cairo_arc(cr, c, c, inner * 0.16, 0, 2 * M_PI);
  paint::Set(cr, Rgba::Hex("#FFFFFF"));
  cairo_fill(cr);
  paint::StarPath(cr, c, c + inner * 0.005, inner * 0.12, inner * 0.05);
  paint::Linear(cr, 0, c - inner * 0.12, 0, c + inner * 0.1, {{0, Rgba::Hex("#FFE27A")}, {1, Rgba::Hex("#F29A00")}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.006);
  paint::Set(cr, Rgba::Hex("#B36B00"));
  cairo_stroke(cr);
  // Gloss over the upper half of the tile.
  cairo_save(cr);
  paint::RoundedRect(cr, pad, pad, side, side, radius);
  cairo_clip(cr);
  cairo_move_to(cr, pad, pad);
  cairo_line_to(cr, pad + side, pad);
  cairo_line_to(cr, pad + side, pad + side * 0.32);
  cairo_curve_to(cr, pad + side * 0.6, pad + side * 0.45, pad + side * 0.35, pad + side * 0.42, pad, pad + side * 0.52);
  cairo_close_path(cr);
  paint::Linear(cr, 0, pad, 0, pad + side * 0.5, {{0, Rgba{1, 1, 1, 0.45}}, {1, Rgba{1, 1, 1, 0.0}}});
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawLogo(cairo_t* cr, double w, double h, const std::string&) {
  // Emblem on top, the name in golden letters below; proportions follow the box.
  const double emblem = std::min(w * 0.62, h * 0.62);
  cairo_save(cr);
  cairo_translate(cr, (w - emblem) / 2, 0);
  DrawEmblem(cr, emblem);
  cairo_restore(cr);
  const double text_size = std::min(h * 0.2, w * 0.16);
  paint::TitleText(cr, kBrandName, w / 2, emblem + (h - emblem) / 2, text_size, w * 0.96, Rgba::Hex("#FFF3B0"),
                   Rgba::Hex("#F5A300"), Rgba::Hex("#5A1E00"));
}

// Deep blue to violet with a soft light behind the centre and faint rays: the splash and menus.
void DrawBackground(cairo_t* cr, double w, double h, const std::string& path) {
  Rgba top = Rgba::Hex("#1B2A7A"), bottom = Rgba::Hex("#3A0F5C");
  if (paint::LastPart(path) == "table") {
    top = Rgba::Hex("#0F5C46");
    bottom = Rgba::Hex("#06281F");
  }
  paint::Linear(cr, 0, 0, 0, h, {{0, top}, {1, bottom}});
  cairo_paint(cr);
  const double cx = w / 2, cy = h * 0.38, reach = std::hypot(w, h);
  cairo_save(cr);
  for (int i = 0; i < 24; i += 2) {
    double a0 = i * M_PI / 12, a1 = (i + 1) * M_PI / 12;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, reach, a0, a1);
    cairo_close_path(cr);
  }
  paint::Radial(cr, cx, cy, 0, reach * 0.6, {{0, Rgba{1, 1, 1, 0.07}}, {1, Rgba{1, 1, 1, 0}}});
  cairo_fill(cr);
  cairo_restore(cr);
  // The soft light and the vignette are smooth everywhere, so they are drawn together on a layer
  // of half the pixels each way and scaled up over the rays: two full-size radial gradients were
  // two thirds of the splash frame's background (18 of 27 ms at 559x1024).
  double device_w = w, device_h = h;
  cairo_user_to_device_distance(cr, &device_w, &device_h);
  const int layer_w = std::max(1, static_cast<int>(std::ceil(std::fabs(device_w) / 2)));
  const int layer_h = std::max(1, static_cast<int>(std::ceil(std::fabs(device_h) / 2)));
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer_w, layer_h);
  cairo_t* lc = cairo_create(layer);
  cairo_scale(lc, layer_w / w, layer_h / h);
  paint::Radial(lc, cx, cy, 0, w * 0.75, {{0, Rgba{0.55, 0.7, 1, 0.35}}, {1, Rgba{0.55, 0.7, 1, 0}}});
  cairo_paint(lc);
  // Vignette.
  paint::Radial(lc, cx, h / 2, std::min(w, h) * 0.45, reach * 0.65, {{0, Rgba{0, 0, 0, 0}}, {1, Rgba{0, 0, 0, 0.45}}});
  cairo_paint(lc);
  cairo_destroy(lc);
  cairo_save(cr);
  cairo_scale(cr, w / layer_w, h / layer_h);
  cairo_set_source_surface(cr, layer, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(layer);
}

}  // namespace

void RegisterBrandRecipes() {
  Register("Brand/logo", {DrawLogo, 760, 640});
  Register("Brand/emblem", {[](cairo_t* cr, double w, double h, const std::string&) {
                              double s = std::min(w, h);
                              cairo_translate(cr, (w - s) / 2, (h - s) / 2);
                              DrawEmblem(cr, s);
                            },
                            400, 400});
  Register("Common/Background/*", {DrawBackground, 1080, 1920});
}

}  // namespace ludo::art::common
