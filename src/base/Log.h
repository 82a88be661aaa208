#pragma once
// One logging facade for the whole code base. Debug builds log everything with coloured tags;
// release builds keep only warnings and errors. Never pass secrets here: records mask their
// secret fields before they are formatted.
#include <spdlog/spdlog.h>

#include <optional>
#include <string>
#include <string_view>

namespace ludo::log {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

struct Options {
  std::string file;          // empty: no file sink
  Level level = Level::Info;
  bool console = true;
  // Colours on standard error; unset: when it is a terminal and NO_COLOR is unset. The file
  // never has colours, and neither output shows the colour tags of `Colored`.
  std::optional<bool> console_colors;
};

// Sets up the default logger once per program; later calls replace it.
void Init(const Options& options);
void SetLevel(Level level);
Level ParseLevel(std::string_view name, Level fallback);

// `Extensions.Colored`: wraps text as "<color={0}>{1}</color>" (a colour name or "#RRGGBB"), which
// a terminal shows in the nearest ANSI colour and the log file drops. Release builds return the
// text unchanged.
std::string Colored(std::string_view text, std::string_view color);

template <typename... Args>
void Trace(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::trace(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void Debug(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::debug(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::info(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::warn(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) { spdlog::error(fmt, std::forward<Args>(args)...); }

}  // namespace ludo::log
