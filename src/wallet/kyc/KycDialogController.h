#pragma once
// The identity documents: the player's full name, an address and pictures of the PAN card and of
// both sides of the Aadhaar card, picked from the phone, shown shrunk and uploaded together. The
// screen shows the state of an earlier submission as the server keeps it: nothing yet (an open
// form), under review or approved (the stored documents, locked) or rejected (the stored
// documents, the form open again; the pictures must be picked anew).
#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "records/WalletRecords.h"
#include "wallet/documents/DocumentsScreen.h"

namespace ludo::wallet::kyc {

// Which picture is being picked (PROFILE is the profile editor's).
enum class UploadType { PAN_CARD = 0, ADHAAR_CARD_FRONT = 1, ADHAAR_CARD_BACK = 2, PROFILE = 3 };

class KycDialogController : public DocumentsScreen {
 public:
  static constexpr const char* kLayout = "kyc/KycDialog";

  KycDialogController(engine::NodePtr root, engine::Node& parent, DocumentsServices services);
  ~KycDialogController() override;

  // Pops the screen in and asks for the state of an earlier submission.
  void InitDialog() override;

  // The state of a submission ("getkycdata" or the upload's answer).
  void ShowKycState(const records::KycModel& kyc);
  // A picture picked from `path` for the document `type`.
  void OnPicked(UploadType type, const std::string& path);
  void Submit();

  const records::KycModel& Pending() const { return kycModel; }

  engine::Button* BtnClose;
  engine::InputField* InputFieldFullName;
  engine::InputField* InputFieldShippingAddress;
  engine::Button* BtnUploadPanCard;
  engine::Button* BtnUploadAdhaarCardFront;
  engine::Button* BtnUploadAdhaarCardBack;
  engine::Button* BtnSubmit;
  engine::Image* ImgPanCard;
  engine::Image* ImgAdhaarCardFront;
  engine::Image* ImgAdhaarCardBack;
  engine::Image* ImgKycStatus;
  engine::Text* TxtKycStatus;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void Closed() override;

 private:
  void Pick(UploadType type);
  void Upload();
  void SetFormOpen(bool open);
  static void ShowPreview(engine::Image& preview, bool shown);
  engine::Image* PreviewOf(UploadType type) const;
  records::Text* FieldOf(UploadType type);

  records::KycModel kycModel;  // what the next upload sends; new at every opening
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet::kyc
