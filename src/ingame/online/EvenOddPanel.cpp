/*
 * Binds the even-odd layout's button, text and toggles and turns their events into the two
 * callbacks the owner sets. Both toggles share one handler, which reports only that something
 * changed, so the owner reads EvenOn and OddOn for the choice.
 */
#include "ingame/online/EvenOddPanel.h"

#include "art/ingame/EvenOddArt.h"
#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"
#include "shell/localization/Tr.h"

namespace ludo::ingame {

EvenOddPanel::EvenOddPanel(engine::Node& screen, table::TableContext& context, const engine::LayoutLoader* layouts)
    : context_(context) {
  art::ingame::RegisterEvenOddArt();
  panel_ = &AddLayout(screen, kEvenOddPanelLayout, layouts);
  const engine::Binder bind(*panel_);
  button_ = bind.Bind<engine::Button>("BtnEvenOdd");
  status_ = bind.Bind<engine::Text>("TxtEvenOddStatus");
  even_ = bind.Bind<engine::Toggle>("ToggleEven");
  odd_ = bind.Bind<engine::Toggle>("ToggleOdd");
  panel_->SetActive(false);
  even_->SetIsOnWithoutNotify(false);
  odd_->SetIsOnWithoutNotify(false);
  SetTogglesInteractable(false);
  SetCount(0);
  buyClick_ = button_->OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    if (buy_) buy_();
  });
  evenChange_ = even_->OnValueChanged.Subscribe([this](bool) { OnToggle(); });
  oddChange_ = odd_->OnValueChanged.Subscribe([this](bool) { OnToggle(); });
}

// The click depends on the toggles being usable, so a reset is silent only after
// SetTogglesInteractable(false).
void EvenOddPanel::OnToggle() {
  // Only a player's tap clicks; a reset by the table is silent.
  if (TogglesInteractable()) context_.Play(table::AUDIO::BUTTON_CLICK);
  if (changed_) changed_();
}

void EvenOddPanel::SetCount(int count) { shell::SetTr(*status_, "evenodd.left", count); }

void EvenOddPanel::SetTogglesInteractable(bool interactable) {
  even_->SetInteractable(interactable);
  odd_->SetInteractable(interactable);
}

// Even goes first, so if both are on, the change callback first runs while OddOn is still true.
void EvenOddPanel::SwitchTogglesOff() {
  even_->SetIsOn(false);
  odd_->SetIsOn(false);
}

}  // namespace ludo::ingame
