#pragma once
// An on/off switch. Its `graphic` child (by name, "Checkmark" unless set) is shown while on.
// Toggles sharing a ToggleGroup are exclusive: switching one on switches the others off, and
// unless the group allows it the last one on cannot be switched off by a tap.
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace ludo::engine {

class Toggle;

class ToggleGroup {
 public:
  explicit ToggleGroup(bool allow_switch_off = false) : allow_switch_off_(allow_switch_off) {}
  bool AllowSwitchOff() const { return allow_switch_off_; }
  void SetAllowSwitchOff(bool allow) { allow_switch_off_ = allow; }
  // The toggle that is on (first found), or nullptr.
  Toggle* ActiveToggle() const;
  std::vector<Toggle*> Members() const;

 private:
  friend class Toggle;
  void Join(Toggle* toggle);
  void Leave(Toggle* toggle);
  void TurnOthersOff(Toggle* on);
  bool allow_switch_off_;
  std::vector<Toggle*> members_;
};

class Toggle : public Image {
 public:
  explicit Toggle(std::string name = "Toggle", std::string path = "");
  ~Toggle() override;
  static constexpr const char* kKindName = "Toggle";
  const char* KindName() const override { return kKindName; }

  Event<bool> OnValueChanged;

  bool IsOn() const { return on_; }
  void SetIsOn(bool on);  // raises OnValueChanged when it changes
  void SetIsOnWithoutNotify(bool on);
  void SetGroup(std::shared_ptr<ToggleGroup> group);
  const std::shared_ptr<ToggleGroup>& Group() const { return group_; }
  void SetGraphicName(std::string name);

  bool IsPressable() const override { return true; }
  void Click() override;

 protected:
  Toggle(const Toggle& other);
  NodePtr CloneSelf() const override;
  Color DrawTint() const override;
  void Enabled() override { SyncGraphic(); }

 private:
  friend class ToggleGroup;
  void Apply(bool on, bool notify);
  void SyncGraphic();
  bool on_ = false;
  std::string graphic_name_ = "Checkmark";
  std::shared_ptr<ToggleGroup> group_;
};

}  // namespace ludo::engine
