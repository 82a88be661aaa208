#pragma once
// The desktop window: a resizable portrait SDL window showing the 9:16 reference canvas
// letterboxed, input mapped back to reference units, screenshots as PNG files.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "base/Result.h"
#include "platform/Window.h"
#include "platform_sdl/PangoText.h"
#include "platform_sdl/SdlRenderer.h"

namespace ludo::platform::sdl {

// Auto: the accelerated renderer when the GPU draws it, else SDL's own software renderer (a GL
// driver that rasterises on the CPU costs more CPU and memory than drawing in software directly).
// AnyAccelerated: the accelerated renderer whatever draws it, else software (reference pictures
// keep the one renderer they were made with).
enum class RendererKind { Auto, Accelerated, Software, AnyAccelerated };

struct SdlWindowOptions {
  WindowOptions window;
  RendererKind renderer = RendererKind::Auto;
  bool vsync = true;
};

class SdlWindow : public Window {
 public:
  // Initialises SDL video; fails with SDL's reason when no display (or renderer) can be had.
  static Result<std::unique_ptr<SdlWindow>> Create(const SdlWindowOptions& options);
  ~SdlWindow() override;

  bool PollEvents(std::vector<engine::InputEvent>& out) override;
  void WaitForEvents(double seconds) override;
  void Wake() override;
  void RequestClose() override;
  double RefreshRate() const override;
  float PixelsPerUnit() const override { return CanvasViewport().scale; }
  void Present(const engine::DrawList& list) override;
  Result<void> Screenshot(const engine::DrawList& list, const std::string& png_path) override;
  engine::TextMeasurer& Text() override { return measurer_; }
  void StartTextInput() override { SDL_StartTextInput(); }
  void StopTextInput() override { SDL_StopTextInput(); }

  // Draws without presenting (benchmarks), and facts about the output.
  void Render(const engine::DrawList& list);
  bool Accelerated() const { return accelerated_; }
  std::string RendererName() const;
  void OutputSize(int& w, int& h) const;
  Viewport CanvasViewport() const;
  SdlRenderer& Renderer() { return *renderer_; }
  SDL_Window* Handle() { return window_; }

 private:
  SdlWindow() : measurer_(text_) {}
  engine::Vec2 MapPoint(float window_x, float window_y) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_renderer_ = nullptr;
  bool accelerated_ = false;
  Uint32 wake_event_ = 0;
  PangoText text_;
  PangoTextMeasurer measurer_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::optional<engine::DrawList> last_;  // shown again when the window is resized or exposed
  int last_w_ = 0, last_h_ = 0;           // the output size it was drawn at
  bool pointer_down_ = false;
  bool minimized_ = false;  // reported as the app's background
};

}  // namespace ludo::platform::sdl
