#pragma once
// What the server tells every player: contact data and feature switches, rules, the notice,
// headlines, banners, the advertisement, the monthly leaderboard, the user's won games, the
// version check and the push-notification token of each device.
#include <functional>
#include <string>

#include "server/services/Procedure.h"
#include "server/services/ProcedureRegistry.h"

namespace ludo::server {

// Sends an answer no request asked for ("banner_list") to one connection; on the I/O thread.
using PushFn =
    std::function<void(const std::string& connection_id, const std::string& method, ProcedureAnswer answer)>;

class ContentService {
 public:
  // `public_base`: the address the app reaches the web endpoints at, without a trailing "/".
  ContentService(Services& services, std::function<std::string()> public_base, PushFn push)
      : s_(services), public_base_(std::move(public_base)), push_(std::move(push)) {}

  void Register(ProcedureRegistry& registry);

  // After a connection's user logged in: pushes "banner_list" when there are banners.
  void OnLoggedIn(const std::string& connection_id);

  static constexpr std::size_t kMaxListed = 50;  // rows of a leaderboard, win list, headlines, banners

 private:
  void ContactData(const ProcedureCall& call, AnswerFn answer);
  void GameRules(const ProcedureCall& call, AnswerFn answer);
  void Notice(const ProcedureCall& call, AnswerFn answer);
  void Headlines(const ProcedureCall& call, AnswerFn answer);
  void Advertisement(const ProcedureCall& call, AnswerFn answer);
  void LeaderboardRules(const ProcedureCall& call, AnswerFn answer);
  void Leaderboard(const ProcedureCall& call, AnswerFn answer);
  void GameWinDetails(const ProcedureCall& call, AnswerFn answer);
  void CheckForUpdate(const ProcedureCall& call, AnswerFn answer);
  void UpdatePushToken(const ProcedureCall& call, AnswerFn answer);

  Services& s_;
  std::function<std::string()> public_base_;
  PushFn push_;
};

// The calendar month of a Unix time (UTC): [start, end) in Unix seconds and its name
// ("December 2026"). `months_back` 1 is the month before.
struct Month {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string name;

  static Month Of(std::int64_t unix_seconds, int months_back = 0);
};

// "9876543210" -> "98XXXXXX10": other players' numbers are shown, never given away.
std::string MaskMobile(const std::string& mobile);

// Integer paise as coins text: "25", "12.50".
std::string CoinsText(std::int64_t paise);

}  // namespace ludo::server
