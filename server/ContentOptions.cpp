/*
 * Registers the command-line and config options for the contact links, rules texts, pictures and
 * table stakes, binding each one to a field of the caller's settings. Registering changes no
 * setting. CLI11 writes a field later, when the caller parses, and an option that is not given
 * leaves its field at the default it already had.
 */
#include "server/ContentOptions.h"

namespace ludo::server {

// CLI11 keeps references to the bound fields, so `settings` has to stay alive and in place until
// `app` has been parsed.
void AddContentOptions(CLI::App& app, ServerSettings& settings) {
  auto& c = settings.content.contact;
  app.add_option("--support-contact", c.support_contact, "Support phone number shown in the app");
  app.add_option("--support-email", c.email, "Support e-mail address");
  app.add_option("--contact-us", c.contact_us, "Address of the contact page");
  app.add_option("--about-us", c.about_us, "Address of the about page");
  app.add_option("--facebook", c.facebook, "Address of the Facebook page");
  app.add_option("--twitter", c.twitter, "Address of the Twitter page");
  app.add_option("--instagram", c.instagram, "Address of the Instagram page");
  app.add_option("--terms-url", c.terms_url, "Address of the terms of service");
  app.add_option("--privacy-policy-url", c.privacy_policy_url, "Address of the privacy policy");
  app.add_option("--game-rule-url", c.game_rule_url, "Address of the game rules page");
  app.add_option("--website", c.website, "Address of the game's website");
  app.add_option("--share-link", c.share_link, "Address players share with friends");
  // capture_default_str copies the field's present value into the help text, so defaults must be
  // in place before this function runs.
  app.add_option("--brand-name", c.brand_name, "Name of the game shown in the app")->capture_default_str();
  app.add_option("--signup-bonus", c.bonus, "Bonus coins announced to new players")
      ->check(CLI::Range(0, 1000000));
  app.add_option("--leaderboard", c.leaderboard_visible, "Show the leaderboard (true or false)")
      ->capture_default_str();

  auto& t = settings.content;
  app.add_option("--classic-rules", t.classic_rules, "Rules text of the classic mode");
  app.add_option("--quick-rules", t.quick_rules, "Rules text of the one-pawn mode");
  app.add_option("--leaderboard-rules", t.leaderboard_rules, "Rules text of the monthly leaderboard");
  app.add_option("--leaderboard-image", t.leaderboard_image,
                 "Picture address of this month's leaderboard banner");
  app.add_option("--leaderboard-prize-image", t.leaderboard_prize_image,
                 "Picture address of last month's prize");
  app.add_option("--ad-url", t.ad_url, "Address of the advertisement (empty: none)");

  auto& tables = settings.tables;
  // The delimiter splits one argument into elements, and the range check then runs on each:
  // "10,25,50" gives three stakes, while "10,-5" fails the whole parse. Both bounds are allowed,
  // so a stake of 0 passes.
  app.add_option("--bet-amounts", tables.bet_amounts, "Stakes of the tables in whole coins, e.g. 10,25,50")
      ->delimiter(',')
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{10'000'000}))
      ->capture_default_str();
  app.add_option("--gold-bet-amounts", tables.gold_bet_amounts, "Stakes of the GOLD edition's tables")
      ->delimiter(',')
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{10'000'000}))
      ->capture_default_str();
  // A whole percentage with both ends allowed: 0 leaves the house nothing, 100 gives it all the
  // stakes.
  app.add_option("--house-percent", tables.house_percent, "Share of the stakes the house keeps")
      ->check(CLI::Range(0, 100))
      ->capture_default_str();
}

}  // namespace ludo::server
