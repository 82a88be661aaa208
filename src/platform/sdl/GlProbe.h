#pragma once
// Which GL implementation this display would give, asked in a short-lived child process so that
// a driver that turns out to rasterise on the CPU (its libraries, compiler and thread pool) never
// loads into the game itself.
#include <optional>
#include <string>

namespace ludo::platform::sdl {

// Whether a GL renderer string names a driver that rasterises on the CPU.
bool IsSoftwareGl(const std::string& gl_renderer);

// The GL renderer string of the accelerated SDL renderer on this display; nullopt when the
// probe cannot tell (no GL renderer, the child failed or took longer than `timeout_seconds`).
// Call before SDL's video is started in this process.
std::optional<std::string> ProbeGlRenderer(double timeout_seconds = 5);

}  // namespace ludo::platform::sdl
