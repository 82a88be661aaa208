#pragma once
// The gifts the player can exchange coins for, from the catalogue the lobby cached, each with its
// picture, cost and claim button. Claiming needs approved documents (the KYC screen opens
// instead) and enough coins; the server takes the cost from the winnings and answers with the new
// balance.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "records/CacheRecords.h"
#include "wallet/documents/DocumentsScreen.h"

namespace ludo::wallet::gifts {

// One row, a button that claims its gift: "ImgPic", "TxtName", "TxtCost" and the claim label
// "BtnClaim".
struct ItemGift {
  explicit ItemGift(engine::Node& row);
  engine::Image* ImgPic;
  engine::Text* TxtName;
  engine::Text* TxtCost;
  engine::Button* BtnClaim;  // the row itself
  engine::Subscription claim;
};

class GiftListDialogController : public DocumentsScreen {
 public:
  static constexpr const char* kLayout = "gifts/GiftListDialog";
  using ScreenMaker = std::function<std::unique_ptr<lobby::LobbyDialog>()>;

  // `make_kyc` builds the KYC screen the first time a claim needs it.
  GiftListDialogController(engine::NodePtr root, engine::Node& parent, DocumentsServices services,
                           ScreenMaker make_kyc);
  ~GiftListDialogController() override;

  // Slides the screen in over the cached catalogue (a newer catalogue shows when it arrives).
  void InitDialog() override;
  void ShowGifts(std::vector<records::GiftModel> gifts);
  void Claim(const records::GiftModel& gift);

  const std::vector<records::GiftModel>& Gifts() const { return gifts_; }
  lobby::LobbyDialog* KycScreen() const { return kycDialog.get(); }

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::ListView* ContentGifts;
  engine::Node* TxtNoDataFound;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void BindRow(engine::Node& node, int index);

  ScreenMaker make_kyc_;
  std::unique_ptr<lobby::LobbyDialog> kycDialog;
  std::vector<records::GiftModel> gifts_;
  std::map<engine::Node*, std::unique_ptr<ItemGift>> rows_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet::gifts
