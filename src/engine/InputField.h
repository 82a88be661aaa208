#pragma once
// A one-line text entry. The content type filters typed characters; pins and passwords show as
// dots. Typing goes to the focused field (the input router focuses a field when it is tapped and
// tells the platform to start or stop text input).
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Image.h"

namespace ludo::engine {

// Phone: digits only, shown as typed (a mobile number); Pin: digits only, shown as dots.
enum class ContentType : uint8_t { Standard, Integer, Decimal, Alphanumeric, Name, Email, Pin, Password, Phone };

class InputField : public Image {
 public:
  explicit InputField(std::string name = "InputField");
  static constexpr const char* kKindName = "InputField";
  const char* KindName() const override { return kKindName; }

  Event<const std::string&> OnValueChanged;  // after every accepted change
  Event<const std::string&> OnEndEdit;       // focus lost or Enter

  const std::string& Value() const { return text_; }
  // Replaces the text (filtered and cut to the limit); raises OnValueChanged when it changed.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  ContentType Content() const { return content_; }
  void SetContentType(ContentType type);
  // Limit in characters as a reader sees them (grapheme clusters), with a byte budget against
  // accents stacked without end on one letter; 0 is no limit.
  size_t CharacterLimit() const { return limit_; }
  void SetCharacterLimit(size_t limit);
  const std::string& Placeholder() const { return placeholder_; }
  void SetPlaceholder(std::string text);
  // A placeholder from the language files (the layout's `placeholder-key`): like a keyed Text, it
  // shows the current language's words whenever the field is shown or its tree is refreshed.
  const std::string& PlaceholderKey() const { return placeholder_key_; }
  void SetPlaceholderKey(std::string key);
  void LocalizePlaceholder();
  const TextStyle& Style() const { return style_; }
  void SetStyle(TextStyle style);
  Color PlaceholderColor() const { return placeholder_color_; }
  void SetPlaceholderColor(Color color) { placeholder_color_ = color; }
  // Insets of the text inside the field's rectangle (left and right).
  void SetPadding(float padding) { padding_ = padding; }

  bool IsFocused() const { return focused_; }
  // Typed text (UTF-8); characters the content type refuses are dropped.
  void Type(std::string_view utf8);
  void Backspace();  // removes the last character, a whole cluster
  void Submit();  // Enter: ends the edit
  // What is drawn: the text, masked for pins and passwords.
  std::string DisplayText() const;
  // Whether the caret is drawn now (blinks while focused).
  bool CaretVisible() const { return focused_ && caret_phase_ < 0.5; }

  bool IsPressable() const override { return true; }
  void Update(double dt) override;
  void Draw(DrawContext& context, const NodeSpace& space) const override;

  // Is `c` (one code point as UTF-8) allowed at the end of `current`?
  static bool Accepts(ContentType type, std::string_view current, std::string_view c);

 protected:
  InputField(const InputField&) = default;
  NodePtr CloneSelf() const override;
  void Enabled() override { LocalizePlaceholder(); }
  void Disabled() override;

 private:
  friend class InputRouter;
  void SetFocused(bool focused);
  bool Append(std::string_view typed);

  std::string text_;
  std::string placeholder_;
  std::string placeholder_key_;
  std::string layout_placeholder_;  // shown while no text catalog is installed
  ContentType content_ = ContentType::Standard;
  size_t limit_ = 0;
  TextStyle style_;
  Color placeholder_color_{0.5f, 0.5f, 0.5f, 1};
  float padding_ = 20;
  bool focused_ = false;
  double caret_phase_ = 0;
};

}  // namespace ludo::engine
