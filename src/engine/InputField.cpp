/*
 * Filters, stores and draws the text of an entry field. Typed and assigned text both go through
 * Append, which asks Accepts about one code point after another and then cuts the result to the
 * limit. InputRouter gives and takes focus through the private SetFocused; while focus lasts,
 * Update runs the caret's blink, and losing it raises OnEndEdit. A change is stored before its
 * event is raised, so handlers already see the new value.
 */
#include "engine/InputField.h"
#include "engine/TextCatalog.h"

#include <cctype>

#include "base/Unicode.h"
#include "engine/Redraw.h"
#include "engine/Utf8.h"

namespace ludo::engine {
namespace {

constexpr const char* kMaskDot = "\xE2\x80\xA2";  // U+2022 bullet

// `c` is one whole code point, so the size test alone rules out anything beyond ASCII.
bool IsAsciiDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }
bool IsAsciiAlnum(std::string_view c) {
  // The cast matters: isalnum is undefined for a negative char.
  return c.size() == 1 && std::isalnum(static_cast<unsigned char>(c[0])) != 0;
}
// Letters of any script count for names, with their vowel signs and accents and the joiners that
// Indic spellings need; digits, punctuation, symbols and emoji do not.
bool IsNameLetter(std::string_view c) { return unicode::IsLetterOrMark(c) || unicode::IsJoiner(c); }

}  // namespace

InputField::InputField(std::string name) : Image(std::move(name)) {
  SetRaycastTarget(true);
  // Update has to run for the caret to blink.
  UpdateEachFrame();
  style_.align = TextAlign::Left;
  style_.wrap = false;
  style_.color = Color{0.1f, 0.1f, 0.1f, 1};
}

NodePtr InputField::CloneSelf() const {
  auto copy = NodePtr(new InputField(*this));
  auto& field = static_cast<InputField&>(*copy);
  // Two fields must not both believe they have the focus; the router knows of one.
  field.focused_ = false;
  field.LocalizePlaceholder();
  return copy;
}

void InputField::SetPlaceholderKey(std::string key) {
  // Saves the plain placeholder on the first key only, so a later change of key keeps it as the
  // fallback. A plain placeholder therefore has to be set before the key.
  if (placeholder_key_.empty()) layout_placeholder_ = placeholder_;
  placeholder_key_ = std::move(key);
  LocalizePlaceholder();
}

void InputField::LocalizePlaceholder() {
  if (placeholder_key_.empty()) return;
  const TextCatalog* catalog = TextCatalog::Current();
  std::string words = catalog != nullptr ? catalog->TextFor(placeholder_key_) : layout_placeholder_;
  if (words == placeholder_) return;
  placeholder_ = std::move(words);
  MarkRedraw();
}

// Judges one step of typing, not the finished text: a lone "-" passes as an Integer because digits
// may still follow.
bool InputField::Accepts(ContentType type, std::string_view current, std::string_view c) {
  // Malformed UTF-8 never gets in: the text goes into JSON and on to other players.
  if (!unicode::IsOneCodePoint(c) || unicode::IsControl(c)) return false;
  switch (type) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::Integer:
      return IsAsciiDigit(c) || (c == "-" && current.empty());
    case ContentType::Decimal:
      return IsAsciiDigit(c) || (c == "-" && current.empty()) ||
             (c == "." && current.find('.') == std::string_view::npos);
    case ContentType::Pin:
    case ContentType::Phone:
      return IsAsciiDigit(c);
    case ContentType::Alphanumeric:
      return IsAsciiAlnum(c);
    case ContentType::Name:
      if (IsNameLetter(c)) return true;
      // No leading and no doubled space: after "Ana " another space is refused.
      if (c == " ") return !current.empty() && current.back() != ' ';
      return (c == "'" || c == "-" || c == ".") && !current.empty();
    case ContentType::Email: {
      if (IsAsciiAlnum(c)) return true;
      if (c == "@") return current.find('@') == std::string_view::npos;
      static constexpr std::string_view kAllowed = "!#$%&'*+-/=?^_`{|}~.";
      return c.size() == 1 && kAllowed.find(c[0]) != std::string_view::npos;
    }
  }
  return false;
}

// Builds the result in a copy and returns whether the text changed. Each code point is judged
// against what was accepted before it, so "1.2.3" put into an empty Decimal field becomes "1.23":
// the second point is dropped and the 3 still fits.
bool InputField::Append(std::string_view typed) {
  std::string next = text_;
  // Marks stack without limit on one letter, so a limited field also holds at most this many
  // bytes a character on average: the longest real characters, emoji sequences with skin tones,
  // take about 35.
  constexpr size_t kBytesPerCharacter = 48;
  // A limit of 4 gives 4 * 48 = 192 bytes.
  const size_t byte_budget = limit_ > 0 ? limit_ * kBytesPerCharacter : std::string::npos;
  for (std::string_view c : utf8::CodePoints(typed)) {
    if (next.size() + c.size() > byte_budget) break;
    if (Accepts(content_, next, c)) next.append(c);
  }
  // The limit counts characters as a reader sees them: a vowel sign or a skin tone typed after
  // the last letter still joins it, and no cut splits one.
  if (limit_ > 0) next.resize(unicode::FirstCharacters(next, limit_).size());
  if (next == text_) return false;
  text_ = std::move(next);
  return true;
}

// Clears first, so the filter starts from an empty field. `text` must not be a view of text_
// itself, which is why the setters below pass a copy.
void InputField::SetTextWithoutNotify(std::string_view text) {
  text_.clear();
  Append(text);
  MarkRedraw();
}

void InputField::SetText(std::string_view text) {
  std::string before = text_;
  SetTextWithoutNotify(text);
  if (text_ != before) OnValueChanged.Invoke(text_);
}

void InputField::SetContentType(ContentType type) {
  content_ = type;
  // Filters the present text again under the new type, without an event: "12a" turned into an
  // Integer becomes "12".
  SetTextWithoutNotify(std::string(text_));
}

void InputField::SetCharacterLimit(size_t limit) {
  limit_ = limit;
  // A lower limit cuts the present text at once; raising it later brings nothing back.
  SetTextWithoutNotify(std::string(text_));
}

void InputField::SetPlaceholder(std::string text) {
  placeholder_ = std::move(text);
  MarkRedraw();
}

void InputField::SetStyle(TextStyle style) {
  style_ = std::move(style);
  MarkRedraw();
}

void InputField::Type(std::string_view utf8) {
  if (!EffectivelyInteractable()) return;
  if (Append(utf8)) {
    // Restarts the blink, so the caret shows right after a key press.
    caret_phase_ = 0;
    MarkRedraw();
    OnValueChanged.Invoke(text_);
  }
}

void InputField::Backspace() {
  if (text_.empty() || !EffectivelyInteractable()) return;
  text_.resize(unicode::WithoutLastCharacter(text_).size());
  caret_phase_ = 0;
  MarkRedraw();
  OnValueChanged.Invoke(text_);
}

// The router is not told here; its SyncFocus notices and stops text input.
void InputField::Submit() { SetFocused(false); }

void InputField::SetFocused(bool focused) {
  // This test makes OnEndEdit fire once per edit, even if a handler ends the edit again.
  if (focused_ == focused) return;
  focused_ = focused;
  caret_phase_ = 0;
  MarkRedraw();
  if (!focused) {
    // A handler may drop the last reference to the field; this one keeps it alive until Invoke
    // returns.
    auto keep = weak_from_this().lock();
    OnEndEdit.Invoke(text_);
  }
}

void InputField::Disabled() { SetFocused(false); }

std::string InputField::DisplayText() const {
  if (content_ != ContentType::Pin && content_ != ContentType::Password) return text_;
  std::string masked;
  // One dot per visible character, not per byte or code point.
  for (size_t i = 0, n = unicode::CharacterCount(text_); i < n; ++i) masked += kMaskDot;
  return masked;
}

void InputField::Update(double dt) {
  if (!focused_) return;
  // The caret shows in the first half of a one-second cycle, and a redraw is asked for only when
  // it flips: 0.48 plus a step of 0.05 gives 0.53 and hides it.
  bool before = CaretVisible();
  caret_phase_ += dt;
  while (caret_phase_ >= 1) caret_phase_ -= 1;
  if (CaretVisible() != before) MarkRedraw();
}

void InputField::Draw(DrawContext& context, const NodeSpace& space) const {
  Image::Draw(context, space);
  std::string shown = DisplayText();
  TextStyle style = style_;
  // A focused empty field shows just the caret, no placeholder.
  if (shown.empty() && !focused_) {
    shown = placeholder_;
    style.color = placeholder_color_;
  }
  if (CaretVisible()) shown += "|";
  if (shown.empty()) return;
  Rect inner = space.rect;
  inner.min.x += padding_;
  inner.max.x -= padding_;
  DrawText cmd;
  cmd.text = std::move(shown);
  cmd.style = style;
  // The style's size is in the field's own units, so it is scaled to canvas units here.
  cmd.style.size *= space.to_canvas.ScaleFactors().y;
  cmd.quad = QuadOf(space, inner);
  cmd.opacity = space.opacity;
  context.list.commands.emplace_back(std::move(cmd));
}

}  // namespace ludo::engine
