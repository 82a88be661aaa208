/*
 * Switches toggles and keeps a group exclusive. Clicks and setters go through Apply, which stores
 * the state, syncs the graphic, turns off the rest of the group and then raises the event. A group
 * holds plain pointers to its members, so a toggle leaves it in its destructor, while the members
 * share ownership of the group.
 */
#include "engine/Toggle.h"

#include <algorithm>

#include "engine/Redraw.h"

namespace ludo::engine {

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : members_) {
    if (t->IsOn()) return t;
  }
  return nullptr;
}

std::vector<Toggle*> ToggleGroup::Members() const { return members_; }

void ToggleGroup::Join(Toggle* toggle) {
  if (std::find(members_.begin(), members_.end(), toggle) == members_.end()) members_.push_back(toggle);
}

void ToggleGroup::Leave(Toggle* toggle) { std::erase(members_, toggle); }

void ToggleGroup::TurnOthersOff(Toggle* on) {
  auto members = members_;  // value-changed handlers may change the group
  for (Toggle* t : members) {
    if (t != on && t->IsOn()) t->Apply(false, true);
  }
}

Toggle::Toggle(std::string name, std::string path) : Image(std::move(name), std::move(path)) {
  SetRaycastTarget(true);
}

// Handlers stay with the original; the copy starts with an empty event. The group is asked for its
// active toggle before Join, so the copy cannot find itself.
Toggle::Toggle(const Toggle& other)
    : Image(other),
      OnValueChanged(),
      on_(other.on_),
      graphic_name_(other.graphic_name_),
      group_(other.group_) {
  if (group_) {
    // A copy must not leave two members on.
    if (on_ && group_->ActiveToggle()) on_ = false;
    group_->Join(this);
  }
}

Toggle::~Toggle() {
  if (group_) group_->Leave(this);
}

NodePtr Toggle::CloneSelf() const { return NodePtr(new Toggle(*this)); }

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::SetGroup(std::shared_ptr<ToggleGroup> group) {
  if (group_) group_->Leave(this);
  group_ = std::move(group);
  if (!group_) return;
  // A newcomer that is on gives way to the one already on, without raising OnValueChanged.
  if (on_ && group_->ActiveToggle()) {
    on_ = false;
    SyncGraphic();
  }
  group_->Join(this);
}

void Toggle::SetGraphicName(std::string name) {
  graphic_name_ = std::move(name);
  SyncGraphic();
}

void Toggle::Click() {
  if (!ActiveInHierarchy() || IsDestroyed() || !EffectivelyInteractable()) return;
  if (on_ && group_ && !group_->AllowSwitchOff()) return;  // the group keeps one on
  // Holds the toggle alive while handlers run, since one of them may drop the last reference to
  // it.
  auto keep = weak_from_this().lock();
  SetIsOn(!on_);
}

void Toggle::Apply(bool on, bool notify) {
  if (on_ == on) return;
  on_ = on;
  SyncGraphic();
  MarkRedraw();
  // The others are told they went off even when this change is silent, and their handlers run
  // before this toggle's own. They call Apply with false, so the calls do not bounce back.
  if (on && group_) group_->TurnOthersOff(this);
  if (notify) OnValueChanged.Invoke(on);
}

void Toggle::SyncGraphic() {
  if (Node* graphic = Find(graphic_name_)) graphic->SetActive(on_);
}

Color Toggle::DrawTint() const { return EffectivelyInteractable() ? Tint() : Dimmed(Tint()); }

}  // namespace ludo::engine
