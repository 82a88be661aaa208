// Rupee texts as players and operators write them, the fee of each kind, and the fee options.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "server/Options.h"
#include "server/services/Money.h"
#include "server/services/WithdrawRequest.h"

namespace ludo::server {
namespace {

// ParseRupees gives an optional count of paise, and an empty pair of braces in the table means
// that the text is refused. A third decimal is refused, not rounded, so no amount changes
// silently.
TEST(Money, RupeeTextsBecomePaiseExactlyOrNotAtAll) {
  struct Case {
    const char* text;
    bool negative_allowed;
    std::optional<std::int64_t> paise;
  };
  // A single decimal digit counts tens of paise: "12.5" is 12 rupees and 50 paise, so 1250. A
  // minus sign passes only where the caller allows it, which is why "-3.05" appears twice with
  // different results.
  const Case cases[] = {
      {"500", false, 50000}, {"12.5", false, 1250}, {"12.50", false, 1250},       {"0.05", false, 5},
      {"-3.05", true, -305}, {"-3.05", false, {}},  {"1.005", false, {}},         {"1.", false, {}},
      {".5", false, {}},     {"", false, {}},       {"1e3", false, {}},           {" 1", false, {}},
      {"1,000", false, {}},  {"+1", false, {}},     {"9999999999999", false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRupees(c.text, c.negative_allowed), c.paise) << c.text;
  // What FormatRupees writes must read back as the same amount. The negative flag is on because
  // the list includes -305.
  for (std::int64_t paise : {0, 5, 50, 1250, 50000, -305, 123456789})
    EXPECT_EQ(ParseRupees(FormatRupees(paise), true), paise);
  EXPECT_EQ(FormatRupees(50000), "500");
  // Paise below ten keep their leading zero, since "12.5" would read back as 1250 and not 1205.
  EXPECT_EQ(FormatRupees(1205), "12.05");
  EXPECT_EQ(FormatRupees(-305), "-3.05");
}

TEST(Money, FeesAreFixedPaiseOrPercentRoundedHalfUp) {
  EXPECT_EQ(WithdrawalFee({1000, true}, 50000), 1000);  // Rs. 10 on Rs. 500
  // A fee that is not fixed counts hundredths of a percent, so 250 is 2.5 %. Here 33300 * 250 /
  // 10000 = 832.5 paise, and the half goes up to 833.
  EXPECT_EQ(WithdrawalFee({250, false}, 33300), 833);   // 2.5 % of Rs. 333 is Rs. 8.325
  EXPECT_EQ(WithdrawalFee({200, false}, 1250000), 25000);
  EXPECT_EQ(WithdrawalFee({0, true}, 100), 0);
}

TEST(Money, CashFeaturesLimitsAndFeesComeFromTheConfigAndTheCommandLine) {
  testing::TempDir dir;
  const std::string config = (dir.path() / "server.conf").string();
  // The percent sign decides the kind of fee: "1.5%" becomes 150 and not fixed, while the bare "7"
  // on the command line becomes a fixed 700 paise.
  std::ofstream(config) << "cash-features = true\nwithdraw-fee-upi = \"1.5%\"\n";
  const char* argv[] = {"ludo-server", "--withdraw-min",      "50", "--withdraw-max",
                        "2500.50",     "--withdraw-fee-bank", "7",  "--config",
                        config.c_str()};
  std::ostringstream out, err;
  auto line = ParseCommandLine(static_cast<int>(std::size(argv)), argv, out, err);
  ASSERT_TRUE(line.options) << err.str();
  const auto& s = line.options->settings;
  EXPECT_TRUE(s.cash_features);
  EXPECT_EQ(s.wallet.paytm_fee.value, 200);  // the default: 2 %
  EXPECT_FALSE(s.wallet.paytm_fee.fixed);
  EXPECT_EQ(s.wallet.min_withdraw, 5000);
  EXPECT_EQ(s.wallet.max_withdraw, 250050);
  EXPECT_EQ(s.wallet.upi_fee.value, 150);
  EXPECT_FALSE(s.wallet.upi_fee.fixed);
  EXPECT_EQ(s.wallet.bank_fee.value, 700);
  EXPECT_TRUE(s.wallet.bank_fee.fixed);

  // The config file is the one accepted above, so only the added option can cause the refusal.
  for (const char* bad :
       {"--withdraw-fee-upi=101%", "--withdraw-min=0", "--withdraw-max=1.234", "--withdraw-fee-bank=ten"}) {
    const char* bad_argv[] = {"ludo-server", bad, "--config", config.c_str()};
    std::ostringstream o, e;
    auto parsed = ParseCommandLine(4, bad_argv, o, e);
    EXPECT_FALSE(parsed.options) << bad;
    EXPECT_EQ(parsed.exit_code, 2) << bad;
  }
}

}  // namespace
}  // namespace ludo::server
