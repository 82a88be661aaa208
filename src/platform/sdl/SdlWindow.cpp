/*
 * Opens a desktop window through SDL, turns its events into engine input and shows draw lists
 * through a GPU or a software renderer. Create settles the renderer once, and accelerated_ then
 * decides whether Present must redraw everything or may redraw only what differs from last_.
 * PollEvents shares last_ and the size kept beside it, because it repaints the last picture after
 * a resize or an exposure. Pointer positions go through OutputSize and FitCanvas, the same fit
 * that CanvasViewport reports.
 */
#include "platform_sdl/SdlWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "engine/VisibleChange.h"
#include "platform_sdl/GlProbe.h"
#include "platform_sdl/PngFile.h"

namespace ludo::platform::sdl {
Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const SdlWindowOptions& options) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  // Without this, SDL on X11 asks the compositor to step aside for the window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The software renderer writes straight into the window's shared-memory image, not through a
  // GL texture (which would bring a GL driver back just to show the pixels).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A GL driver that rasterises on the CPU spreads every frame over a pool of threads and holds a
  // compiler in memory; SDL's software renderer draws the same picture for far less of both.
  RendererKind kind = options.renderer;
  // Only Auto is probed. Accelerated and AnyAccelerated go on to the accelerated renderer even
  // where GL draws on the CPU.
  if (kind == RendererKind::Auto) {
    if (auto gl = ProbeGlRenderer(); gl && IsSoftwareGl(*gl)) {
      ludo::log::Info("GL draws on the CPU here ({}): drawing in software", *gl);
      kind = RendererKind::Software;
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("cannot start the display: ") + SDL_GetError());
  // From here on an early return destroys w, whose destructor undoes what was made so far and
  // balances SDL_InitSubSystem. The failure text is built before that, while SDL still holds the
  // reason.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.window.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                 (options.window.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w->window_ = SDL_CreateWindow(options.window.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.window.width, options.window.height, flags);
  if (w->window_ == nullptr) return Fail(std::string("cannot open the window: ") + SDL_GetError());
  // 90 by 160 keeps the 9:16 shape of the canvas at the smallest size.
  SDL_SetWindowMinimumSize(w->window_, 90, 160);

  if (kind != RendererKind::Software) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w->sdl_renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
    if (w->sdl_renderer_ == nullptr) {
      // This tests the caller's choice: Accelerated is a demand and fails here, while Auto and
      // AnyAccelerated leave sdl_renderer_ null and fall through to the software renderer below.
      if (options.renderer == RendererKind::Accelerated)
        return Fail(std::string("no accelerated renderer: ") + SDL_GetError());
      ludo::log::Info("no accelerated renderer ({}), drawing in software", SDL_GetError());
    }
  }
  if (w->sdl_renderer_ == nullptr) {
    w->sdl_renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (w->sdl_renderer_ == nullptr) return Fail(std::string("cannot create a renderer: ") + SDL_GetError());
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(w->sdl_renderer_, &info);
  // Taken from the renderer SDL really made, not from the one asked for, since Present relies on
  // it to know whether old pixels survive.
  w->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  w->wake_event_ = SDL_RegisterEvents(1);
  w->renderer_ = std::make_unique<SdlRenderer>(w->sdl_renderer_, w->text_);
  // Exact sizes are on only for a software renderer in a visible window; hidden windows and GPU
  // renderers go without.
  w->renderer_->SetExactSizes(!w->accelerated_ && !options.window.hidden);
  ludo::log::Debug("renderer '{}' ({})", info.name, w->accelerated_ ? "accelerated" : "software");
  return w;
}

SdlWindow::~SdlWindow() {
  renderer_.reset();  // its textures belong to the SDL renderer
  // The order is the reverse of creation: the SDL renderer draws into the window, so it goes
  // first. Both may be null when Create gave up halfway.
  if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info;
  SDL_GetRendererInfo(sdl_renderer_, &info);
  return info.name;
}

void SdlWindow::OutputSize(int& w, int& h) const {
  // The fallback is in window points, which equal pixels only on screens of normal density.
  if (SDL_GetRendererOutputSize(sdl_renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
}

Viewport SdlWindow::CanvasViewport() const {
  int w = 0, h = 0;
  OutputSize(w, h);
  return FitCanvas(w, h);
}

engine::Vec2 SdlWindow::MapPoint(float window_x, float window_y) const {
  // Window points to output pixels (they differ on high-density screens), then to the canvas.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  OutputSize(ow, oh);
  // A 450 by 800 window with a 900 by 1600 output gives sx = sy = 2, so the window point (100, 50)
  // becomes the pixel (200, 100) before ToReference. A zero window size falls back to a scale of 1
  // instead of dividing by zero.
  float sx = ww > 0 ? static_cast<float>(ow) / ww : 1, sy = wh > 0 ? static_cast<float>(oh) / wh : 1;
  return ToReference(FitCanvas(ow, oh), window_x * sx, window_y * sy);
}

// Empties SDL's queue, appending to out without clearing it, and returns false once a quit event
// was among them. Events after the quit are still delivered.
bool SdlWindow::PollEvents(std::vector<engine::InputEvent>& out) {
  using engine::InputKind;
  // Resizes and exposures only set redraw, so a burst of them costs one repaint after the loop.
  bool open = true, redraw = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    engine::InputEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) redraw = true;
        // A minimised or hidden window is the desktop's "in the background"; restoring or showing
        // it again brings it back.
        if ((e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) && !minimized_) {
          // minimized_ lets one Background through until a Foreground follows, even when SDL
          // reports both minimised and hidden for the same change.
          minimized_ = true;
          ev.kind = InputKind::Background;
          out.push_back(ev);
        } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                   minimized_) {
          minimized_ = false;
          ev.kind = InputKind::Foreground;
          out.push_back(ev);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Mouse events that SDL makes up from touches are skipped, as the finger cases already
        // report them.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::PointerDown : InputKind::PointerUp;
        pointer_down_ = e.type == SDL_MOUSEBUTTONDOWN;
        ev.position = MapPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        out.push_back(ev);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        ev.kind = InputKind::PointerMove;
        ev.position = MapPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        out.push_back(ev);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int ww = 1, wh = 1;
        // SDL gives finger positions as fractions of the window, while MapPoint wants window
        // points: 0.5 across a 450 wide window is 225.
        SDL_GetWindowSize(window_, &ww, &wh);
        ev.kind = e.type == SDL_FINGERDOWN ? InputKind::PointerDown
                  : e.type == SDL_FINGERUP ? InputKind::PointerUp
                                           : InputKind::PointerMove;
        ev.position = MapPoint(e.tfinger.x * ww, e.tfinger.y * wh);
        // Folds SDL's 64-bit finger id into a small number; id 2005 becomes 6. The added 1 keeps
        // finger id 0 from becoming pointer 0.
        ev.pointer_id = static_cast<int>(e.tfinger.fingerId % 1000) + 1;
        out.push_back(ev);
        break;
      }
      case SDL_MOUSEWHEEL:
        ev.kind = InputKind::Wheel;
        // One notch away from the user has preciseY = 1 and gives a vertical delta of -60. The
        // precise fields keep the fractions that touchpads send.
        ev.delta = {e.wheel.preciseX * 60.0f, -e.wheel.preciseY * 60.0f};
        {
          int mx = 0, my = 0;
          // The position is asked for separately, as the mouse's current place in window points.
          SDL_GetMouseState(&mx, &my);
          ev.position = MapPoint(static_cast<float>(mx), static_cast<float>(my));
        }
        out.push_back(ev);
        break;
      case SDL_TEXTINPUT:
        ev.kind = InputKind::TextInput;
        ev.text = e.text.text;
        out.push_back(ev);
        break;
      case SDL_KEYDOWN:
        // Holding Backspace or Enter repeats the event, but Back is taken only from the first
        // press, so a held Escape steps back once.
        if (e.key.keysym.sym == SDLK_BACKSPACE) ev.kind = InputKind::Backspace;
        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) ev.kind = InputKind::Enter;
        else if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && e.key.repeat == 0)
          ev.kind = InputKind::Back;
        else break;
        out.push_back(ev);
        break;
      case SDL_DROPFILE:
        if (e.drop.file != nullptr) {
          ev.kind = InputKind::FileDrop;
          ev.text = e.drop.file;
          // SDL hands the dropped path over to the receiver, so it is freed here, after ev.text
          // has taken it.
          SDL_free(e.drop.file);
          out.push_back(ev);
        }
        break;
      default:
        break;
    }
  }
  if (redraw && last_) {
    // A full redraw, because the window's old pixels may be gone or have the wrong size. Recording
    // the new size lets the next Present go back to drawing changes only.
    Render(*last_);
    SDL_RenderPresent(sdl_renderer_);
    OutputSize(last_w_, last_h_);
  }
  return open;
}

// Sleeps until an event arrives or the time is up. The cap of an hour keeps the milliseconds
// within an int: at most 3,600,000. A wait of 0.0004 s becomes 1 ms.
void SdlWindow::WaitForEvents(double seconds) {
  // Rounded up: a wait cut to 0 ms would spin until the moment comes.
  int ms = seconds <= 0 ? 0 : static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000));
  // With a null event SDL leaves what arrived in the queue, so PollEvents still finds it.
  SDL_WaitEventTimeout(nullptr, ms);
}

void SdlWindow::Wake() {
  // SDL_RegisterEvents answers -1 when it has no event numbers left, and 0 is the value before
  // Create has registered one.
  if (wake_event_ == static_cast<Uint32>(-1) || wake_event_ == 0) return;
  SDL_Event e{};
  e.type = wake_event_;
  // The event carries nothing. It ends a running WaitForEvents, and PollEvents then drops it in
  // its default case.
  SDL_PushEvent(&e);
}

// Closing goes through the queue like the user's own request, so it takes effect when PollEvents
// next returns false.
void SdlWindow::RequestClose() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Returns 0 when the rate is unknown, which SDL also uses for a display that does not state one.
double SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void SdlWindow::Render(const engine::DrawList& list) {
  int w = 0, h = 0;
  OutputSize(w, h);
  renderer_->Draw(list, w, h);
}

void SdlWindow::Present(const engine::DrawList& list) {
  int w = 0, h = 0;
  OutputSize(w, h);
  // The software renderer's window image keeps its pixels between frames: only what changed is
  // drawn again. A GL back buffer holds nothing usable after a swap, so GL draws every pixel.
  // Commands that moved less than half a pixel stay as they are on screen.
  if (!accelerated_ && last_ && w == last_w_ && h == last_h_) {
    engine::DrawList drawn = engine::KeepUnchanged(*last_, list, CanvasViewport().scale);
    // A false answer means the changes could not be drawn on their own, and the full redraw below
    // takes over.
    if (renderer_->DrawChanges(*last_, drawn, w, h)) {
      // Only the redrawn areas go to the display (what presenting does for the whole image).
      const auto& areas = renderer_->DrawnAreas();
      // SDL batches drawing commands, so they must be flushed into the window image before its
      // areas are sent out. If either step fails, the whole image is presented instead.
      if (SDL_RenderFlush(sdl_renderer_) != 0) {
        SDL_RenderPresent(sdl_renderer_);
      } else if (!areas.empty() &&
                 SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size())) != 0) {
        SDL_RenderPresent(sdl_renderer_);
      }
      // Keeps the list as drawn, not as asked for, so that last_ matches the screen. Slow movement
      // then adds up: at 0.2 pixels a frame, the third frame is 0.6 away from last_ and no longer
      // under the half pixel, whereas comparing with the previous request would see 0.2 each time.
      last_ = std::move(drawn);
      return;
    }
  }
  renderer_->Draw(list, w, h);
  SDL_RenderPresent(sdl_renderer_);
  // The list and its size are stored together, since the next partial redraw is valid only if both
  // describe what is on screen.
  last_ = list;
  last_w_ = w;
  last_h_ = h;
}

Result<void> SdlWindow::Screenshot(const engine::DrawList& list, const std::string& png_path) {
  int w = 0, h = 0;
  OutputSize(w, h);
  if (w <= 0 || h <= 0) return Fail("the window has no pixels to read");
  // The pixels are read before presenting, because a back buffer's content is undefined after the
  // swap.
  Render(list);
  // Four bytes a pixel with no padding between rows, which is why w * 4 serves as the row length
  // both for reading and for the PNG.
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (SDL_RenderReadPixels(sdl_renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
    return Fail(std::string("cannot read the frame: ") + SDL_GetError());
  if (auto written = WritePng(png_path, {pixels.data(), w, h, w * 4}); !written) return written;
  SDL_RenderPresent(sdl_renderer_);
  return Ok();
}

}  // namespace ludo::platform::sdl
