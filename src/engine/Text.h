#pragma once
// A text in a style of the renderer (font role, size, colour, alignment, wrap, outline). With
// auto-size on, the font shrinks between min and max size until the text fits the rectangle,
// measured by the TextMeasurer of the draw context.
//
// A fixed interface text carries a language key: whenever it is shown (made active, loaded or
// copied from a layout, or refreshed with LocalizeTree) it takes the key's value from the
// installed TextCatalog, or the text its layout gave it while there is none. A text that code sets
// with SetText is no longer a fixed text: it drops its key, so no later refresh overwrites it.
// A text that code fills from the language files instead gives SetWords the way to make its words
// (a key and the numbers put into it); it is asked again whenever a key would be.
#include <functional>
#include <string>

#include "engine/Node.h"

namespace ludo::engine {

class Text : public Node {
 public:
  explicit Text(std::string name = "Text", std::string text = "");
  static constexpr const char* kKindName = "Text";
  const char* KindName() const override { return kKindName; }

  const std::string& Value() const { return text_; }
  // Shows `text` from now on, whatever language is chosen later (the key is dropped).
  void SetText(std::string text);
  // The key of a fixed interface text in the language files ("" for texts set by code).
  const std::string& LocalizationKey() const { return localization_key_; }
  // Marks the text as fixed: its current text becomes what it shows without a catalog, and it
  // shows the key's value at once when a catalog is installed. An empty key unmarks it.
  void SetLocalizationKey(std::string key);
  // Shows what `words` returns now and again at every refresh, so a text that code put together
  // from the language files follows a change of language (SetText or a key ends that).
  void SetWords(std::function<std::string()> words);
  // A keyed text or one with words: what a refresh renews.
  bool IsLocalized() const { return !localization_key_.empty() || static_cast<bool>(words_); }
  // Shows the key's current value, or the words' (nothing happens to a text without either).
  void Localize();
  const TextStyle& Style() const { return style_; }
  void SetStyle(TextStyle style);
  void SetColor(Color color);
  void SetFontSize(float size);
  void SetAlign(TextAlign align, TextVAlign valign);

  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool on, float min_size = 20, float max_size = 0);  // max 0: the style's size
  // The font size used for drawing in `box` (the style's size unless auto-size shrinks it).
  float FittedSize(TextMeasurer* measurer, Vec2 box) const;

  void Draw(DrawContext& context, const NodeSpace& space) const override;

 protected:
  Text(const Text&) = default;
  NodePtr CloneSelf() const override;
  void Enabled() override { Localize(); }

 private:
  void Show(std::string text);

  std::string text_;
  std::string localization_key_;
  std::string layout_text_;  // shown by a keyed text while no catalog is installed
  std::function<std::string()> words_;
  TextStyle style_;
  bool auto_size_ = false;
  float min_size_ = 20;
  float max_size_ = 0;
  // Fitting is a search over measurements; remember the last answer.
  mutable std::string fitted_for_;
  mutable Vec2 fitted_box_;
  mutable float fitted_size_ = 0;
};

}  // namespace ludo::engine
