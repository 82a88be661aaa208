#include "base/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <vector>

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
  return spdlog::level::info;
}

#ifdef LUDO_RELEASE_BUILD
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

// Release builds keep warnings and errors only, whatever was asked for.
Level Clamp(Level level) {
  if (kReleaseBuild && level < Level::Warn) return Level::Warn;
  return level;
}

}  // namespace

void Init(const Options& options) {
  std::vector<spdlog::sink_ptr> sinks;
  if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!options.file.empty()) {
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(options.file, false));
    } catch (const spdlog::spdlog_ex&) {
      // A read-only data folder must not stop the program; the console still logs.
    }
  }
  auto logger = std::make_shared<spdlog::logger>("ludo", sinks.begin(), sinks.end());
  logger->set_pattern("%H:%M:%S.%e %^%L%$ %v");
  logger->set_level(ToSpd(Clamp(options.level)));
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

void SetLevel(Level level) { spdlog::set_level(ToSpd(Clamp(level))); }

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
  return fmt::format("<color={0}>{1}</color>", color, text);
}

}  // namespace ludo::log
