/*
 * Builds the program's default spdlog logger and controls its level. A message goes from the
 * logger to a MarkupSink, which renders the colour tags, and from there to the console or file
 * sink that formats and writes it. Levels set through Init or SetLevel pass through Clamp, so
 * release builds can't be made more talkative at run time.
 */
#include "base/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "base/LogMarkup.h"

namespace ludo::log {
namespace {

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Trace: return spdlog::level::trace;
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    case Level::Off: return spdlog::level::off;
  }
  // Reached only by a value outside the enumeration.
  return spdlog::level::info;
}

#ifdef LUDO_RELEASE_BUILD
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

// Release builds keep warnings and errors only, whatever was asked for.
Level Clamp(Level level) {
  // Relies on Level being declared from most to least talkative. In a release build Debug becomes
  // Warn, while Error and Off stay as they are.
  if (kReleaseBuild && level < Level::Warn) return Level::Warn;
  return level;
}

// Hands each message on with its colour tags rendered for the output behind it.
class MarkupSink final : public spdlog::sinks::sink {
 public:
  MarkupSink(spdlog::sink_ptr out, bool ansi) : out_(std::move(out)), ansi_(ansi) {}
  void log(const spdlog::details::log_msg& msg) override {
    const std::string_view payload(msg.payload.data(), msg.payload.size());
    const std::string text = ansi_ ? AnsiText(payload) : PlainText(payload);
    // The copy keeps time, level and logger name. Its payload only points into text, so text has
    // to live until the inner sink returns.
    spdlog::details::log_msg rendered = msg;
    rendered.payload = spdlog::string_view_t(text.data(), text.size());
    out_->log(rendered);
  }
  void flush() override { out_->flush(); }
  void set_pattern(const std::string& pattern) override { out_->set_pattern(pattern); }
  void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
    // Formatting happens in the inner sink, so the pattern and its colour range must be set there.
    out_->set_formatter(std::move(formatter));
  }

 private:
  spdlog::sink_ptr out_;
  bool ansi_;
};

spdlog::sink_ptr ConsoleSink(std::optional<bool> colors) {
  // An explicit setting wins; otherwise the terminal and the environment decide.
  const bool ansi = colors.value_or(TerminalWantsColor(isatty(STDERR_FILENO) == 1, std::getenv("NO_COLOR"), std::getenv("TERM")));
  // The mode is forced so the sink's level colours always agree with the rendering of the tags.
  auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(ansi ? spdlog::color_mode::always
                                                                            : spdlog::color_mode::never);
  return std::make_shared<MarkupSink>(std::move(console), ansi);
}

}  // namespace

void Init(const Options& options) {
  std::vector<spdlog::sink_ptr> sinks;
  if (options.console) sinks.push_back(ConsoleSink(options.console_colors));
  if (!options.file.empty()) {
    try {
      // The first false opens the file for appending, so earlier logs survive; the second selects
      // plain text.
      sinks.push_back(std::make_shared<MarkupSink>(
          std::make_shared<spdlog::sinks::basic_file_sink_mt>(options.file, false), false));
    } catch (const spdlog::spdlog_ex&) {
      // A read-only data folder must not stop the program; the console still logs.
    }
  }
  auto logger = std::make_shared<spdlog::logger>("ludo", sinks.begin(), sinks.end());
  // Only the level letter stands between the colour markers, as in "14:03:22.118 W text".
  logger->set_pattern("%H:%M:%S.%e %^%L%$ %v");
  logger->set_level(ToSpd(Clamp(options.level)));
  // Warnings and errors are flushed at once, so they aren't left in a buffer if the program dies.
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

void SetLevel(Level level) { spdlog::set_level(ToSpd(Clamp(level))); }

// Matching is exact and lowercase, so "WARN" yields the fallback.
Level ParseLevel(std::string_view name, Level fallback) {
  if (name == "trace") return Level::Trace;
  if (name == "debug") return Level::Debug;
  if (name == "info") return Level::Info;
  if (name == "warn" || name == "warning") return Level::Warn;
  if (name == "error") return Level::Error;
  if (name == "off") return Level::Off;
  return fallback;
}

std::string Colored(std::string_view text, std::string_view color) {
  if (kReleaseBuild) return std::string(text);
  // The arguments are swapped against the parameters: "ok" with "green" gives
  // "<color=green>ok</color>".
  return fmt::format("<color={0}>{1}</color>", color, text);
}

}  // namespace ludo::log
