/*
 * Turns pointer presses into a held look and clicks into OnClick: PointerDown and PointerUp only
 * flip the pressed flag and request a redraw, while Click, also reached through Press, raises the
 * event.
 */
#include "engine/Button.h"

#include "engine/Redraw.h"

namespace ludo::engine {

Button::Button(std::string name, std::string path) : Image(std::move(name), std::move(path)) {
  SetRaycastTarget(true);
}

NodePtr Button::CloneSelf() const {
  auto copy = NodePtr(new Button(*this));
  // The member-wise copy would carry over a press in progress and draw the clone shrunk.
  static_cast<Button&>(*copy).pressed_ = false;
  return copy;
}

void Button::Press() { Click(); }

void Button::PointerDown() {
  if (!EffectivelyInteractable()) return;
  pressed_ = true;
  MarkRedraw();
}

void Button::PointerUp(bool) {
  if (!pressed_) return;
  pressed_ = false;
  MarkRedraw();
}

void Button::Click() {
  if (!ActiveInHierarchy() || IsDestroyed() || !EffectivelyInteractable()) return;
  auto keep = weak_from_this().lock();  // a handler may destroy the button's screen
  OnClick.Invoke();
}

Color Button::DrawTint() const { return EffectivelyInteractable() ? Tint() : Dimmed(Tint()); }

}  // namespace ludo::engine
