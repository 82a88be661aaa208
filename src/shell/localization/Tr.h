#pragma once
// Fixed texts that code sets (toasts, loader words, dialog messages, countdowns), by language key:
//
//   dialogs->ShowToast(shell::Tr("account.invalid_otp"));
//   label->SetText(shell::Tr("account.resend_in", seconds));      // "Resend {0}s"
//   shell::SetTr(*label, "account.resend_in", seconds);           // follows a change of language
//
// The words come from the current language; a key it lacks falls back to English, so a running
// game never shows "Undefined" for a key that English has. Without a LocalizationManager (tests,
// tools) the English of the shipped language folder answers. Placeholders are fmt's: "{0}", "{1}".
// A key that no language has shows "Undefined", like a layout's. Main thread, like the manager.
#include <fmt/args.h>
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/Text.h"

namespace ludo::shell {

std::string Tr(std::string_view key);

// `pattern` with its placeholders filled; a pattern that does not format (a slip in a language
// file) is shown as it stands rather than thrown.
std::string FormatText(std::string_view pattern,
                       const fmt::dynamic_format_arg_store<fmt::format_context>& args);

template <typename... Args>
std::string Tr(std::string_view key, const Args&... args) {
  fmt::dynamic_format_arg_store<fmt::format_context> store;
  (store.push_back(args), ...);
  return FormatText(Tr(key), store);
}

// Shows Tr(key, args...) on `text`, made again whenever the text is refreshed or shown.
template <typename... Args>
void SetTr(engine::Text& text, std::string key, Args... args) {
  text.SetWords([key = std::move(key), args...] { return Tr(key, args...); });
}

}  // namespace ludo::shell
