/*
 * Turns input events into hits, presses, drags, focus and back-key calls on the nodes of a Stage.
 * PointerDown hit-tests once and remembers the pressed and draggable nodes; PointerMove may turn
 * the press into a drag, and PointerUp ends the drag or makes a tap. Nodes are remembered through
 * weak pointers, since a handler may destroy them mid-gesture. Focus keeps the field's own flag,
 * focused_ and the platform's text input in step, and SyncFocus catches a field that lost its
 * focus without the router.
 */
#include "engine/InputRouter.h"

#include <cmath>

#include "engine/InputField.h"

namespace ludo::engine {
namespace {

// The root space of each layer: no transform, the whole canvas, full opacity.
NodeSpace CanvasSpace() { return NodeSpace{Affine{}, kCanvasRect, 1}; }

// Depth first with the last child first, so the node drawn on top wins and a child wins over its
// parent. A node that does not block raycasts takes its whole subtree out of the search.
Node* HitNode(Node& node, Vec2 at, const NodeSpace& parent_space) {
  if (!node.ActiveInHierarchy() || node.IsDestroyed() || !node.BlocksRaycasts()) return nullptr;
  NodeSpace space = node.ChildSpace(parent_space);
  // A node scaled to zero has no inverse transform and nothing to hit.
  if (space.to_canvas.Determinant() == 0) return nullptr;
  Vec2 local = space.to_canvas.Inverse().Apply(at);
  bool inside = space.rect.Contains(local);
  // Children may stick out of a parent that does not clip, so they are searched even when the
  // point misses the parent.
  if (inside || !node.ClipsChildren()) {
    const auto& children = node.Children();
    for (size_t i = children.size(); i-- > 0;) {
      if (Node* hit = HitNode(*children[i], at, space)) return hit;
    }
  }
  return inside && node.RaycastTarget() ? &node : nullptr;
}

// The search starts at the node itself; null in gives null out.
template <typename Pred>
Node* NearestUp(Node* node, Pred pred) {
  for (Node* n = node; n; n = n->Parent()) {
    if (pred(*n)) return n;
  }
  return nullptr;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::weak_ptr<Node> WeakOf(Node* node) { return node ? node->weak_from_this() : std::weak_ptr<Node>{}; }

}  // namespace

InputRouter::InputRouter(Stage& stage) : stage_(stage) {}

Node* InputRouter::HitTest(Vec2 canvas) const {
  for (Layer layer : kInputOrder) {
    if (Node* hit = HitNode(stage_.LayerRoot(layer), canvas, CanvasSpace())) return hit;
    if (layer == Layer::Modal && stage_.ModalOpen()) return nullptr;  // nothing below an open modal
  }
  return nullptr;
}

bool InputRouter::Handle(const InputEvent& event) {
  switch (event.kind) {
    case InputKind::PointerDown:
      return PointerDown(event.position);
    case InputKind::PointerMove:
      return PointerMove(event.position);
    case InputKind::PointerUp:
      return PointerUp(event.position);
    case InputKind::Wheel:
      return WheelAt(event.position, event.delta);
    case InputKind::TextInput:
    case InputKind::Backspace:
    case InputKind::Enter:
      return Text(event);
    case InputKind::Back:
      return Back();
    case InputKind::FileDrop:
      OnFileDrop.Invoke(event.text);
      // The event counts as taken when somebody listens, whatever the listeners did with it.
      return !OnFileDrop.Empty();
    case InputKind::Background:
    case InputKind::Foreground:
      OnApplicationPause.Invoke(event.kind == InputKind::Background);
      return !OnApplicationPause.Empty();
  }
  return false;
}

bool InputRouter::PointerDown(Vec2 at) {
  Node* hit = HitTest(at);
  Node* pressable = NearestUp(hit, [](const Node& n) { return n.IsPressable(); });
  Node* draggable = NearestUp(hit, [](const Node& n) { return n.IsDraggable(); });
  // A finger put on a list that is still gliding stops it; it means "hold on", not a tap on
  // whichever row happened to pass under it.
  if (draggable && draggable->Catch()) pressable = nullptr;
  // Pressing anywhere but on the focused field ends its edit; pressing the field again keeps the
  // keyboard up.
  if (InputField* field = Focused(); field && field != pressable) Focus(nullptr);
  pointer_down_ = true;
  dragging_ = false;
  down_at_ = last_at_ = at;
  down_target_ = WeakOf(hit);
  pressed_ = WeakOf(pressable);
  dragged_ = WeakOf(draggable);
  if (pressable) pressable->PointerDown();
  return hit != nullptr;
}

bool InputRouter::PointerMove(Vec2 at) {
  if (!pointer_down_) return false;
  Vec2 from = last_at_;
  last_at_ = at;
  auto drag = dragged_.lock();
  if (!drag) return false;
  if (!dragging_) {
    // With the threshold at 12, a press at y 100 that moves to 108 is held back. At 115 the drag
    // begins and gets the full 15 from the press point, so the content catches up with the finger;
    // a move to 120 then adds 5.
    if (Distance(at, down_at_) < drag_threshold_) return true;
    // The gesture is a drag now: the press under the finger does not become a tap.
    dragging_ = true;
    if (auto pressed = pressed_.lock()) pressed->PointerUp(false);
    pressed_.reset();
    drag->DragBegin();
    from = down_at_;
  }
  drag->Drag(at - from);
  return true;
}

bool InputRouter::PointerUp(Vec2 at) {
  if (!pointer_down_) return false;
  pointer_down_ = false;
  if (dragging_) {
    dragging_ = false;
    if (auto drag = dragged_.lock()) drag->DragEnd();
    dragged_.reset();
    return true;
  }
  dragged_.reset();
  auto pressed = pressed_.lock();
  pressed_.reset();
  // A press that was cancelled or had no pressable node still counts as taken if the node hit is
  // alive.
  if (!pressed) return down_target_.lock() != nullptr;
  // A finger lifted where it went down taps what it pressed, even if that moved under it meanwhile
  // (a panel still sliding in, a list row settling); one that wandered must come up over it.
  const bool still = Distance(at, down_at_) < drag_threshold_;
  bool inside =
      pressed->ActiveInHierarchy() && !pressed->IsDestroyed() && (still || pressed->ContainsCanvasPoint(at));
  // The node hears of the release even when it makes no tap, so its press can end.
  pressed->PointerUp(inside);
  if (!inside) return true;
  // A tapped field gets the focus instead of a click.
  if (auto* field = dynamic_cast<InputField*>(pressed.get())) {
    if (field->EffectivelyInteractable()) Focus(field);
  } else {
    pressed->Click();
  }
  return true;
}

bool InputRouter::WheelAt(Vec2 at, Vec2 delta) {
  Node* hit = HitTest(at);
  for (Node* n = hit; n; n = n->Parent()) {
    // A draggable that refuses the wheel passes it on to the next one above.
    if (n->IsDraggable() && n->Wheel(delta)) return true;
  }
  return false;
}

bool InputRouter::Back() {
  if (Focused()) {  // like a phone: the back key first closes the keyboard
    Focus(nullptr);
    return true;
  }
  // Walks a copy, because a handler may push or remove handlers while it runs.
  auto handlers = back_handlers_;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (it->second && it->second()) return true;
  }
  return false;
}

bool InputRouter::Text(const InputEvent& event) {
  InputField* field = Focused();
  if (!field) return false;
  switch (event.kind) {
    case InputKind::TextInput:
      field->Type(event.text);
      break;
    case InputKind::Backspace:
      field->Backspace();
      break;
    case InputKind::Enter:
      // Going through Focus instead of the field's Submit also stops the platform's text input at
      // once.
      Focus(nullptr);
      break;
    default:
      return false;
  }
  return true;
}

HandlerId InputRouter::PushBackHandler(std::function<bool()> handler) {
  // Ids start at 1, and new handlers go to the end, which Back relies on for its order.
  back_handlers_.emplace_back(++next_back_id_, std::move(handler));
  return next_back_id_;
}

void InputRouter::RemoveBackHandler(HandlerId id) {
  std::erase_if(back_handlers_, [id](const auto& entry) { return entry.first == id; });
}

InputField* InputRouter::Focused() const {
  auto node = focused_.lock();
  auto* field = dynamic_cast<InputField*>(node.get());
  // The weak pointer alone proves little: the field may live on but be hidden or have ended its
  // edit.
  if (!field || !field->IsFocused() || !field->ActiveInHierarchy() || field->IsDestroyed()) return nullptr;
  return field;
}

void InputRouter::Focus(InputField* field) {
  auto old_node = focused_.lock();
  auto* old = dynamic_cast<InputField*>(old_node.get());
  // A field that lost its focus by itself is still in focused_; tapping it again must not end at
  // the next line.
  bool was_active = old && old->IsFocused();
  if (old == field && was_active) return;
  // Set before the old field's OnEndEdit runs, so its handlers no longer find that field focused.
  focused_ = WeakOf(field);
  if (old && old != field) old->SetFocused(false);
  if (field) field->SetFocused(true);
  bool now_active = field != nullptr;
  // Moving from one field straight to another leaves text input on and does not call the hook.
  if (now_active != text_input_on_) {
    text_input_on_ = now_active;
    if (text_input_hook_) text_input_hook_(now_active);
  }
}

void InputRouter::SyncFocus() {
  // Works for a destroyed field too: Focus(nullptr) then finds no old field but still switches the
  // hook off.
  if (text_input_on_ && !Focused()) Focus(nullptr);
}

bool InputRouter::TapAt(Vec2 canvas) {
  bool down = Handle(InputEvent{InputKind::PointerDown, canvas, {}, {}, 0});
  Handle(InputEvent{InputKind::PointerUp, canvas, {}, {}, 0});
  return down;
}

bool InputRouter::Tap(const Node& node) {
  if (!node.ActiveInHierarchy() || node.IsDestroyed()) return false;
  Vec2 center = node.CanvasCenter();
  Node* hit = HitTest(center);
  // A hit on a child, such as a button's label, or on an ancestor counts as reaching the node.
  if (!hit || (hit != &node && !node.IsAncestorOf(*hit) && !hit->IsAncestorOf(node))) return false;
  return TapAt(center);
}

void InputRouter::Drag(Vec2 from, Vec2 to, int steps) {
  // At least one step, which avoids a division by zero and makes sure a move reaches `to`. From x
  // 0 to 80 in 8 steps, the move to 10 stays under the default threshold and the one to 20 starts
  // the drag.
  steps = std::max(1, steps);
  Handle(InputEvent{InputKind::PointerDown, from, {}, {}, 0});
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    Handle(InputEvent{InputKind::PointerMove, Lerp(from, to, t), {}, {}, 0});
  }
  Handle(InputEvent{InputKind::PointerUp, to, {}, {}, 0});
}

}  // namespace ludo::engine
