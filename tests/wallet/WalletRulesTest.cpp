// The decisions of the documents, history and gift screens that need nothing else: when the
// history pages, how a row reads the server's date and amounts, what a claim does, what a KYC
// status means for the form, and which picked files become document pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "envelope/Base64.h"
#include "lobby/LobbyGiftButton.h"
#include "shell/app/PictureDecoder.h"
#include "wallet/gifts/GiftClaim.h"
#include "wallet/history/TransactionPaging.h"
#include "wallet/kyc/KycPicture.h"
#include "wallet/kyc/KycState.h"

namespace ludo::wallet {
namespace {

TEST(TransactionPaging, AsksForTheNextPageAtTheLastRowOfWholePages) {
  struct Case {
    int last_visible, page_size, current_page, max_pages;
    bool asks;
  } cases[] = {
      {8, 10, 1, 3, false},  // not yet at the end
      {9, 10, 1, 3, true},   // the tenth row asks for page 2
      {19, 10, 2, 3, true},  // the twentieth for page 3
      {29, 10, 3, 3, false}, // the thirtieth for nothing: there is no page 4
      {16, 10, 2, 3, false}, // page 2 came short: the rows no longer end a whole page
      {0, 1, 1, 1, false},   // a single page
      {9, 10, 1, 0, false},  // an empty history says it has no pages
      {-1, 10, 1, 3, false}, // nothing visible
      {0, 0, 1, 3, false},   // a page size of nothing never pages
  };
  for (const Case& c : cases)
    EXPECT_EQ(history::NeedsNextPage(c.last_visible, c.page_size, c.current_page, c.max_pages), c.asks)
        << c.last_visible << " " << c.page_size << " " << c.current_page << " " << c.max_pages;
}

TEST(TransactionRows, DatesSplitByPositionAndAmountsInShortestForm) {
  const auto full = history::SplitDate("25 Dec 2026 21:06:27");
  EXPECT_EQ(full.day, "25");
  EXPECT_EQ(full.month, "Dec");
  EXPECT_EQ(full.time, "21:06:27");
  const auto shorter = history::SplitDate("05 Jan 20");  // a short text gives what it has
  EXPECT_EQ(shorter.day, "05");
  EXPECT_EQ(shorter.month, "Jan");
  EXPECT_EQ(shorter.time, "");
  EXPECT_EQ(history::SplitDate("").day, "");

  struct Amount {
    double value;
    const char* plain;
    const char* signed_text;
  } amounts[] = {{500, "500", "+500"},     {-250, "-250", "-250"}, {12.5, "12.5", "+12.5"},
                 {-3.05, "-3.05", "-3.05"}, {0, "0", "0"},         {0.1 + 0.2, "0.3", "+0.3"},
                 {-0.001, "0", "0"},        {1e9, "1000000000", "+1000000000"}};
  for (const Amount& a : amounts) {
    EXPECT_EQ(history::PlainAmount(a.value), a.plain) << a.value;
    EXPECT_EQ(history::SignedAmount(a.value), a.signed_text) << a.value;
  }
}

TEST(GiftClaim, DocumentsFirstThenTheBalanceAgainstTheCost) {
  EXPECT_EQ(lobby::GiftCostPaise("500"), 50000);
  EXPECT_EQ(lobby::GiftCostPaise(" 12.5 "), 1250);
  EXPECT_EQ(lobby::GiftCostPaise("12.05"), 1205);
  for (const char* bad : {"", "abc", "-5", "1e3", "12.", ".5", "12.345", "5 coins"})
    EXPECT_EQ(lobby::GiftCostPaise(bad), std::nullopt) << bad;

  records::UserProfileModel player;
  player.Coins = 250;
  EXPECT_EQ(gifts::DecideClaim(player, "250"), gifts::ClaimStep::OpenKyc);  // not approved yet
  player.IsKYC = true;
  struct Case {
    double coins;
    const char* cost;
    gifts::ClaimStep step;
  } cases[] = {
      {250, "250", gifts::ClaimStep::Send},                  // exactly the cost
      {249, "250", gifts::ClaimStep::InsufficientBalance},   // one coin less
      {249.99, "250", gifts::ClaimStep::InsufficientBalance},
      {0.1 + 0.2, "0.30", gifts::ClaimStep::Send},           // compared in paise, not in doubles
      {1000, "twelve", gifts::ClaimStep::UnknownCost},
  };
  for (const Case& c : cases) {
    player.Coins = c.coins;
    EXPECT_EQ(gifts::DecideClaim(player, c.cost), c.step) << c.coins << " for " << c.cost;
  }

  std::vector<records::GiftModel> catalogue(3);
  catalogue[0].Cost = "100";
  catalogue[1].Cost = "250.50";
  catalogue[2].Cost = "not a price";
  EXPECT_EQ(lobby::AffordableGifts(catalogue, 250.5), 2);
  EXPECT_EQ(lobby::AffordableGifts(catalogue, 99), 0);
}

TEST(KycState, StatusTextsComparedWithoutCaseBadgesAsReceived) {
  struct Case {
    const char* status;
    bool submitted, form_open, approved;
  } cases[] = {
      {"", false, true, false},         {"PENDING", true, false, false}, {"Pending", true, false, false},
      {"Rejected", true, true, false},  {"REJECTED", true, true, false}, {"approved", true, false, true},
      {"APPROVED", true, false, true},  {"On hold", true, false, false},
  };
  for (const Case& c : cases) {
    const kyc::KycView view = kyc::ViewOf(c.status);
    EXPECT_EQ(view.submitted, c.submitted) << c.status;
    EXPECT_EQ(view.form_open, c.form_open) << c.status;
    EXPECT_EQ(view.approved, c.approved) << c.status;
    EXPECT_EQ(view.badge, c.submitted ? std::string("KycStatus/") + c.status : std::string()) << c.status;
  }
}

art::Bitmap Plain(int width, int height) {
  art::Bitmap b;
  b.width = width;
  b.height = height;
  b.stride = width * 4;
  b.pixels.assign(static_cast<size_t>(b.stride) * height, 0xFF);
  return b;
}

TEST(KycPicture, PickedFilesAreBoundedDecodedShrunkAndSentAsJpeg) {
  ludo::testing::TempDir dir;
  const auto card = dir.path() / "card.png";
  ASSERT_TRUE(shell::WritePng(Plain(300, 190), card).ok());
  auto picked = kyc::ReadPickedPicture(card);
  ASSERT_TRUE(std::holds_alternative<kyc::PickedPicture>(picked));
  const auto& picture = std::get<kyc::PickedPicture>(picked);
  EXPECT_EQ(picture.scaled.height, 480);
  EXPECT_EQ(picture.scaled.width, 757);  // floor(480 / 190 * 300)
  const std::string jpeg = envelope::Base64Decode(picture.jpeg_base64).value();
  ASSERT_GE(jpeg.size(), 2u);
  EXPECT_EQ(jpeg.substr(0, 2), std::string("\xFF\xD8", 2));

  const auto notes = dir.path() / "notes.jpg";
  std::ofstream(notes) << "milk, tea, sugar\n";
  const auto huge = dir.path() / "huge.png";
  std::ofstream(huge).put('x');
  std::filesystem::resize_file(huge, kyc::kMaxPickedFileBytes + 1);  // sparse: nothing is written
  const auto strip = dir.path() / "strip.png";
  ASSERT_TRUE(shell::WritePng(Plain(2100, 100), strip).ok());
  const auto wide = dir.path() / "wide.png";  // a side over the decoder's bound
  ASSERT_TRUE(shell::WritePng(Plain(9000, 2), wide).ok());
  struct Case {
    std::filesystem::path file;
    kyc::PictureProblem problem;
  } cases[] = {{notes, kyc::PictureProblem::NotAPicture},
               {huge, kyc::PictureProblem::TooLarge},
               {strip, kyc::PictureProblem::TooWide},
               {wide, kyc::PictureProblem::TooLarge},
               {dir.path() / "missing.jpg", kyc::PictureProblem::Unreadable}};
  for (const Case& c : cases) {
    auto result = kyc::ReadPickedPicture(c.file);
    ASSERT_TRUE(std::holds_alternative<kyc::PictureError>(result)) << c.file;
    EXPECT_EQ(std::get<kyc::PictureError>(result).problem, c.problem) << c.file;
  }
}

}  // namespace
}  // namespace ludo::wallet
