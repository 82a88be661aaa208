// The transaction history by name ("TransactionHistory": the lobby's history button and the
// profile open it), and its picture for `ludo --screenshot FILE --scene _Lobby --dialog
// TransactionHistory` with sample transactions.
#include <stdexcept>

#include "art/wallet/documents/DocumentsArt.h"
#include "lobby/LobbyDialogs.h"
#include "platform/AppExtensions.h"
#include "wallet/documents/LobbyScreenshot.h"
#include "wallet/history/TransactionHistoryDialogController.h"

namespace ludo::wallet::history {
namespace {

// Registers the factory under the name that the screenshot hook below also uses, so the picture
// shows the same dialog that the player gets.
const lobby::LobbyDialogRegistration kHistory{
    "TransactionHistory", [](lobby::LobbyDialogHost& host) -> std::unique_ptr<lobby::LobbyDialog> {
      // The layout load below dereferences the pointer, so a missing one is reported here with a
      // clear message.
      if (host.app.layouts == nullptr) throw std::logic_error("the transaction history needs layouts");
      art::wallet::documents::RegisterDocumentsArt();
      return std::make_unique<TransactionHistoryDialogController>(
          LoadDocumentsLayout(*host.app.layouts, TransactionHistoryDialogController::kLayout), host.parent,
          DocumentsServicesFor(host.app));
    }};

// One page of invented transactions with both incoming and outgoing amounts, so that the picture
// shows both colours and arrows.
records::TransHistoryListDataModel SamplePage() {
  auto entry = [](const char* date, const char* title, const char* remark, double amount, double closing) {
    records::TransHistoryDataModel e;
    e.Date = date;
    e.Title = title;
    e.Remark = remark;
    e.Bal = amount;
    e.ClBal = closing;
    // The opening balance is worked back from the other two: the first row closes at 130 after
    // -250, so it opened at 130 - (-250) = 380.
    e.OpBal = closing - amount;
    return e;
  };
  records::TransHistoryListDataModel page;
  page.PageSize = 10;
  // Page 1 makes the list drop whatever it already held before it takes these rows.
  page.PageNo = 1;
  // With a single page in total, NeedsNextPage is false for each row, so the picture triggers no
  // further request.
  page.TotalPage = 1;
  page.List = std::vector<records::TransHistoryDataModel>{
      entry("25 Dec 2026 18:42:10", "Gift claimed", "Headphones (winnings)", -250, 130),
      entry("25 Dec 2026 17:05:33", "Game prize 7F3A", "winnings", 180, 380),
      entry("25 Dec 2026 16:58:01", "Game fee 7F3A", "deposit", -100, 400),
      entry("24 Dec 2026 11:20:45", "Coins bought", "Silver plan (deposit)", 500, 500),
      entry("23 Dec 2026 09:02:17", "Welcome bonus", "bonus", 50, 50)};
  return page;
}

// Feeds the page to OnPage, the method that real answers go through, so loader, rows and the empty
// notice behave as in use.
const app::ScreenshotHookRegistration kHistoryShot{"TransactionHistory", [](app::AppContext& app) {
  if (auto* dialog = ShowOverLobbyAs<TransactionHistoryDialogController>(app, "TransactionHistory"))
    dialog->OnPage(SamplePage());
  // Called after the rows are in place, and only where the app provides it.
  if (app.advance) app.advance(0.8);
}};

}  // namespace
}  // namespace ludo::wallet::history
