#pragma once
// The pictures of the identity documents, the transaction history and the gift list: the state
// badges, the document slot, the history and gift rows, the gift box and the empty-list picture.
// Registered by the screens (and the lobby's gift button) when they are built.
namespace ludo::art::wallet::documents {

// "KycStatus/<status>" (a tick for an approved status, a cross for a rejected one, an hourglass
// for any other; the status compared without regard to case), "Kyc/DocumentSlot",
// "Kyc/Card/<pan|front|back>", "History/Row", "History/Credit", "History/Debit", "Gifts/Row",
// "Gifts/Box", "Gifts/Empty". Safe to call more than once.
void RegisterDocumentsArt();

}  // namespace ludo::art::wallet::documents
