#pragma once
// A pressable picture: click on release inside the button, shrinks slightly while held, dims
// when not interactable.
#include "engine/Image.h"

namespace ludo::engine {

class Button : public Image {
 public:
  explicit Button(std::string name = "Button", std::string path = "");
  static constexpr const char* kKindName = "Button";
  const char* KindName() const override { return kKindName; }

  Event<> OnClick;

  float PressScale() const { return press_scale_; }
  void SetPressScale(float scale) { press_scale_ = scale; }
  bool IsPressed() const { return pressed_; }

  // Scripted click (tests, keyboard): fires like a tap when the button can be used.
  void Press();

  bool IsPressable() const override { return true; }
  void PointerDown() override;
  void PointerUp(bool inside) override;
  void Click() override;

 protected:
  Button(const Button&) = default;
  NodePtr CloneSelf() const override;
  float DrawScale() const override { return pressed_ ? press_scale_ : 1; }
  Color DrawTint() const override;
  void Disabled() override { pressed_ = false; }

 private:
  float press_scale_ = 0.95f;
  bool pressed_ = false;
};

}  // namespace ludo::engine
