// Small interface icons.
#include <cmath>

#include "art/Art.h"
#include "art/common/CommonRecipes.h"
#include "art/common/Paint.h"

namespace ludo::art::common {
namespace {

using paint::Rgba;

// "network_icon": signal arcs on a round badge; shown while the connection is poor, so the badge
// is the warning colour and the arcs stay white for contrast at small sizes.
void DrawNetworkIcon(cairo_t* cr, double w, double h, const std::string&) {
  const double s = std::min(w, h), cx = w / 2, cy = h / 2, R = s * 0.44;
  paint::SoftShadowCircle(cr, cx, cy + s * 0.02, R, s * 0.05, 0.45);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  const Rgba badge = Rgba::Hex("#F7931E");
  paint::Linear(cr, 0, cy - R, 0, cy + R, {{0, badge.Lighter(0.3)}, {1, badge.Darker(0.2)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.035);
  paint::Set(cr, Rgba{1, 1, 1, 0.9});
  cairo_stroke(cr);
  const double base_y = cy + R * 0.45;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.075);
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (int i = 1; i <= 3; ++i) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, base_y, R * 0.26 * i, -M_PI * 0.75, -M_PI * 0.25);
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, base_y, s * 0.055, 0, 2 * M_PI);
  cairo_fill(cr);
}

}  // namespace

void RegisterIconRecipes() { Register("network_icon", {DrawNetworkIcon, 96, 96}); }

}  // namespace ludo::art::common
