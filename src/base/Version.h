/*
 * Holds the brand name and version number as compile-time strings.
 */
#pragma once
namespace ludo {
inline constexpr const char* kBrandName = "Ludo Vemba";
inline constexpr const char* kVersion = "0.1.0";
}  // namespace ludo
