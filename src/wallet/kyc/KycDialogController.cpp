/*
 * Runs the identity form: two texts and three pictures that are checked, uploaded and then locked
 * or reopened by the server's answer. InitDialog asks for the earlier submission, and ShowKycState
 * sets the form from it; the answer to an upload takes the same path. Pick and OnPicked put a
 * chosen picture in two places, the visible preview and the matching field of kycModel. Submit
 * relies on that difference: a visible preview means the slot looks filled, while a filled field
 * means there is a picture to send.
 */
#include "wallet/kyc/KycDialogController.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "shell/app/ApplicationManager.h"
#include "shell/localization/Tr.h"
#include "wallet/kyc/KycPicture.h"
#include "wallet/kyc/KycState.h"

namespace ludo::wallet::kyc {
namespace {

// The two cases that only break share the general message after the switch, which also serves a
// value outside the listed ones.
std::string ProblemText(PictureProblem problem) {
  switch (problem) {
    case PictureProblem::TooLarge:
      return shell::Tr("documents.kyc_picture_too_large");
    case PictureProblem::TooWide:
      return shell::Tr("documents.kyc_picture_too_wide");
    case PictureProblem::Unreadable:
    case PictureProblem::NotAPicture:
      break;
  }
  return shell::Tr("documents.kyc_picture_unreadable");
}

bool Blank(const std::string& text) { return strings::Trim(text).empty(); }

}  // namespace

KycDialogController::KycDialogController(engine::NodePtr root, engine::Node& parent, DocumentsServices services)
    : DocumentsScreen(std::move(root), parent, std::move(services), records::AnimationStyle::Pop),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      InputFieldFullName(Bind().Bind<engine::InputField>("InputFieldFullName")),
      InputFieldShippingAddress(Bind().Bind<engine::InputField>("InputFieldShippingAddress")),
      BtnUploadPanCard(Bind().Bind<engine::Button>("BtnUploadPanCard")),
      BtnUploadAdhaarCardFront(Bind().Bind<engine::Button>("BtnUploadAdhaarCardFront")),
      BtnUploadAdhaarCardBack(Bind().Bind<engine::Button>("BtnUploadAdhaarCardBack")),
      BtnSubmit(Bind().Bind<engine::Button>("BtnSubmit")),
      ImgPanCard(Bind().Bind<engine::Image>("ImgPanCard")),
      ImgAdhaarCardFront(Bind().Bind<engine::Image>("ImgAdhaarCardFront")),
      ImgAdhaarCardBack(Bind().Bind<engine::Image>("ImgAdhaarCardBack")),
      ImgKycStatus(Bind().Bind<engine::Image>("ImgKycStatus")),
      TxtKycStatus(Bind().Bind<engine::Text>("TxtKycStatus")) {
  // Starts with empty texts and hidden previews, so nothing from the layout counts as filled in.
  Closed();
}

KycDialogController::~KycDialogController() { *alive_ = false; }

void KycDialogController::InitDialog() {
  Open();
  ImgKycStatus->SetActive(false);
  TxtKycStatus->SetActive(false);
  // Until the server says what was submitted before, nothing is sent.
  BtnSubmit->SetInteractable(false);
  // Drops pictures picked during an earlier opening, so they cannot be sent along with a new form.
  kycModel = records::KycModel{};
  if (Services().rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  Services().rpc->GetKycData([this, alive](const records::KycModel& kyc) {
    // Being alive is not enough: an answer that arrives after the dialog was hidden must not fill
    // the form again.
    if (!alive.expired() && IsShown()) ShowKycState(kyc);
  });
}

void KycDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnClose->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  handlers.push_back(BtnUploadPanCard->OnClick.Subscribe([this] { Pick(UploadType::PAN_CARD); }));
  handlers.push_back(BtnUploadAdhaarCardFront->OnClick.Subscribe([this] { Pick(UploadType::ADHAAR_CARD_FRONT); }));
  handlers.push_back(BtnUploadAdhaarCardBack->OnClick.Subscribe([this] { Pick(UploadType::ADHAAR_CARD_BACK); }));
  handlers.push_back(BtnSubmit->OnClick.Subscribe([this] { Submit(); }));
}

// Hiding the previews matters beyond looks, because Submit takes a visible preview as a filled
// slot. kycModel is not touched here; InitDialog resets it.
void KycDialogController::Closed() {
  for (engine::Image* preview : {ImgPanCard, ImgAdhaarCardFront, ImgAdhaarCardBack}) ShowPreview(*preview, false);
  InputFieldFullName->SetTextWithoutNotify("");
  InputFieldShippingAddress->SetTextWithoutNotify("");
}

void KycDialogController::SetFormOpen(bool open) {
  // The list type is spelled out because inputs and buttons are different pointer types and only
  // share the Node base.
  for (engine::Node* control : std::initializer_list<engine::Node*>{
           InputFieldFullName, InputFieldShippingAddress, BtnUploadPanCard, BtnUploadAdhaarCardFront,
           BtnUploadAdhaarCardBack, BtnSubmit})
    control->SetInteractable(open);
}

// A submission that is approved or pending leaves the form locked, a rejected one is shown and
// then unlocked, and with no submission the form is simply opened. The text fields and previews
// are filled only when something was submitted.
void KycDialogController::ShowKycState(const records::KycModel& kyc) {
  const KycView view = ViewOf(kyc.KycStatus.value_or(""));
  if (view.submitted) {
    // Locked first in each submitted case; the last line of the method unlocks it again if the
    // state allows another try.
    SetFormOpen(false);
    InputFieldFullName->SetTextWithoutNotify(kyc.Name.value_or(""));
    InputFieldShippingAddress->SetTextWithoutNotify(kyc.Address.value_or(""));
    const std::pair<engine::Image*, std::string> stored[] = {{ImgPanCard, kyc.PanCard.value_or("")},
                                                            {ImgAdhaarCardFront, kyc.AdhaarCardFront.value_or("")},
                                                            {ImgAdhaarCardBack, kyc.AdhaarCardBack.value_or("")}};
    for (const auto& [preview, address] : stored) {
      ShowPreview(*preview, true);
      // The stored picture goes to the preview only and not into kycModel, so Submit can tell it
      // from a newly picked one.
      if (!address.empty() && Services().show_picture) Services().show_picture(address, *preview);
    }
    ImgKycStatus->SetSprite(view.badge);
    ImgKycStatus->SetActive(true);
    if (view.approved) {
      shell::SetTr(*TxtKycStatus, "documents.kyc_status_approved");
    } else if (view.form_open) {
      // Submitted, not approved and yet open for input is how a rejection is recognised.
      shell::SetTr(*TxtKycStatus, "documents.kyc_status_rejected");
    } else {
      shell::SetTr(*TxtKycStatus, "documents.kyc_status_pending");
    }
    TxtKycStatus->SetActive(true);
  }
  if (view.form_open) SetFormOpen(true);
}

void KycDialogController::Pick(UploadType type) {
  PlayClick();
  // Where no picture picker is provided, the tap does nothing beyond the click sound.
  if (!Services().pick_image) return;
  std::weak_ptr<bool> alive = alive_;
  // The answer belongs to the button that asked, whichever was tapped since.
  Services().pick_image([this, alive, type](std::optional<std::string> path) {
    // The picker may answer much later, when the dialog is hidden or destroyed; the path is then
    // ignored.
    if (alive.expired() || !IsShown()) return;
    if (!path) return log::Info("kyc: picking a picture was cancelled");
    OnPicked(type, *path);
  });
}

// Reads the file and fills the slot's preview and field together. A picture that fails to load
// returns before either is changed, so an earlier choice for that slot stays.
void KycDialogController::OnPicked(UploadType type, const std::string& path) {
  engine::Image* preview = PreviewOf(type);
  records::Text* field = FieldOf(type);
  if (preview == nullptr || field == nullptr) return;
  auto picked = ReadPickedPicture(path);
  if (auto* problem = std::get_if<PictureError>(&picked)) {
    log::Warn("Failed to load texture url: {}", problem->detail);
    return Services().Toast(ProblemText(problem->problem));
  }
  // The reader gives two results: the scaled texture for the screen and the base64 JPEG text for
  // the upload. Each is moved out, so neither can be used again afterwards.
  auto& picture = std::get<PickedPicture>(picked);
  preview->SetSprite(shell::ApplicationManager::GetSpriteFromTexture(std::move(picture.scaled)));
  ShowPreview(*preview, true);
  *field = std::move(picture.jpeg_base64);
}

void KycDialogController::ShowPreview(engine::Image& preview, bool shown) {
  preview.SetActive(shown);
  // The slot's own card picture shows only while the slot is empty.
  if (engine::Node* slot = preview.Parent())
    if (engine::Node* icon = slot->Find("IconCard")) icon->SetActive(!shown);
}

engine::Image* KycDialogController::PreviewOf(UploadType type) const {
  switch (type) {
    case UploadType::PAN_CARD:
      return ImgPanCard;
    case UploadType::ADHAAR_CARD_FRONT:
      return ImgAdhaarCardFront;
    case UploadType::ADHAAR_CARD_BACK:
      return ImgAdhaarCardBack;
    // The profile picture has no slot in this form; null tells OnPicked to stop.
    case UploadType::PROFILE:
      break;
  }
  return nullptr;
}

// Must cover the same types as PreviewOf: Submit goes through the three card types and
// dereferences both results without a check.
records::Text* KycDialogController::FieldOf(UploadType type) {
  switch (type) {
    case UploadType::PAN_CARD:
      return &kycModel.PanCard;
    case UploadType::ADHAAR_CARD_FRONT:
      return &kycModel.AdhaarCardFront;
    case UploadType::ADHAAR_CARD_BACK:
      return &kycModel.AdhaarCardBack;
    case UploadType::PROFILE:
      break;
  }
  return nullptr;
}

// Two checks come before the upload: each slot must look filled and both texts must hold more than
// spaces, then each slot must have a newly picked picture. After a rejection with three stored
// previews, picking only the PAN card passes the first check, but the loop then hides the other
// two previews and asks for them again. The next Submit stops at the first check until both are
// picked.
void KycDialogController::Submit() {
  PlayClick();
  // The server takes the three pictures together: a missing back side is a missing detail too.
  if (!ImgPanCard->ActiveSelf() || !ImgAdhaarCardFront->ActiveSelf() || !ImgAdhaarCardBack->ActiveSelf() ||
      Blank(InputFieldFullName->Value()) || Blank(InputFieldShippingAddress->Value()))
    return Services().Toast(shell::Tr("documents.kyc_fill_details"));
  bool all_picked = true;
  // Goes through all three without stopping at the first gap, so the player sees each empty slot
  // at once.
  for (UploadType type : {UploadType::PAN_CARD, UploadType::ADHAAR_CARD_FRONT, UploadType::ADHAAR_CARD_BACK}) {
    if (!FieldOf(type)->value_or("").empty()) continue;
    // A stored picture shown after a rejection is not sent again: it must be picked anew.
    ShowPreview(*PreviewOf(type), false);
    all_picked = false;
  }
  if (!all_picked) return Services().Toast(shell::Tr("documents.kyc_upload_again"));
  Upload();
}

void KycDialogController::Upload() {
  Services().ShowLoader(shell::Tr("documents.kyc_uploading"));
  // The user and the two texts are taken at the moment of sending; the pictures have been in the
  // model since they were picked.
  kycModel.UserId = Services().Profile().UserId;
  kycModel.Name = InputFieldFullName->Value();
  kycModel.Address = InputFieldShippingAddress->Value();
  // The loader is already up, so it has to be taken down on this way out too.
  if (Services().rpc == nullptr) return Services().HideLoader();
  std::weak_ptr<bool> alive = alive_;
  Services().rpc->KycApi(
      [this, alive](const records::KycModel& answer) {
        if (alive.expired()) return;
        Services().HideLoader();
        // A refused upload comes back without a state: the form stays as the player left it.
        if (answer.KycStatus.value_or("").empty()) return Services().Toast(shell::Tr("documents.kyc_not_submitted"));
        // A state in the answer is handled like the one fetched on opening, so a pending
        // submission locks the form straight away.
        ShowKycState(answer);
      },
      [this, alive](const std::string& error) {
        if (alive.expired()) return;
        log::Warn("kyc: the upload failed: {}", error);
        // On failure only the loader goes and a message appears; texts and pictures stay, so the
        // player can submit again.
        Services().HideLoader();
        Services().Toast(shell::Tr("documents.kyc_something_wrong"));
      },
      kycModel);
}

}  // namespace ludo::wallet::kyc
