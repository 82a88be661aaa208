// Money on the wallet's screens: typed amounts, fees per method and their rounding, the shown forms.
#include <gtest/gtest.h>

#include <optional>

#include "wallet/WalletMoney.h"

namespace ludo::wallet {
namespace {

// No value and zero are different results: "0" parses to 0 paise, while an empty or blank field
// gives nullopt. Spaces around the number are dropped, but one inside it, as in "1 000", refuses
// the text.
TEST(WalletMoney, TypedAmountsAreDecimalRupeesWithAtMostTwoPlaces) {
  struct Case {
    const char* typed;
    std::optional<std::int64_t> paise;
  };
  // The upper bound is 1000000000000 rupees, which is 100000000000000 paise; one rupee more is
  // refused. "5O0" holds a letter O, and the digits of other scripts are refused as well.
  const Case cases[] = {
      {"500", 50000},   {"12.5", 1250},  {"12.50", 1250}, {"0.05", 5},       {" 100 ", 10000},
      {"007", 700},     {"0", 0},        {"", std::nullopt},  {"  ", std::nullopt},
      {"12.345", std::nullopt},  {"12.", std::nullopt},  {".5", std::nullopt},   {"1e3", std::nullopt},
      {"-5", std::nullopt},      {"+5", std::nullopt},   {"1,000", std::nullopt}, {"1 000", std::nullopt},
      {"12.5.0", std::nullopt},  {"5O0", std::nullopt},  {"१००", std::nullopt},
      {"1000000000000", 100000000000000}, {"1000000000001", std::nullopt}, {"99999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAmount(c.typed), c.paise) << "typed '" << c.typed << "'";
}

TEST(WalletMoney, FeesPerMethodRoundHalfUpToThePaisa) {
  struct Case {
    WithdrawFee fee;
    std::int64_t amount, fee_paise, payout;
  };
  // Amounts are in paise, a fixed charge is in rupees. 2.5 % of 33300 is 832.5, which rounds up to
  // 833 and leaves 32467; a fixed 10 takes 1000 paise from any amount here.
  const Case cases[] = {
      {{2.5F, false}, 33300, 833, 32467},      // 8.325 -> 8.33
      {{2.0F, false}, 1250000, 25000, 1225000},
      {{10.0F, true}, 50000, 1000, 49000},     // a fixed fee whatever the amount
      {{10.0F, true}, 1000000, 1000, 999000},
      {{0.0F, true}, 50000, 0, 50000},         // free
      {{2.0F, false}, 12525, 251, 12274},      // 2.505 -> 2.51
      {{2.0F, false}, 12475, 250, 12225},      // 2.495 -> 2.50
      {{1.75F, false}, 10000, 175, 9825},
      {{-3.0F, false}, 10000, 0, 10000},       // a nonsense fee takes nothing
  };
  for (const Case& c : cases) {
    const WithdrawFigures f = FiguresFor(c.fee, c.amount);
    EXPECT_EQ(f.fee, c.fee_paise) << c.fee.charge << (c.fee.fixed ? " fixed" : "%") << " on " << c.amount;
    EXPECT_EQ(f.payout, c.payout) << c.amount;
    EXPECT_EQ(f.total, c.amount);
    // The payout is what the rounded fee leaves, so no paisa appears or gets lost between the two.
    EXPECT_EQ(f.fee + f.payout, f.total);
  }
}

TEST(WalletMoney, AmountsShowInRupeesShortenedFromTenThousand) {
  struct Case {
    std::int64_t paise;
    const char* shown;
  };
  // Shortening starts at exactly 1000000 paise, Rs. 10,000: one paisa less still shows in full as
  // 9999.99. 1225000 paise are 12250 rupees, hence 12.25K. Trailing zeros are dropped, so 1250
  // shows 12.5.
  const Case cases[] = {
      {0, "Rs. 0"},           {833, "Rs. 8.33"},          {32467, "Rs. 324.67"},     {50000, "Rs. 500"},
      {1250, "Rs. 12.5"},     {999999, "Rs. 9999.99"},     {1000000, "Rs. 10K"},      {1225000, "Rs. 12.25K"},
      {1250000, "Rs. 12.5K"}, {150000000, "Rs. 1.5M"},     {5, "Rs. 0.05"},
  };
  for (const Case& c : cases) EXPECT_EQ(RupeesText(c.paise), c.shown) << c.paise;
  // PlainAmount takes rupees, not paise, and does not shorten: 12500 stays 12500 where RupeesText
  // would show 12.5K.
  EXPECT_EQ(PlainAmount(150), "150");
  EXPECT_EQ(PlainAmount(150.5), "150.5");
  EXPECT_EQ(PlainAmount(12500), "12500");
}

TEST(WalletMoney, FeeLabelNamesThePercentOnlyForPercentages) {
  EXPECT_EQ(FeeLabel({10.0F, true}), "Withdrawal Fee (10)");
  EXPECT_EQ(FeeLabel({2.5F, false}), "Withdrawal Fee (2.5%)");
  EXPECT_EQ(FeeLabel({0.0F, true}), "Withdrawal Fee (0)");
}

TEST(WalletMoney, WireRupeesBecomePaiseToTheNearestPaisa) {
  EXPECT_EQ(ToPaise(100.0), 10000);
  EXPECT_EQ(ToPaise(12.34), 1234);
  // In doubles 0.1 + 0.2 is slightly more than 0.3, so the result must be rounded to a whole 30
  // and not carry the error on.
  EXPECT_EQ(ToPaise(0.1 + 0.2), 30);
}

}  // namespace
}  // namespace ludo::wallet
