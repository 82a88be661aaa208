/*
 * Shows the stored profile for editing and turns the player's changes into network requests.
 * Opening builds a toggle row for each built-in picture; switching one on only remembers its id,
 * and Save merges that id, the name and the country with the stored profile. A photo from the
 * phone takes its own route and does not wait for Save. Nothing here waits for a reply: the dialog
 * closes when the RpcController events arrive. Callbacks given to the pickers hold a weak
 * reference to alive_, so a late one finds out that the dialog is gone.
 */
#include "lobby/profile/ProfileModificationDialogController.h"

#include "base/Log.h"
#include "engine/Binder.h"
#include "envelope/Base64.h"
#include "network/RpcController.h"
#include "shell/PreferenceManager.h"
#include "shell/app/PictureDecoder.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::profile {
namespace {

// An unreadable profile and an absent one both come back as a default record, so callers need no
// check; only the unreadable case is logged.
records::UserProfileModel StoredProfile() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  if (!profile) log::Warn("profile editor: the stored profile is unreadable: {}", profile.error().message);
  return profile && *profile ? **profile : records::UserProfileModel{};
}

// The rows stand in a grid of this many columns, this far apart.
constexpr int kColumns = 4;
constexpr float kCellWidth = 200, kCellHeight = 200;

}  // namespace

// The base is initialised first, so services.common.input is read before services is moved into
// services_.
ProfileModificationDialogController::ProfileModificationDialogController(engine::NodePtr root, engine::Node& parent,
                                                                         options::OptionsServices services)
    : SlideDialog(std::move(root), parent, services.common.input),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      InputFieldUsername(Bind().Bind<engine::InputField>("InputFieldUsername")),
      InputFieldCountry(Bind().Bind<engine::InputField>("InputFieldCountry")),
      BtnEditCountry(Bind().Bind<engine::Button>("BtnEditCountry")),
      ContentDefaultPic(Bind().Bind<engine::Node>("ContentDefaultPic")),
      ItemDefaultPic(Bind().BindTemplate<engine::Toggle>("ItemDefaultPic")),
      BtnSave(Bind().Bind<engine::Button>("BtnSave")),
      BtnUploadPicture(Bind().Bind<engine::Button>("BtnUploadPicture")),
      services_(std::move(services)) {
  // The country changes only through the picker.
  InputFieldCountry->SetInteractable(false);
}

ProfileModificationDialogController::~ProfileModificationDialogController() {
  *alive_ = false;
  // Row handlers capture this and write chosen_, which is destroyed before row_handlers_, so they
  // are dropped before any member goes.
  row_handlers_.clear();
}

void ProfileModificationDialogController::InitDialog() {
  // The list is loaded once and kept for later openings. After a failure it stays empty and the
  // next opening tries again; until then the country field is blank and a save sends the stored
  // id.
  if (countries_.empty()) {
    auto list = account::LoadCountryList();
    if (list) countries_ = std::move(*list);
    else log::Warn("profile editor: {}", list.error().message);
  }
  Open();
  BuildPictureRows();
}

void ProfileModificationDialogController::BuildPictureRows() {
  // The handlers go first because they index rows_ and pictures_ by the same i, and both are about
  // to be replaced.
  row_handlers_.clear();
  for (engine::Toggle* row : rows_) row->Destroy();
  rows_.clear();
  pictures_ = LoadDefaultPictures();
  const std::string stored = StoredProfile().PPic.value_or("");
  for (size_t i = 0; i < pictures_.size(); ++i) {
    DefaultPicModel& pic = pictures_[i];
    auto* row = static_cast<engine::Toggle*>(engine::Node::Instantiate(ItemDefaultPic, *ContentDefaultPic));
    const float column = static_cast<float>(static_cast<int>(i) % kColumns);
    const float line = static_cast<float>(static_cast<int>(i) / kColumns);
    row->SetName("ItemDefaultPic" + pic.Id);
    row->SetAnchoredPosition(ItemDefaultPic.AnchoredPosition() +
                             engine::Vec2{(column - (kColumns - 1) / 2.0f) * kCellWidth, line * kCellHeight});
    // The stored value may be a file name or a bare id: "3.png" and "3" both mark the picture with
    // id "3".
    pic.IsSelected = pic.Id + ".png" == stored || pic.Id == stored;
    row->SetIsOnWithoutNotify(pic.IsSelected);
    engine::Binder(*row).Bind<engine::Image>("ImgPicture")->SetSprite("Default/User/" + pic.Id);
    rows_.push_back(row);
    row_handlers_.push_back(row->OnValueChanged.Subscribe([this, i](bool on) {
      PlayClick();
      if (!on) return;
      // The rows act as a radio group. The others are switched off without notification, so their
      // handlers do not run and repeat the click.
      for (size_t other = 0; other < rows_.size(); ++other) {
        pictures_[other].IsSelected = other == i;
        if (other != i) rows_[other]->SetIsOnWithoutNotify(false);
      }
      chosen_ = pictures_[i].Id;
    }));
  }
}

void ProfileModificationDialogController::Fill() {
  const records::UserProfileModel p = StoredProfile();
  InputFieldUsername->SetTextWithoutNotify(p.UName.value_or(""));
  InputFieldCountry->SetTextWithoutNotify(CountryNameFor(countries_, p.CountryId.value_or("")));
}

void ProfileModificationDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  Fill();
  handlers.push_back(network::RpcController::EventDelegateEditProfile.Subscribe([this] {
    Fill();
    HideDialog();
  }));
  handlers.push_back(network::RpcController::EventDelegateProfilePicUpdated.Subscribe([this](const std::string&) {
    HideDialog();
  }));
  // Typing "fake Bob" leaves "Bob" in the field. The text is written back without notification, or
  // this handler would call itself.
  handlers.push_back(InputFieldUsername->OnValueChanged.Subscribe([this](const std::string& text) {
    const std::string filtered = FilterName(text);
    if (filtered != text) InputFieldUsername->SetTextWithoutNotify(filtered);
  }));
  handlers.push_back(BtnOff->OnClick.Subscribe([this] {
    PlayClick();
    Deactivate();
  }));
  handlers.push_back(BtnClose->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  handlers.push_back(BtnSave->OnClick.Subscribe([this] {
    PlayClick();
    Save();
  }));
  handlers.push_back(BtnEditCountry->OnClick.Subscribe([this] {
    PlayClick();
    PickCountry();
  }));
  handlers.push_back(BtnUploadPicture->OnClick.Subscribe([this] {
    PlayClick();
    PickPicture();
  }));
}

void ProfileModificationDialogController::Save() {
  const records::UserProfileModel stored = StoredProfile();
  const std::string country =
      CountryIdFor(countries_, InputFieldCountry->Value(), stored.CountryId.value_or(""));
  const records::EditProfileReqModel request = EditRequest(stored, InputFieldUsername->Value(), country, chosen_);
  if (auto* rpc = services_.common.rpc) rpc->EditProfile(request);
}

void ProfileModificationDialogController::PickCountry() {
  if (!country_picker_ && services_.loop != nullptr && services_.layouts != nullptr)
    country_picker_ = std::make_unique<account::CountryPicker>(*services_.loop, *services_.layouts);
  if (!country_picker_) return;
  // alive_ is the last member and so the first destroyed: the reference has expired before
  // country_picker_ is torn down.
  std::weak_ptr<bool> alive = alive_;
  country_picker_->Open([this, alive](const std::optional<std::string>& id) {
    if (!alive.expired() && id) InputFieldCountry->SetTextWithoutNotify(CountryNameFor(countries_, *id));
  });
}

void ProfileModificationDialogController::PickPicture() {
  if (!services_.pick_image) return;
  std::weak_ptr<bool> alive = alive_;
  services_.pick_image([this, alive](std::optional<std::string> path) {
    if (alive.expired()) return;
    if (!path) return log::Info("profile editor: no picture picked");
    UploadPicture(*path);
  });
}

// True means only that the upload was handed to the rpc controller, not that it succeeded. Failed
// scaling or encoding and a missing controller also give false, but only an undecodable file shows
// the player a toast.
bool ProfileModificationDialogController::UploadPicture(const std::string& path) {
  auto picture = shell::DecodePicture(std::filesystem::path(path));
  if (!picture) {
    log::Warn("Failed to load texture url: {}", picture.error().message);
    services_.Toast(shell::Tr("profile.picture_unreadable"));
    return false;
  }
  auto scaled = shell::ScaleTexture(*picture);
  if (!scaled) {
    log::Warn("profile editor: the picture cannot be scaled: {}", scaled.error().message);
    return false;
  }
  auto jpeg = shell::EncodeJpeg(*scaled);
  if (!jpeg) {
    log::Warn("profile editor: the picture cannot be encoded: {}", jpeg.error().message);
    return false;
  }
  auto* rpc = services_.common.rpc;
  if (rpc == nullptr) return false;
  network::UploadMediaModel media;
  media.UserId = StoredProfile().UserId;
  media.ProfilePic = envelope::Base64Encode(*jpeg);
  rpc->UploadMediaApi(media);
  return true;
}

}  // namespace ludo::lobby::profile
