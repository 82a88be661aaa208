#pragma once
// Pointer, text and back-key input routed to the nodes of a Stage.
//
// A pointer goes down the layer stack (modal, toast, screen, board) and hits the last-drawn
// active raycast target under it, testing rotated rectangles; a layer with an open modal stops
// it. A tap is a press and release inside the same pressable node (buttons, toggles, input
// fields); moving further than the drag threshold hands the gesture to the nearest draggable
// ancestor (lists, pages) and cancels the press. Text input goes to the focused input field. The
// back key goes to the back handlers, newest first, until one handles it.
//
// A release within the drag threshold of the press taps the pressed node wherever it is now (it may
// have moved under a still finger); a press that only stopped a gliding list taps nothing.
#include <functional>
#include <vector>

#include "engine/InputEvent.h"
#include "engine/Stage.h"

namespace ludo::engine {

class InputField;

class InputRouter {
 public:
  explicit InputRouter(Stage& stage);

  // Returns whether a node or handler took the event.
  bool Handle(const InputEvent& event);

  // Topmost raycast target under `canvas` (respecting layers, groups and modals), or nullptr.
  Node* HitTest(Vec2 canvas) const;

  // Scripted input for tests and tools: a press and release at the node's centre. Returns false
  // if something else is in the way (e.g. a modal above it) or the node is not shown.
  bool Tap(const Node& node);
  bool TapAt(Vec2 canvas);
  void Drag(Vec2 from, Vec2 to, int steps = 8);

  // Back key: handlers return true when they handled it. Newest first.
  HandlerId PushBackHandler(std::function<bool()> handler);
  void RemoveBackHandler(HandlerId id);

  // Focus for text entry; the hook tells the platform to start (true) or stop text input.
  void Focus(InputField* field);
  InputField* Focused() const;
  void SetTextInputHook(std::function<void(bool active)> hook) { text_input_hook_ = std::move(hook); }
  // Stops text input when the focused field went away by itself (hidden, destroyed, submitted);
  // the main loop calls it every frame.
  void SyncFocus();

  // Any file dropped on the window.
  Event<const std::string&> OnFileDrop;
  // The app went to the background (true) or came back to the foreground (false).
  Event<bool> OnApplicationPause;

  float DragThreshold() const { return drag_threshold_; }
  void SetDragThreshold(float units) { drag_threshold_ = units; }

 private:
  bool PointerDown(Vec2 at);
  bool PointerMove(Vec2 at);
  bool PointerUp(Vec2 at);
  bool WheelAt(Vec2 at, Vec2 delta);
  bool Back();
  bool Text(const InputEvent& event);

  Stage& stage_;
  std::weak_ptr<Node> pressed_;
  std::weak_ptr<Node> dragged_;
  std::weak_ptr<Node> down_target_;
  std::weak_ptr<Node> focused_;
  bool pointer_down_ = false;
  bool dragging_ = false;
  Vec2 down_at_;
  Vec2 last_at_;
  float drag_threshold_ = 12;
  std::vector<std::pair<HandlerId, std::function<bool()>>> back_handlers_;
  HandlerId next_back_id_ = 0;
  std::function<void(bool)> text_input_hook_;
  bool text_input_on_ = false;
};

}  // namespace ludo::engine
