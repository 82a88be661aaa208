// A busy frame through the SDL renderer at 1080x1920: 200 animated pictures (moving, turning,
// pulsing, fading, some filling) and 50 texts, drawn and presented. Runs on the renderer SDL
// gives (the software one with the offscreen driver; under Xvfb the accelerated one):
//   SDL_VIDEODRIVER=offscreen build/default/bench/bench_render
//   xvfb-run -s "-screen 0 1080x1920x24" build/default/bench/bench_render
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform_sdl/SdlWindow.h"

namespace {

using namespace ludo;

const char* const kPictures[] = {"Default/User/1", "Default/User/2", "Default/User/3", "Default/User/4",
                                 "Common/Button/green", "Common/Button/orange", "network_icon", "Common/circle",
                                 "Brand/emblem", "Common/Panel/dark"};
const char* const kTexts[] = {"Ludo Vemba", "आपकी बारी है!", "Rs. 1,250", "You won! 🎉", "क्षत्रिय", "Waiting for players",
                              "00:15", "Player 4", "हिन्दी", "Roll the dice 🎲"};

engine::DrawList MakeFrame(int frame) {
  engine::DrawList list;
  engine::DrawImage background;
  background.path = "Common/Background/splash";
  background.quad = {{540, 960}, {1080, 1920}};
  list.commands.push_back(background);
  const float t = static_cast<float>(frame) / 60.0f;
  for (int i = 0; i < 200; ++i) {
    engine::DrawImage d;
    d.path = kPictures[i % std::size(kPictures)];
    float phase = static_cast<float>(i) * 0.37f;
    d.quad.center = {540 + 460 * std::sin(t + phase), 960 + 860 * std::cos(t * 0.7f + phase)};
    float pulse = 1 + 0.08f * std::sin(t * 4 + phase);
    d.quad.size = {120 * pulse, 120 * pulse};
    d.quad.rotation_deg = std::fmod(t * 90 + phase * 50, 360.0f);
    d.opacity = 0.6f + 0.4f * std::fabs(std::sin(t + phase));
    if (i % 10 == 0) {
      d.fill = engine::FillMethod::Radial360;
      d.fill_amount = std::fmod(t * 0.5f + phase, 1.0f);
    } else if (i % 10 == 5) {
      d.fill = engine::FillMethod::Horizontal;
      d.fill_amount = std::fmod(t * 0.5f + phase, 1.0f);
    }
    list.commands.push_back(d);
  }
  for (int i = 0; i < 50; ++i) {
    engine::DrawText text;
    text.text = kTexts[i % std::size(kTexts)];
    text.style.size = 40 + static_cast<float>(i % 3) * 8;
    text.style.bold = i % 2 == 0;
    text.style.outline = {0, 0, 0, 0.5f};
    text.style.outline_width = 2;
    float phase = static_cast<float>(i) * 0.9f;
    text.quad = {{540 + 300 * std::sin(t * 0.5f + phase), 100 + static_cast<float>(i) * 36}, {600, 80}};
    list.commands.push_back(text);
  }
  return list;
}

void BM_Frame(benchmark::State& state) {
  platform::sdl::SdlWindowOptions o;
  o.window.width = 1080;
  o.window.height = 1920;
  o.window.hidden = true;
  o.vsync = false;
  o.renderer = state.range(0) == 0 ? platform::sdl::RendererKind::Accelerated : platform::sdl::RendererKind::Software;
  auto window = platform::sdl::SdlWindow::Create(o);
  if (!window) {
    state.SkipWithError(window.error().message.c_str());
    return;
  }
  SDL_Renderer* renderer = SDL_GetRenderer((*window)->Handle());
  state.SetLabel((*window)->RendererName());
  // Warm the caches: the first frames draw every picture and text once. Each is presented like
  // a timed one: SDL queues a frame's drawing until it is presented, and 120 frames left queued
  // would all be drawn inside the first timed frame (the software renderer's figure read 10 s).
  int frame = 0;
  for (; frame < 120; ++frame) {
    (*window)->Render(MakeFrame(frame));
    SDL_RenderPresent(renderer);
  }
  for (auto _ : state) {
    (*window)->Render(MakeFrame(frame++));
    SDL_RenderPresent(renderer);
  }
  state.counters["textures"] = static_cast<double>((*window)->Renderer().Cache().Count());
  state.counters["misses"] = static_cast<double>((*window)->Renderer().Cache().Misses());
}
// 0: the accelerated renderer (skipped when there is none), 1: the software renderer.
BENCHMARK(BM_Frame)->ArgName("software")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The draw list alone, to separate building it from drawing it.
void BM_MakeFrame(benchmark::State& state) {
  int frame = 0;
  for (auto _ : state) benchmark::DoNotOptimize(MakeFrame(frame++));
}
BENCHMARK(BM_MakeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
