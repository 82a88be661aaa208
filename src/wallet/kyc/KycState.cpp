/*
 * Maps a status text to form flags; matching ignores case but the badge keeps the received
 * spelling, so "Rejected" gives "KycStatus/Rejected".
 */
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
  return view;
}

}  // namespace ludo::wallet::kyc
