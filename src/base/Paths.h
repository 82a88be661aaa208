#pragma once
// The user's folders (XDG base directories). Every program keeps its files under a
// "ludo-vemba" sub-folder; LUDO_DATA_DIR / LUDO_CONFIG_DIR override them (tests, portable installs).
#include <filesystem>
#include <string_view>

namespace ludo::paths {

std::filesystem::path ConfigDir();  // $XDG_CONFIG_HOME/ludo-vemba or ~/.config/ludo-vemba
std::filesystem::path DataDir();    // $XDG_DATA_HOME/ludo-vemba or ~/.local/share/ludo-vemba
std::filesystem::path CacheDir();   // $XDG_CACHE_HOME/ludo-vemba or ~/.cache/ludo-vemba

// Default config file of a program: ConfigDir()/<program>.conf
std::filesystem::path DefaultConfigFile(std::string_view program);

// Creates the folder (and parents) with mode 0700 when missing; returns false on failure.
bool EnsurePrivateDir(const std::filesystem::path& dir);

}  // namespace ludo::paths
