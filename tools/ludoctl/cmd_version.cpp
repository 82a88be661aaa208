/*
 * Registers a command that prints the brand name and version, then returns 0.
 */
#include <iostream>

#include "Command.h"
#include "base/Version.h"

namespace {
ludoctl::Registration version{"version", "Print the version", [](CLI::App&) {
  return [] {
    std::cout << ludo::kBrandName << ' ' << ludo::kVersion << '\n';
    return 0;
  };
}};
}  // namespace
