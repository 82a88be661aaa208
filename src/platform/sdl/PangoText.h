#pragma once
// Shaped text with Pango (HarfBuzz underneath): Devanagari conjuncts, colour emoji and flags.
// Fonts are named explicitly so every machine falls back the same way.
#include <pango/pangocairo.h>

#include <optional>
#include <string>

#include "art/Art.h"
#include "engine/DrawList.h"

namespace ludo::platform::sdl {

// Colour emoji come through fontconfig's emoji fallback: naming the emoji font in this list makes
// Pango take digits and spaces next to emoji from it (grey, over-wide digits).
inline constexpr const char* kTextFamilies = "Noto Sans, Noto Sans Devanagari";
inline constexpr const char* kEmojiFamily = "Noto Color Emoji";

// A rasterised text block: premultiplied ARGB32 pixels of the laid-out text.
struct TextBitmap {
  art::Bitmap bitmap;
  float width = 0, height = 0;  // pixel size of the layout box the bitmap covers
};

class PangoText {
 public:
  PangoText();
  ~PangoText();
  PangoText(const PangoText&) = delete;
  PangoText& operator=(const PangoText&) = delete;

  // Size in the units of `style.size` (reference units when the style is), wrapped at `max_width`
  // when the style wraps and max_width > 0.
  engine::Vec2 Measure(const std::string& text, const engine::TextStyle& style, float max_width);

  // Draws the text at `scale` pixels per unit; `max_width` in units as for Measure. The block is
  // exactly `max_width` wide when wrapping (alignment happens inside it), else as wide as the text.
  std::optional<TextBitmap> Rasterize(const std::string& text, const engine::TextStyle& style, float scale,
                                      float max_width);

  // Facts about the shaping, for checks: glyph clusters (a conjunct is one) and glyphs that no
  // font could draw.
  int GlyphClusters(const std::string& text, const engine::TextStyle& style);
  int UnknownGlyphs(const std::string& text, const engine::TextStyle& style);
  // The font family that draws the byte at `index` of `text`.
  std::string FamilyAt(const std::string& text, const engine::TextStyle& style, size_t index);

 private:
  PangoLayout* Layout(const std::string& text, const engine::TextStyle& style, float scale, float max_width);
  PangoContext* context_ = nullptr;
};

class PangoTextMeasurer : public engine::TextMeasurer {
 public:
  explicit PangoTextMeasurer(PangoText& text) : text_(text) {}
  engine::Vec2 Measure(const std::string& text, const engine::TextStyle& style, float max_width) override {
    return text_.Measure(text, style, max_width);
  }

 private:
  PangoText& text_;
};

}  // namespace ludo::platform::sdl
