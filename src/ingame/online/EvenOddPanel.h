#pragma once
// The even-odd power-up's panel on an online table: the buy button, the uses left ("{0} Left")
// and the even and odd toggles. It shows and reports; the table controller decides. The toggles'
// changes are handed on whether a tap or the table made them, so the controller can tell a
// choice from a reset (it sends nothing while the toggles are not usable).
#include <functional>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

inline constexpr const char* kEvenOddPanelLayout = "game/EvenOddPanel";

class EvenOddPanel {
 public:
  // Loads kEvenOddPanelLayout under `screen` (null `layouts`: table::GameLayouts()). Starts
  // hidden, both toggles off and not usable. Throws engine::BindError naming a missing part.
  EvenOddPanel(engine::Node& screen, table::TableContext& context, const engine::LayoutLoader* layouts);

  void SetActive(bool active) { panel_->SetActive(active); }
  bool IsActive() const { return panel_->ActiveSelf(); }
  void SetCount(int count);
  void SetTogglesInteractable(bool interactable);
  bool TogglesInteractable() const { return even_->Interactable(); }
  // Both toggles off, each change handed on like any other.
  void SwitchTogglesOff();
  bool EvenOn() const { return even_->IsOn(); }
  bool OddOn() const { return odd_->IsOn(); }
  void SetBuyPressed(std::function<void()> pressed) { buy_ = std::move(pressed); }
  void SetChoiceChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  engine::Node& Panel() { return *panel_; }
  engine::Button& BtnEvenOdd() { return *button_; }
  engine::Text& TxtEvenOddStatus() { return *status_; }
  engine::Toggle& ToggleEven() { return *even_; }
  engine::Toggle& ToggleOdd() { return *odd_; }

 private:
  void OnToggle();

  table::TableContext& context_;
  engine::Node* panel_ = nullptr;
  engine::Button* button_ = nullptr;
  engine::Text* status_ = nullptr;
  engine::Toggle* even_ = nullptr;
  engine::Toggle* odd_ = nullptr;
  std::function<void()> buy_;
  std::function<void()> changed_;
  engine::Subscription buyClick_, evenChange_, oddChange_;
};

}  // namespace ludo::ingame
