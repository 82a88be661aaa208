#pragma once
// The small text helpers every screen uses: blank tests, name shortening, amounts with K, M and B,
// and coloured log tags. Shortening and colour tags live in base (one implementation for every
// layer); these are the names the screens call.
#include <optional>
#include <string>
#include <string_view>

namespace ludo::engine {
class InputField;
}

namespace ludo::shell {

class Extensions {
 public:
  // True for no text, the empty text or white space only.
  static bool IsNullOrEmpty(const std::optional<std::string>& text);
  static bool IsNullOrEmpty(std::string_view text);
  static bool IsNullOrEmpty(const std::string& text) { return IsNullOrEmpty(std::string_view(text)); }
  static bool IsNullOrEmpty(const char* text) {
    return text == nullptr || IsNullOrEmpty(std::string_view(text));
  }
  static bool IsNullOrEmpty(const engine::InputField* field);

  // No text stays no text; else trimmed and, from `length` characters on, cut to `length`
  // characters and "...".
  static std::optional<std::string> ToShortner(const std::optional<std::string>& text, size_t length);
  static std::string ToShortner(std::string_view text, size_t length);
  static std::string ToShortner(const std::string& text, size_t length) {
    return ToShortner(std::string_view(text), length);
  }
  static std::string ToShortner(const char* text, size_t length) {
    return ToShortner(std::string_view(text), length);
  }

  // An amount with at most two decimals; with `IsConvertToChar` large amounts shortened: from a
  // billion "B", from a million "M", from ten thousand "K", and from a thousand "K" too when
  // `IsCharEnableOnThousand`. Text that is not a number comes back unchanged.
  static std::string ToNumberFormat(std::string_view text, bool IsConvertToChar = false,
                                    bool IsCharEnableOnThousand = false);
  // A float is first rounded to 7 significant digits, as single precision holds no more.
  static std::string ToNumberFormat(float value, bool IsConvertToChar = false,
                                    bool IsCharEnableOnThousand = false);
  static std::string ToNumberFormat(double value, bool IsConvertToChar = false,
                                    bool IsCharEnableOnThousand = false);

  // "<color=COLOR>message</color>" for the log (plain text in shipped builds).
  static std::string Colored(std::string_view message, std::string_view color);
};

}  // namespace ludo::shell
