/*
 * Gives a text node its words and the size they are drawn at. The words come from a plain string,
 * a language key or a function, and setting one of these drops the others. Keys and functions are
 * resolved in Localize, and all three paths end in Show, which asks for a redraw if the words
 * differ. When drawing, FittedSize picks the font size and keeps its answer until the words, the
 * box or a size setting changes.
 */
#include "engine/Text.h"

#include <algorithm>

#include "engine/Redraw.h"
#include "engine/TextCatalog.h"

namespace ludo::engine {

Text::Text(std::string name, std::string text) : Node(std::move(name)), text_(std::move(text)) {}

NodePtr Text::CloneSelf() const {
  // A copy is a text being loaded: it shows the words of the language chosen now, not those of
  // the language its model was made in.
  auto copy = std::shared_ptr<Text>(new Text(*this));
  copy->Localize();
  return copy;
}

void Text::SetText(std::string text) {
  words_ = nullptr;
  localization_key_.clear();
  layout_text_.clear();
  Show(std::move(text));
}

void Text::SetWords(std::function<std::string()> words) {
  localization_key_.clear();
  layout_text_.clear();
  words_ = std::move(words);
  Localize();
}

void Text::SetLocalizationKey(std::string key) {
  words_ = nullptr;
  // Taken only while no key is set. A text laid out as "Play" that now shows a translation keeps
  // "Play" as its fallback when it moves to another key.
  if (localization_key_.empty()) layout_text_ = text_;
  localization_key_ = std::move(key);
  if (localization_key_.empty()) {
    layout_text_.clear();
    return;
  }
  Localize();
}

void Text::Localize() {
  if (words_) return Show(words_());
  if (localization_key_.empty()) return;
  const TextCatalog* catalog = TextCatalog::Current();
  Show(catalog != nullptr ? catalog->TextFor(localization_key_) : layout_text_);
}

void Text::Show(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  MarkRedraw();
}

void Text::SetStyle(TextStyle style) {
  style_ = std::move(style);
  fitted_for_.clear();
  fitted_size_ = 0;
  MarkRedraw();
}

void Text::SetColor(Color color) {
  if (style_.color == color) return;
  style_.color = color;
  MarkRedraw();
}

void Text::SetFontSize(float size) {
  style_.size = size;
  // The remembered fit is checked against text and box alone, so a change of size has to discard
  // it here; zero means none.
  fitted_size_ = 0;
  MarkRedraw();
}

void Text::SetAlign(TextAlign align, TextVAlign valign) {
  style_.align = align;
  style_.valign = valign;
  MarkRedraw();
}

void Text::SetAutoSize(bool on, float min_size, float max_size) {
  auto_size_ = on;
  min_size_ = min_size;
  max_size_ = max_size;
  fitted_size_ = 0;
  MarkRedraw();
}

float Text::FittedSize(TextMeasurer* measurer, Vec2 box) const {
  float largest = max_size_ > 0 ? max_size_ : style_.size;
  if (!auto_size_ || !measurer || text_.empty()) return style_.size;
  if (fitted_size_ > 0 && fitted_for_ == text_ && fitted_box_ == box) return fitted_size_;
  // Keeps the range valid when the minimum lies above the maximum. This size is returned without
  // being measured, so a long text can still overflow its box.
  float smallest = std::min(min_size_, largest);
  TextStyle probe = style_;
  auto fits = [&](float size) {
    probe.size = size;
    Vec2 measured = measurer->Measure(text_, probe, style_.wrap ? box.x : 0);
    return measured.x <= box.x + 0.5f && measured.y <= box.y + 0.5f;
  };
  float result = smallest;
  if (fits(largest)) {
    result = largest;
  } else {
    // Whole reference units are fine enough; halve the range until it closes.
    float lo = smallest, hi = largest;
    // With a range of 20 to 40 and 33.5 the largest that fits: 30 fits, 35 does not, 32.5 fits,
    // 33.75 does not, 33.125 fits and is returned. `lo` stays on the fitting side, so the result
    // errs towards small.
    while (hi - lo > 1) {
      float mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    result = lo;
  }
  fitted_for_ = text_;
  fitted_box_ = box;
  fitted_size_ = result;
  return result;
}

void Text::Draw(DrawContext& context, const NodeSpace& space) const {
  if (text_.empty()) return;
  DrawText cmd;
  cmd.text = text_;
  cmd.style = style_;
  // Fitted in the node's own units before scaling, so animating the scale does not repeat the
  // search.
  cmd.style.size = FittedSize(context.measurer, space.rect.Size());
  // The renderer lays out at the final size, so a scaled node scales its font too.
  float scale = space.to_canvas.ScaleFactors().y;
  cmd.style.size *= scale;
  cmd.style.outline_width *= scale;
  cmd.quad = QuadOf(space, space.rect);
  cmd.opacity = space.opacity;
  context.list.commands.emplace_back(std::move(cmd));
}

}  // namespace ludo::engine
