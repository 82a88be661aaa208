#include "wallet/kyc/KycState.h"

#include "base/Strings.h"

namespace ludo::wallet::kyc {

KycView ViewOf(const std::string& status) {
  KycView view;
  if (status.empty()) return view;
  const std::string lower = strings::ToLower(status);
  view.submitted = true;
  view.form_open = lower == "rejected";
  view.approved = lower == "approved";
  view.badge = "KycStatus/" + status;
  view.words_key = view.approved ? "documents.kyc_status_approved" : view.form_open ? "documents.kyc_status_rejected" : "documents.kyc_status_pending";
  return view;
}

}  // namespace ludo::wallet::kyc
