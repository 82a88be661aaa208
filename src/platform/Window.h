#pragma once
// The window and renderer: shows a DrawList, reports input. Headless runs have no pixels.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/DrawList.h"
#include "engine/InputEvent.h"

namespace ludo::platform {

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool hidden = false;  // screenshots: render without showing a window
  std::string title = "Ludo Vemba";
};

class Window {
 public:
  virtual ~Window() = default;
  // Drains pending input (mapped to reference units). Returns false when the user closed the window.
  virtual bool PollEvents(std::vector<engine::InputEvent>& out) = 0;
  // Blocks up to `seconds` for the next input event (idle frames redraw nothing).
  virtual void WaitForEvents(double seconds) = 0;
  // Ends a WaitForEvents early; callable from any thread (work posted to the main thread).
  virtual void Wake() {}
  // How often the display shows a new picture, in Hz; 0 when it does not say.
  virtual double RefreshRate() const { return 0; }
  // Output pixels per reference unit of the canvas as shown now; 0 when there are no pixels.
  virtual float PixelsPerUnit() const { return 0; }
  virtual void Present(const engine::DrawList& list) = 0;
  // Renders `list` and writes it as a PNG at the window's pixel size.
  virtual Result<void> Screenshot(const engine::DrawList& list, const std::string& png_path) = 0;
  virtual engine::TextMeasurer& Text() = 0;
  virtual void StartTextInput() = 0;
  virtual void StopTextInput() = 0;
  // Asks the program to end as closing the window does (after handing an update over).
  virtual void RequestClose() {}
};

}  // namespace ludo::platform
