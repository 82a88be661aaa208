/*
 * Learns which OpenGL renderer SDL gets by asking in a forked child, so a driver that crashes or
 * hangs there does not take the caller with it. The child writes the name to a pipe and exits with
 * 0 only if all of it went out. The parent reads with a time limit, reaps the child and returns
 * nullopt on failure. IsSoftwareGl looks for known software renderers in such a name.
 */
#include "platform_sdl/GlProbe.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace ludo::platform::sdl {
namespace {

// In the child: a hidden window with the accelerated renderer, its GL_RENDERER written to `fd`.
[[noreturn]] void RunProbe(int fd) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(1);
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info;
  // An accelerated renderer need not be OpenGL. Comparing six characters accepts "opengl" as well
  // as "opengles2".
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    _exit(1);
  using GetString = const unsigned char* (*)(unsigned int);
  // glGetString needs a current context, which creating the OpenGL renderer has provided.
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get != nullptr ? get(kGlRenderer) : nullptr;
  if (name == nullptr) _exit(1);
  const size_t length = std::strlen(reinterpret_cast<const char*>(name));
  // _exit skips the exit handlers and stdio buffers copied from the parent by fork.
  _exit(write(fd, name, length) == static_cast<ssize_t>(length) ? 0 : 1);
}

}  // namespace

bool IsSoftwareGl(const std::string& gl_renderer) {
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl_renderer.find(cpu) != std::string::npos) return true;
  }
  return false;
}

std::optional<std::string> ProbeGlRenderer(double timeout_seconds) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    RunProbe(fds[1]);
  }
  // With the parent's write end closed, the child's exit shows up as end of file.
  close(fds[1]);
  std::string name;
  bool ok = true;
  char buffer[256];
  const int timeout_ms = static_cast<int>(timeout_seconds * 1000);
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    // The limit applies to each wait, not to the whole probe: 1.5 seconds gives 1500 ms per poll.
    if (poll(&p, 1, timeout_ms) <= 0) {
      ok = false;  // too slow: stop it rather than hold up the start
      kill(child, SIGKILL);
      break;
    }
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    name.append(buffer, static_cast<size_t>(n));
    if (name.size() > 4096) break;
  }
  close(fds[0]);
  int status = 0;
  // Reaps a killed child too; its status is then not a normal exit.
  waitpid(child, &status, 0);
  if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || name.empty()) return std::nullopt;
  return name;
}

}  // namespace ludo::platform::sdl
