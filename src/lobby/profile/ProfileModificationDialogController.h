#pragma once
// The profile editor: the name (filtered as it is typed), the country (through the country
// picker, which saves it by itself) and the picture, one of the built-in ones or a photo from the
// phone, uploaded at once. Save sends "editprofile"; the answer refills and closes it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/country/CountryModel.h"
#include "account/country/CountryPicker.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Toggle.h"
#include "lobby/options/OptionsServices.h"
#include "lobby/options/SlideDialog.h"
#include "lobby/profile/ProfileRules.h"

namespace ludo::lobby::profile {

class ProfileModificationDialogController : public options::SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/profile/EditProfile";

  ProfileModificationDialogController(engine::NodePtr root, engine::Node& parent, options::OptionsServices services);
  ~ProfileModificationDialogController() override;

  // Builds the picture rows afresh and slides in.
  void InitDialog() override;
  // Sends the picked photo: decoded, scaled to 480 high, as JPEG in Base64. False (with a log
  // line) when the file is no picture.
  bool UploadPicture(const std::string& path);

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::InputField* InputFieldUsername;
  engine::InputField* InputFieldCountry;
  engine::Button* BtnEditCountry;
  engine::Node* ContentDefaultPic;
  engine::Toggle& ItemDefaultPic;  // the row template
  engine::Button* BtnSave;
  engine::Button* BtnUploadPicture;

  const std::optional<std::string>& ChosenPicture() const { return chosen_; }
  const std::vector<engine::Toggle*>& PictureRows() const { return rows_; }

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void BuildPictureRows();
  void Fill();
  void Save();
  void PickCountry();
  void PickPicture();

  options::OptionsServices services_;
  account::CountryList countries_;
  std::vector<DefaultPicModel> pictures_;
  std::vector<engine::Toggle*> rows_;
  std::vector<engine::Subscription> row_handlers_;
  std::optional<std::string> chosen_;
  std::unique_ptr<account::CountryPicker> country_picker_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby::profile
