#pragma once
// What a KYC status text from the server means for the form. An empty text: nothing was
// submitted. "rejected" (any case): the documents show and the form opens again. Anything else
// (pending, approved, ...) locks the form over the stored documents.
#include <string>

namespace ludo::wallet::kyc {

struct KycView {
  bool submitted = false;  // documents are stored: show them and the badge
  bool form_open = true;   // name, address, the three pickers and submit take input
  bool approved = false;
  std::string badge;       // "KycStatus/" + the status as received; empty without a submission
};

KycView ViewOf(const std::string& status);

}  // namespace ludo::wallet::kyc
