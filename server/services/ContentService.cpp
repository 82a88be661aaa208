/*
 * Answers the app's content requests and pushes the banner list after a login. Register ties each
 * procedure name to a handler. Handlers that need only settings answer at once; the others check
 * their input first, then give OnDatabase a lambda that queries a ContentStore and returns the
 * answer to send. Those lambdas carry copies of what they need from the call and the settings, so
 * they hold no reference to either. A failed query goes through StoreFailed, except in OnLoggedIn,
 * where there is no request to refuse.
 */
#include "server/services/ContentService.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/Log.h"
#include "server/services/ContentStore.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// Both limits are inclusive and count bytes, as size() does: UpdatePushToken takes a device id of
// 128 bytes and refuses one of 129.
constexpr std::size_t kMaxDeviceId = 128;
constexpr std::size_t kMaxPushToken = 4096;

// Splits a failure in two: the store's own message goes to the log, while the player gets only the
// fixed text, so no database detail reaches the app.
ProcedureAnswer StoreFailed(const Error& error) {
  log::Error("content: {}", error.message);
  return ProcedureAnswer::Refused(kStoreFailedMessage);
}

// An empty setting is sent as JSON null, so its key is still present in the answer.
json TextOrNull(const std::string& text) { return text.empty() ? json() : json(text); }

// A version text ("2.3") as the number the app compares; 0 when it is none.
double VersionNumber(const std::string& text) {
  // strtod leaves `end` at the start of the text when it could read no number, which is how a text
  // without one is told apart. Reading stops at the first character that doesn't fit, so "2.3.1"
  // gives 2.3.
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end && end != text.c_str() ? value : 0.0;
}

// Day first, in UTC: 86400 gives "02/01/1970".
std::string DayText(std::int64_t unix_seconds) {
  // floor rounds towards the past, so a negative time still lands on its own day: -1 is
  // 31/12/1969, where cutting towards zero would give 01/01/1970.
  const std::chrono::sys_days day =
      std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(unix_seconds)));
  const std::chrono::year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}

// Whatever isn't one of the two named kinds is labelled "Private". GameWinDetails lets only three
// kinds through, so there the last line stands for "PRIVATE" alone.
const char* WinGameLabel(const std::string& win_type) {
  if (win_type == "TWO_PLAYER") return "2 Player";
  if (win_type == "FOUR_PLAYER") return "4 Player";
  return "Private";
}

}  // namespace

// Counts in whole calendar months, so their differing lengths don't matter and the year carries
// over. For 1767225600 (1 January 2026, 00:00 UTC) and `months_back` 1, `first` is December 2025,
// `start` 1764547200, `end` 1767225600 and the name "December 2025".
Month Month::Of(std::int64_t unix_seconds, int months_back) {
  using namespace std::chrono;
  const sys_days day = floor<days>(sys_seconds(seconds(unix_seconds)));
  const year_month_day date(day);
  const year_month first = year_month(date.year(), date.month()) - months(months_back);
  const year_month next = first + months(1);
  static constexpr const char* kNames[] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
  Month month;
  // `first / 1` is day one of the month, taken at midnight UTC. `end` is the same point of the
  // following month, so neighbouring months meet without a gap and no second belongs to both.
  month.start = sys_seconds(sys_days(first / 1)).time_since_epoch().count();
  month.end = sys_seconds(sys_days(next / 1)).time_since_epoch().count();
  // chrono numbers months from 1, the array from 0.
  month.name = std::string(kNames[static_cast<unsigned>(first.month()) - 1]) + " " +
               std::to_string(static_cast<int>(first.year()));
  return month;
}

std::string MaskMobile(const std::string& mobile) {
  // With four characters or fewer, the two leading and two trailing ones kept below would show the
  // whole number, so all of it is masked. Five is the first length that shows digits: "12345"
  // becomes "12X45". The length stays the same in both cases.
  if (mobile.size() <= 4) return std::string(mobile.size(), 'X');
  return mobile.substr(0, 2) + std::string(mobile.size() - 4, 'X') + mobile.substr(mobile.size() - 2);
}

std::string CoinsText(std::int64_t paise) {
  const bool negative = paise < 0;
  // The sign is dropped in unsigned arithmetic because the lowest int64 value has no positive
  // counterpart, and negating it as signed would overflow. -305 gives the magnitude 305 and then
  // "-3.05".
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
  if (magnitude % 100 != 0) {
    char cents[4];
    // The two-digit format keeps the leading zero: 1205 paise are "12.05", not "12.5". Whole
    // amounts skip this block and get no point at all.
    std::snprintf(cents, sizeof cents, "%02u", static_cast<unsigned>(magnitude % 100));
    text += std::string(".") + cents;
  }
  return text;
}

void ContentService::Register(ProcedureRegistry& registry) {
  // Turns a member function into the plain callable the registry takes. The closure holds `this`,
  // so the service has to be alive whenever a registered procedure is called.
  auto bind = [this](void (ContentService::*handler)(const ProcedureCall&, AnswerFn)) {
    return [this, handler](const ProcedureCall& call, AnswerFn answer) {
      (this->*handler)(call, std::move(answer));
    };
  };
  // What the app needs before anyone logs in: its configuration, the rules and the version check.
  registry.Add("getcontactusdata", Access::BeforeLogin, bind(&ContentService::ContactData));
  registry.Add("gamerules", Access::BeforeLogin, bind(&ContentService::GameRules));
  registry.Add("leaderboardrules", Access::BeforeLogin, bind(&ContentService::LeaderboardRules));
  registry.Add("checkforupdate", Access::BeforeLogin, bind(&ContentService::CheckForUpdate));
  // The entries from here on ask for Access::User. GameWinDetails and UpdatePushToken use
  // call.user_id as it comes, without a check of their own, so they depend on that level.
  registry.Add("notice", Access::User, bind(&ContentService::Notice));
  registry.Add("getheadlines", Access::User, bind(&ContentService::Headlines));
  registry.Add("getadv", Access::User, bind(&ContentService::Advertisement));
  registry.Add("getleaderboardlist", Access::User, bind(&ContentService::Leaderboard));
  registry.Add("getgamewindetails", Access::User, bind(&ContentService::GameWinDetails));
  registry.Add("updatefcmtoken", Access::User, bind(&ContentService::UpdatePushToken));
}

// nullopt stands for both "no banners" and "the query failed"; either way nothing is pushed, and a
// failure shows up only in the log. The connection id is copied into the second lambda, which may
// run after this call has returned.
void ContentService::OnLoggedIn(const std::string& connection_id) {
  s_.database.Ask<std::optional<json>>(
      [](Database& db) -> std::optional<json> {
        auto banners = ContentStore(db).Banners(kMaxListed);
        if (!banners) {
          log::Error("content: {}", banners.error().message);
          return std::nullopt;
        }
        if (banners->empty()) return std::nullopt;
        json list = json::array();
        for (const auto& b : *banners)
          list.push_back({{"Id", std::to_string(b.id)}, {"Url", b.url}, {"Img", b.image}});
        return list;
      },
      [this, connection_id](std::optional<json> list) {
        if (list) push_(connection_id, "banner_list", ProcedureAnswer::Ok(std::move(*list)));
      },
      std::nullopt);
}

void ContentService::ContactData(const ProcedureCall&, AnswerFn answer) {
  const auto& c = s_.settings.content.contact;
  // One setting drives both the add-coin and the withdraw switch, so the app can't be shown one
  // without the other.
  const bool cash = s_.settings.cash_features;
  // public_base_ is called for each request instead of being stored as text, so the answer carries
  // the address as it is at that moment.
  answer(ProcedureAnswer::Ok({{"ContactUs", TextOrNull(c.contact_us)},
                              {"AboutUs", TextOrNull(c.about_us)},
                              {"Email", TextOrNull(c.email)},
                              {"Facebook", TextOrNull(c.facebook)},
                              {"Twitter", TextOrNull(c.twitter)},
                              {"Instagram", TextOrNull(c.instagram)},
                              {"SupportContact", TextOrNull(c.support_contact)},
                              {"TermsUrl", TextOrNull(c.terms_url)},
                              {"PrivacyPolicyUrl", TextOrNull(c.privacy_policy_url)},
                              // The app appends paths such as "uploads/profile/NAME".
                              {"BaseUrl", public_base_() + "/"},
                              {"GameRuleUrl", TextOrNull(c.game_rule_url)},
                              {"IsAddCoinVisible", cash},
                              {"IsWithdrawVisible", cash},
                              {"IsLeaderboardVisible", c.leaderboard_visible},
                              {"Website", TextOrNull(c.website)},
                              {"ShareLink", TextOrNull(c.share_link)},
                              {"BrandName", TextOrNull(c.brand_name)},
                              {"Bonus", c.bonus}}));
}

// The answer has two entries even when a rules text is empty; such a text goes out as "", not as
// null.
void ContentService::GameRules(const ProcedureCall&, AnswerFn answer) {
  const auto& content = s_.settings.content;
  answer(ProcedureAnswer::Ok(json::array({{{"GameMode", "CLASSIC"}, {"GameRules", content.classic_rules}},
                                          {{"GameMode", "QUICK"}, {"GameRules", content.quick_rules}}})));
}

void ContentService::LeaderboardRules(const ProcedureCall&, AnswerFn answer) {
  answer(ProcedureAnswer::Ok({{"Msg", s_.settings.content.leaderboard_rules}}));
}

// The version texts are parsed on each call, and one that is unset reaches the app as 0.
void ContentService::CheckForUpdate(const ProcedureCall&, AnswerFn answer) {
  const auto& v = s_.settings.version;
  answer(ProcedureAnswer::Ok({{"IOSAppLink", TextOrNull(v.ios_app_link)},
                              {"AndroidAppLink", TextOrNull(v.android_app_link)},
                              {"UpdatedAndroidAppVersion", VersionNumber(v.updated_android_version)},
                              {"UpdatedIOSAppVersion", VersionNumber(v.updated_ios_version)},
                              {"IsForcefulUpdate", v.forceful_update}}));
}

void ContentService::Advertisement(const ProcedureCall&, AnswerFn answer) {
  const std::string& ad = s_.settings.content.ad_url;
  // Without an advertisement the data as a whole is null, instead of an object with an empty
  // "AdUrl".
  answer(ProcedureAnswer::Ok(ad.empty() ? json() : json{{"AdUrl", ad}}));
}

void ContentService::Notice(const ProcedureCall&, AnswerFn answer) {
  s_.OnDatabase(
      [](Sql& sql) {
        auto notice = ContentStore(sql).LatestNotice();
        if (!notice) return StoreFailed(notice.error());
        // No notice is an empty text: the app says so in the player's language, and does not open
        // the notice by itself for nothing.
        return ProcedureAnswer::Ok({{"Msg", *notice}});
      },
      std::move(answer));
}

void ContentService::Headlines(const ProcedureCall&, AnswerFn answer) {
  s_.OnDatabase(
      [](Sql& sql) {
        auto headlines = ContentStore(sql).Headlines(kMaxListed);
        if (!headlines) return StoreFailed(headlines.error());
        // Starts as an explicit array because a default json is null: with no headlines the loop
        // adds nothing, and the app must still get [].
        json list = json::array();
        for (const auto& text : *headlines) list.push_back({{"Headlines", text}});
        return ProcedureAnswer::Ok(std::move(list));
      },
      std::move(answer));
}

void ContentService::Leaderboard(const ProcedureCall& call, AnswerFn answer) {
  // Only the two exact spellings pass, and anything else, including an empty text, is refused
  // before the database is touched.
  const std::string period = call.Text("Time");
  const bool last_month = period == "LastMonth";
  if (!last_month && period != "CurrentMonth")
    return answer(ProcedureAnswer::Refused("Choose this month or last month."));
  // The month is fixed here, when the request is handled, so a wait for the database across
  // midnight on the last day can't change which month is read.
  const Month month = Month::Of(s_.now(), last_month ? 1 : 0);
  const auto& content = s_.settings.content;
  s_.OnDatabase(
      [month, last_month, img = content.leaderboard_image, prize = content.leaderboard_prize_image,
       rules = content.leaderboard_rules](Sql& sql) {
        auto leaders = ContentStore(sql).Leaders(month.start, month.end, kMaxListed);
        if (!leaders) return StoreFailed(leaders.error());
        json players = json::array();
        // The rank is the position in the store's order, so equal points still give different
        // ranks: two leaders with 40 points each become 1 and 2.
        std::int64_t rank = 0;
        for (const auto& l : *leaders) {
          ++rank;
          // The two periods differ in shape as well as in fields: last month sends rank and points
          // as JSON numbers, the current month sends them as text. Keep each branch's types when
          // changing a field.
          if (last_month)
            players.push_back({{"Name", l.name},
                               {"MonthYear", month.name},
                               {"Rank", rank},
                               {"Points", l.points},
                               {"Pic", l.picture},
                               {"MobNo", MaskMobile(l.mobile)},
                               {"UserId", l.user_id}});
          else
            players.push_back({{"UserId", l.user_id},
                               {"Name", l.name},
                               {"Rank", std::to_string(rank)},
                               {"Points", std::to_string(l.points)},
                               {"Pic", l.picture},
                               {"MobNo", MaskMobile(l.mobile)}});
        }
        // The current month answers with its image and rules even when nobody has points yet;
        // "LeaderBoardData" is then an empty array.
        if (!last_month)
          return ProcedureAnswer::Ok(
              {{"Img", TextOrNull(img)}, {"Rules", rules}, {"LeaderBoardData", players}});
        // Last month comes under a name of its own; a month nobody played is no entry at all.
        json months = json::array();
        if (!players.empty())
          months.push_back({{"Img", TextOrNull(prize)}, {"MonthYear", month.name}, {"Players", players}});
        ProcedureAnswer previous = ProcedureAnswer::Ok(std::move(months));
        previous.method = "getleaderboardlistprevious";
        return previous;
      },
      std::move(answer));
}

void ContentService::GameWinDetails(const ProcedureCall& call, AnswerFn answer) {
  const std::string win_type = call.Text("WinType");
  // An unknown kind has to stop here, since WinGameLabel would call it "Private".
  if (win_type != "TWO_PLAYER" && win_type != "FOUR_PLAYER" && win_type != "PRIVATE")
    return answer(ProcedureAnswer::Refused("There are no games of that kind."));
  s_.OnDatabase(
      [user = call.user_id, win_type](Sql& sql) {
        auto wins = ContentStore(sql).Wins(user, win_type, kMaxListed);
        if (!wins) return StoreFailed(wins.error());
        json list = json::array();
        // Amounts and rank go out as text, so a bet of 1250 paise is "12.50". "Date" is the day
        // the game started and "WinDate" the day it finished; they differ for a game played across
        // midnight UTC.
        for (const auto& w : *wins)
          list.push_back({{"Game", WinGameLabel(win_type)},
                          {"UserId", user},
                          {"Bet", CoinsText(w.bet_paise)},
                          {"WinRank", std::to_string(w.win_rank)},
                          {"WinAmt", CoinsText(w.win_paise)},
                          {"Date", DayText(w.started_at)},
                          {"WinDate", DayText(w.finished_at)}});
        return ProcedureAnswer::Ok(std::move(list));
      },
      std::move(answer));
}

void ContentService::UpdatePushToken(const ProcedureCall& call, AnswerFn answer) {
  const std::string device = call.Text("DeviceId");
  const std::string token = call.Text("DeviceToken");
  // Both values are needed, as the device is part of the row's key and the token is its content.
  if (device.empty() || device.size() > kMaxDeviceId || token.empty() || token.size() > kMaxPushToken)
    return answer(ProcedureAnswer::Refused("That device cannot receive notifications."));
  // Sending a token again for the same user and device replaces the stored one, so the app may
  // repeat this call freely. Success carries no data, only null.
  s_.OnDatabase(
      [user = call.user_id, device, token, now = s_.now()](Sql& sql) {
        if (auto saved = ContentStore(sql).SavePushToken(user, device, token, now); !saved)
          return StoreFailed(saved.error());
        return ProcedureAnswer::Ok(nullptr);
      },
      std::move(answer));
}

}  // namespace ludo::server
