/*
 * Fills a recycled row from a country and ties the two together with two subscriptions, one to the
 * row's tap and one to the country's mark. SetData replaces both, so it may follow another SetData
 * without a Release between them.
 */
#include "account/country/ItemCountry.h"

#include "engine/Binder.h"
#include "shell/audio/AudioManager.h"

namespace ludo::account {

ItemCountry::ItemCountry(engine::Button& row)
    : ImgCountryFlag(engine::Binder(row).Bind<engine::Image>("ImgCountryFlag")),
      TxtCountryName(engine::Binder(row).Bind<engine::Text>("TxtCountryName")),
      ToggleCheck(engine::Binder(row).Bind<engine::Image>("ToggleCheck")),
      row_(row) {}

void ItemCountry::SetData(std::shared_ptr<CountryModel> country, int dataIndex) {
  row_.SetActive(true);
  // The old mark subscription ends before country_ is replaced, as that assignment may destroy the
  // old country together with its event.
  mark_.Reset();
  data_index_ = dataIndex;
  country_ = std::move(country);
  flag_name_ = country_->FlagName.substr(0, country_->FlagName.find('.'));
  TxtCountryName->SetText(country_->Name);
  click_ = row_.OnClick.Subscribe([this] {
    if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
    if (OnSelected) OnSelected(*this);
  });
  mark_ = country_->OnSelectedChanged.Subscribe([this](bool on) { ShowMark(on); });
  // The event reports changes only, so the mark the country already has is drawn here once.
  ShowMark(country_->Selected());
  ImgCountryFlag->SetSprite(CountryFlagPath(country_->FlagName));
}

void ItemCountry::Release() {
  mark_.Reset();
  click_.Reset();
  country_.reset();
  data_index_ = -1;
}

void ItemCountry::ShowMark(bool on) { ToggleCheck->SetSprite(RadioIconPath(on)); }

}  // namespace ludo::account
