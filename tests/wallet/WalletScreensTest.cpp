// The identity documents, the transaction history and the gift list on a plain canvas, driving
// the real connection manager and procedure layer against an in-process ludo-server (cash
// features on) with a player registered there, and the operator's commands on its data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "InProcessServer.h"
#include "OutboxCodes.h"
#include "TempDir.h"
#include "TestLoop.h"
#include "app/ConnectionWiring.h"
#include "art/Art.h"
#include "art/account/AccountRecipes.h"
#include "art/wallet/documents/DocumentsArt.h"
#include "engine/InputRouter.h"
#include "engine/LayoutLoader.h"
#include "engine/Stage.h"
#include "network/NetworkStack.h"
#include "records/Codec.h"
#include "server/Server.h"
#include "server/admin/AdminCommand.h"
#include "shell/PreferenceManager.h"
#include "shell/app/PictureDecoder.h"
#include "wallet/gifts/GiftListDialogController.h"
#include "wallet/history/TransactionHistoryDialogController.h"
#include "wallet/kyc/KycDialogController.h"

namespace ludo::wallet {
namespace {

using network::testing::RecordingUi;

// Each test gets its own server, client stack, registered player and stage. Screens made by Make
// talk to the server through rpc, while their toasts, loaders and picture requests are recorded in
// ui and pictures. Tests wait with Settle or loop.RunUntil before they look at the result.
class WalletScreensTest : public ::testing::Test {
 protected:
  static constexpr const char* kMobile = "9876500093";

  // The order matters: the server's port is known only after Start, the client needs it to
  // connect, and registering needs the connection. The fatal assertions sit in helpers, which
  // return only from themselves, so each call is wrapped in ASSERT_NO_FATAL_FAILURE to stop here
  // too.
  void SetUp() override {
    shell::PreferenceManager::Detach();  // a fresh store in memory
    server::ServerOptions options = network::testing::InProcessServerOptions(dir.path() / "server");
    options.settings.cash_features = true;
    auto started = server.Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    ASSERT_NO_FATAL_FAILURE(network::testing::ConnectClientStack(manager, rpc, *started, loop, answers));
    rpc.SetWeb(stack.Http(), device, "http://127.0.0.1:" + std::to_string(*started), "0.1.0");
    ASSERT_NO_FATAL_FAILURE(RegisterPlayer());
    rpc.GetContactUsData("0.1.0", "Android");  // the uploads go to the contact data's address
    ASSERT_TRUE(loop.RunUntil([&] { return Answers("getcontactusdata") > 0; }));
    // Registering and connecting leave toasts and loaders of their own. They are dropped so that a
    // test finds, and counts, only what its own steps caused.
    ui->toasts.clear();
    ui->loaders.clear();
    art::wallet::documents::RegisterDocumentsArt();
    art::account::RegisterAccountRecipes();
  }
  void TearDown() override {
    // The screens go first, while the rpc, input and stage they were built with still exist. The
    // store is detached last, so the next test does not see this player's profile.
    screens.clear();
    server.Stop();
    shell::PreferenceManager::Detach();
  }

  // The registration code is read from the outbox file in the server's data folder, where the
  // server writes it in place of a real message.
  void RegisterPlayer() {
    network::testing::RegisterByCode(rpc, loop, dir.path() / "server" / "outbox.jsonl", kMobile, "Asha", ui->toasts);
  }

  // The services hold pointers into the fixture and callbacks that capture it, so a screen must
  // not outlive the fixture. The profile is read anew on each call, which is how a change made by
  // SetProfile reaches a screen that is already open.
  DocumentsServices Services() {
    DocumentsServices s;
    s.rpc = &rpc;
    s.input = &input;
    s.toast = [this](const std::string& text) { ui->ShowToast(text); };
    s.show_loader = [this](const std::string& text) { ui->ShowLoader(text); };
    s.hide_loader = [this] { ui->HideLoader(); };
    s.show_data_loader = [this] { ui->ShowDataLoader(); };
    s.hide_data_loader = [this] { ui->HideDataLoader(); };
    // Only the address is noted and the image is left alone, so tests can count the pictures a
    // screen asked for without fetching them.
    s.show_picture = [this](const std::string& url, engine::Image&) { pictures.push_back(url); };
    s.profile = [this] { return Profile(); };
    return s;
  }

  // Builds a screen from its own layout on the modal layer; further arguments go to its
  // constructor after the services. The fixture keeps the ownership. The returned reference stays
  // good when screens grows, because the vector moves the pointers and not the controllers.
  template <class Controller, class... Args>
  Controller& Make(Args&&... args) {
    auto screen = std::make_unique<Controller>(LoadDocumentsLayout(layouts, Controller::kLayout),
                                               stage.LayerRoot(engine::Layer::Modal), Services(),
                                               std::forward<Args>(args)...);
    Controller& ref = *screen;
    screens.push_back(std::move(screen));
    return ref;
  }

  // The count runs over the whole life of the fixture and includes the answers received during
  // SetUp. Tests therefore compare it with an earlier count.
  size_t Answers(const std::string& method) const {
    return static_cast<size_t>(std::count(answers.begin(), answers.end(), method));
  }
  // Everything sent so far is answered: the database answers in the order the requests went out,
  // so one more request of the database's comes after all of theirs.
  void Settle() {
    // The count is taken before the request, so an earlier balance answer cannot end the wait. The
    // stage update afterwards runs one frame on what the answers changed.
    const size_t before = Answers("getusercoinbalance");
    rpc.GetUserCoinBalance([](const records::UserCoinBalanceResModel&) {});
    ASSERT_TRUE(loop.RunUntil([&] { return Answers("getusercoinbalance") > before; }));
    stage.Update(0.02);
  }
  bool Toasted(const std::string& text) const {
    return std::find(ui->toasts.begin(), ui->toasts.end(), text) != ui->toasts.end();
  }
  // The stored profile is an optional inside a result, so both a failed read and a missing profile
  // give an empty model.
  records::UserProfileModel Profile() const {
    auto stored = shell::PreferenceManager::GetUserProfile();
    return stored && *stored ? **stored : records::UserProfileModel{};
  }
  // Changes only the profile stored on the client. The server keeps its own coins and KYC status,
  // which lets a test pass the client's check and still be refused by the server.
  void SetProfile(double coins, bool kyc) {
    auto profile = Profile();
    profile.Coins = coins;
    profile.IsKYC = kyc;
    ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile)).ok());
  }
  // An operator's command on the server's data folder; "{user}" is the registered player.
  void Admin(std::vector<std::string> words) {
    // The words are appended to the fixed arguments that point at this server's folder. The user
    // id is looked up at the time of the call, so the player must be registered by then.
    std::vector<std::string> args = {"admin", "--data-dir", (dir.path() / "server").string()};
    for (auto& word : words) args.push_back(word == "{user}" ? Profile().UserId.value_or("") : word);
    std::ostringstream out, err;
    ASSERT_EQ(server::admin::RunAdmin(args, out, err), server::admin::kDone) << err.str();
  }
  // Writes a PNG of one grey shade and returns its path. A different size or shade gives different
  // picture data, which tests use to tell two picks apart.
  std::string Picture(const char* name, int width, int height, unsigned char shade = 0xC0) {
    art::Bitmap b;
    b.width = width;
    b.height = height;
    b.stride = width * 4;
    b.pixels.assign(static_cast<size_t>(b.stride) * height, shade);
    for (size_t alpha = 3; alpha < b.pixels.size(); alpha += 4) b.pixels[alpha] = 0xFF;  // opaque
    const auto path = dir.path() / name;
    EXPECT_TRUE(shell::WritePng(b, path).ok());
    return path.string();
  }

  ::ludo::testing::TempDir dir;
  server::Server server;
  network::testing::TestLoop loop;
  network::testing::ManualTimers timers;
  network::testing::FakeDevice device;
  // Members are initialised in the order they are declared, and each of these uses earlier ones:
  // the stack takes the loop and timers, the manager the stack, device and ui, the rpc the
  // manager. Moving one above what it uses would hand out an object that is not yet constructed.
  network::NetworkStack stack{loop.Post(), timers};
  std::shared_ptr<RecordingUi> ui = std::make_shared<RecordingUi>();
  std::shared_ptr<network::testing::TestPlayer> player = std::make_shared<network::testing::TestPlayer>();
  network::ServerManager manager{{stack.Http(), stack.Transports(), timers, device, network::testing::TestKey()},
                                 ui,
                                 player};
  network::RpcController rpc{manager, ui, std::make_shared<app::PreferencesRpcStore>()};
  // Method names of the answers that arrived, in order and with repeats. ConnectClientStack is
  // given this vector in SetUp, and Answers counts in it.
  std::vector<std::string> answers;
  engine::Stage stage;
  engine::InputRouter input{stage};
  engine::LayoutLoader layouts{art::LayoutsFolder()};
  std::vector<std::unique_ptr<DocumentsScreen>> screens;
  std::vector<std::string> pictures;
};

TEST_F(WalletScreensTest, DocumentsAreSentAndTheFormFollowsTheServersDecision) {
  // The variable has the name of the namespace. This works because a name before "::" is looked up
  // only among namespaces, types and templates, so kyc::UploadType below still means the
  // namespace.
  auto& kyc = Make<kyc::KycDialogController>();
  kyc.InitDialog();
  ASSERT_NO_FATAL_FAILURE(Settle());
  // Nothing submitted yet: an open form without a state.
  EXPECT_FALSE(kyc.ImgKycStatus->ActiveSelf());
  EXPECT_TRUE(kyc.BtnSubmit->EffectivelyInteractable());
  kyc.Submit();
  EXPECT_TRUE(Toasted("Please fill the details!"));

  kyc.InputFieldFullName->SetText("Asha Verma");
  kyc.InputFieldShippingAddress->SetText("12 MG Road, Pune");
  const std::string card = Picture("card.png", 320, 200);
  kyc.OnPicked(kyc::UploadType::PAN_CARD, card);
  kyc.OnPicked(kyc::UploadType::ADHAAR_CARD_FRONT, card);
  // A copy of the front picture, kept to show that picking the PAN card again leaves the other
  // slots alone.
  const records::Text front = kyc.Pending().AdhaarCardFront;
  kyc.OnPicked(kyc::UploadType::PAN_CARD, Picture("other.png", 400, 250, 0x40));  // picked again: PAN only
  EXPECT_NE(kyc.Pending().PanCard, kyc.Pending().AdhaarCardFront);
  EXPECT_EQ(kyc.Pending().AdhaarCardFront, front);
  kyc.Submit();  // the back side is still missing
  // The same toast already came from the empty form above, so its mere presence proves nothing;
  // the second one is what this submit adds.
  EXPECT_EQ(std::count(ui->toasts.begin(), ui->toasts.end(), "Please fill the details!"), 2);
  std::ofstream(dir.path() / "notes.jpg") << "milk, tea, sugar\n";
  // The name ends in .jpg but the content is text, so the file is judged by its content. The back
  // side stays unpicked and its preview hidden until the real picture follows.
  kyc.OnPicked(kyc::UploadType::ADHAAR_CARD_BACK, (dir.path() / "notes.jpg").string());
  EXPECT_TRUE(Toasted("This file is not a picture that can be read. Please choose a JPEG or PNG picture."));
  EXPECT_FALSE(kyc.ImgAdhaarCardBack->ActiveSelf());
  kyc.OnPicked(kyc::UploadType::ADHAAR_CARD_BACK, card);

  kyc.Submit();
  EXPECT_TRUE(std::count(ui->loaders.begin(), ui->loaders.end(), "Uploading Data!"));
  // Settle relies on the order of database answers, which does not cover the uploads. The wait is
  // therefore for the status text itself.
  ASSERT_TRUE(loop.RunUntil([&] { return kyc.TxtKycStatus->ActiveSelf(); })) << ::testing::PrintToString(ui->toasts);
  EXPECT_EQ(kyc.ImgKycStatus->Sprite(), "KycStatus/PENDING");
  EXPECT_EQ(kyc.TxtKycStatus->Value(), "Your documents are being checked");
  EXPECT_FALSE(kyc.BtnSubmit->EffectivelyInteractable());
  EXPECT_FALSE(kyc.InputFieldFullName->EffectivelyInteractable());

  // Rejected: the stored documents show, the form opens, and the pictures must be picked anew.
  ASSERT_NO_FATAL_FAILURE(Admin({"kyc", "reject", "{user}"}));
  kyc.HideDialog();
  // Cleared so that the three addresses counted below come from this opening alone.
  pictures.clear();
  kyc.InitDialog();
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(kyc.ImgKycStatus->Sprite(), "KycStatus/REJECTED");
  EXPECT_EQ(pictures.size(), 3u);  // the three stored pictures, from their addresses
  EXPECT_EQ(kyc.InputFieldFullName->Value(), "Asha Verma");
  EXPECT_TRUE(kyc.BtnSubmit->EffectivelyInteractable());
  // The stored pictures are shown from their addresses, but none has been picked since the form
  // was reopened. Submitting therefore asks for new ones and hides the old previews.
  kyc.Submit();
  EXPECT_TRUE(Toasted("Please upload document again!"));
  EXPECT_FALSE(kyc.ImgPanCard->ActiveSelf());
  EXPECT_FALSE(kyc.ImgAdhaarCardBack->ActiveSelf());

  // Approved: the stored profile says so, which the gift list tests.
  EXPECT_FALSE(Profile().IsKYC);
  // The operator's approval changes the server's data only. The dialog is closed and opened again
  // so that it fetches the status, and the stored profile is checked after that.
  ASSERT_NO_FATAL_FAILURE(Admin({"kyc", "approve", "{user}"}));
  kyc.HideDialog();
  kyc.InitDialog();
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(kyc.TxtKycStatus->Value(), "Your documents are approved");
  EXPECT_TRUE(Profile().IsKYC);
}

TEST_F(WalletScreensTest, TheHistoryPagesAsThePlayerScrollsToTheLastRow) {
  auto& history = Make<history::TransactionHistoryDialogController>();
  history.InitDialog();
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_TRUE(history.TxtNoDataFound->ActiveSelf());  // a new player has no transactions
  EXPECT_TRUE(history.List().Entries().empty());

  // The credits are 1 to 25 in this order, so an amount also tells its place in the list: 25 is
  // the newest and 1 the oldest. At ten rows a page this makes pages of 10, 10 and 5.
  for (int i = 1; i <= 25; ++i) ASSERT_NO_FATAL_FAILURE(Admin({"credit", "{user}", std::to_string(i), "--pot", "bonus", "--note", "n"}));
  history.HideDialog();
  history.InitDialog();
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_FALSE(history.TxtNoDataFound->ActiveSelf());
  ASSERT_EQ(history.List().Entries().size(), 10u);
  EXPECT_EQ(history.List().Entries().front().Bal, 25);  // newest first
  // The update after setting the offset lets the list see its new last row and ask for a page;
  // only then is there an answer for Settle to wait for.
  auto scroll_to_end = [&] {
    history.ContentTransactionHistory->SetScrollOffset(history.ContentTransactionHistory->MaxScroll());
    stage.Update(0.02);
    ASSERT_NO_FATAL_FAILURE(Settle());
  };
  // Counted after the opening, which has already fetched page 1. The first two scrolls add one
  // answer each, for pages 2 and 3, and the third must add none.
  const size_t first = Answers("gettranshistory");
  ASSERT_NO_FATAL_FAILURE(scroll_to_end());
  EXPECT_EQ(Answers("gettranshistory"), first + 1);  // page 2, once
  EXPECT_EQ(history.List().Entries().size(), 20u);
  ASSERT_NO_FATAL_FAILURE(scroll_to_end());
  EXPECT_EQ(history.List().Entries().size(), 25u);
  EXPECT_EQ(history.List().Entries().back().Bal, 1);
  ASSERT_NO_FATAL_FAILURE(scroll_to_end());
  EXPECT_EQ(Answers("gettranshistory"), first + 2);  // no page 4
  // Index 24 is the oldest credit, scrolled into view by now. It was the first one to reach an
  // empty account, so both its amount and its closing balance are 1.
  history::ItemTransactionHistory* last = history.List().ShownRow(24);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->TxtBalance->Value(), "+1");
  EXPECT_EQ(last->TxtClosingBalance->Value(), "Balance: 1");
  EXPECT_EQ(last->TxtMonth->Value().size(), 3u);

  // Opening again starts from page 1.
  history.HideDialog();
  history.InitDialog();
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(history.List().Entries().size(), 10u);
}

TEST_F(WalletScreensTest, ClaimsNeedDocumentsCoinsAndWinnings) {
  ASSERT_NO_FATAL_FAILURE(Admin({"gift", "add", "Headphones", "250", "hp"}));
  std::vector<lobby::LobbyDialog*> kyc_screens;
  // The gift list gets a factory and builds the KYC screen when a claim first needs it. It owns
  // the result; kyc_screens keeps bare pointers for looking only. The lambda captures this local
  // vector by reference, so no claim may be made after the test body ends.
  auto& gifts = Make<gifts::GiftListDialogController>([&]() -> std::unique_ptr<lobby::LobbyDialog> {
    auto screen = std::make_unique<kyc::KycDialogController>(LoadDocumentsLayout(layouts, kyc::KycDialogController::kLayout),
                                                             stage.LayerRoot(engine::Layer::Modal), Services());
    kyc_screens.push_back(screen.get());
    return screen;
  });
  gifts.InitDialog();  // asks for the newest catalogue
  ASSERT_NO_FATAL_FAILURE(Settle());
  ASSERT_EQ(gifts.Gifts().size(), 1u);
  const records::GiftModel gift = gifts.Gifts().front();
  EXPECT_EQ(gift.Cost, "250");

  // Not approved: the KYC screen opens, on every claim, and nothing is sent.
  const size_t before = Answers("withdrawalrequest");
  gifts.Claim(gift);
  gifts.Claim(gift);
  // Two claims, one screen: the factory ran once and the second claim used the same dialog again.
  ASSERT_EQ(kyc_screens.size(), 1u);
  EXPECT_TRUE(kyc_screens.front()->IsShown());
  // One coin short: refused here.
  ASSERT_NO_FATAL_FAILURE(SetProfile(249, true));
  gifts.Claim(gift);
  EXPECT_TRUE(Toasted("Insufficient Balance!"));
  // A request sent by mistake would be answered by the time Settle returns, so the unchanged count
  // shows that none of the three claims reached the server.
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(Answers("withdrawalrequest"), before);

  // Exactly the cost in coins, but the server pays gifts from winnings only (none yet, and the
  // documents were never approved there): refused with its message, the balance unchanged.
  ASSERT_NO_FATAL_FAILURE(SetProfile(250, true));
  gifts.Claim(gift);
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(Answers("withdrawalrequest"), before + 1);
  EXPECT_TRUE(Toasted("Your KYC documents must be approved before you claim a gift."));
  EXPECT_EQ(Profile().Coins, 250);
}

}  // namespace
}  // namespace ludo::wallet
