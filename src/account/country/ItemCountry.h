#pragma once
// One row of the country list, a recycled copy of the row template "ItemCountry": the flag, the
// name and the radio mark of the country it shows. The row follows its country's mark while it
// shows it and lets go of it when it is reused for another.
#include <functional>
#include <memory>
#include <string>

#include "account/country/CountryModel.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace ludo::account {

class ItemCountry {
 public:
  explicit ItemCountry(engine::Button& row);

  // Shows `country` as the row of `dataIndex`.
  void SetData(std::shared_ptr<CountryModel> country, int dataIndex);
  // Lets go of the country (its marks no longer reach this row) until the next SetData.
  void Release();
  // Called with this row when it is tapped (after the click sound).
  std::function<void(ItemCountry&)> OnSelected;

  int DataIndex() const { return data_index_; }
  const std::shared_ptr<CountryModel>& Country() const { return country_; }
  const std::string& FlagName() const { return flag_name_; }
  engine::Button& Row() const { return row_; }

  engine::Image* ImgCountryFlag;
  engine::Text* TxtCountryName;
  engine::Image* ToggleCheck;

 private:
  void ShowMark(bool on);

  engine::Button& row_;
  int data_index_ = -1;
  std::string flag_name_;
  std::shared_ptr<CountryModel> country_;
  engine::Subscription click_, mark_;
};

}  // namespace ludo::account
