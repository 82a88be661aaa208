/*
 * Works out the user's folders from environment variables and can create one for its owner alone.
 * The three folder functions differ only in the names they hand to FromEnv, which reads the
 * environment anew on each call. Asking for a path creates nothing on disk; that is left to
 * EnsurePrivateDir.
 */
#include "base/Paths.h"

#include <cstdlib>
#include <system_error>

namespace ludo::paths {
namespace {

std::filesystem::path FromEnv(const char* override_var, const char* xdg_var, const char* home_suffix,
                              bool append_app = true) {
  // The override is returned as it stands, without the sub-folder. A variable set to nothing
  // counts as unset, here and below.
  if (const char* direct = std::getenv(override_var); direct && *direct) return direct;
  std::filesystem::path base;
  if (const char* xdg = std::getenv(xdg_var); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / home_suffix;
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return append_app ? base / "ludo-vemba" : base;
}

}  // namespace

std::filesystem::path ConfigDir() { return FromEnv("LUDO_CONFIG_DIR", "XDG_CONFIG_HOME", ".config"); }
std::filesystem::path DataDir() { return FromEnv("LUDO_DATA_DIR", "XDG_DATA_HOME", ".local/share"); }
std::filesystem::path CacheDir() { return FromEnv("LUDO_CACHE_DIR", "XDG_CACHE_HOME", ".cache"); }

std::filesystem::path DefaultConfigFile(std::string_view program) {
  return ConfigDir() / (std::string(program) + ".conf");
}

bool EnsurePrivateDir(const std::filesystem::path& dir) {
  std::error_code ec;
  // A folder that already exists keeps its permissions; a plain file of that name gives false.
  if (std::filesystem::exists(dir, ec)) return std::filesystem::is_directory(dir, ec);
  if (!std::filesystem::create_directories(dir, ec)) return false;
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  return true;
}

}  // namespace ludo::paths
