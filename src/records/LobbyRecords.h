/*
 * Holds plain value types with no behaviour beyond member-by-member comparison. Each record with
 * members names them once more in LUDO_RECORD, so a new member has to be added there as well,
 * while the defaulted comparison picks it up unaided. Numbers start at zero and flags at false, so
 * a fresh record has defined values. Amounts, ranks and points differ in type from record to
 * record, so check the declaration before copying a value between them.
 */
#pragma once
// Requests and answers of the lobby's procedures: bet lists and tables, the game in progress,
// rules, notices, headlines, leaderboards, game details and the update check.
#include <cstdint>

#include "records/Describe.h"
#include "records/Types.h"

namespace ludo::records {

struct OnlinePlayers {
  Text Classic;  // player counts, as text
  Text OneGoti;

  LUDO_RECORD(OnlinePlayers, Classic, OneGoti)
  bool operator==(const OnlinePlayers&) const = default;
};

struct OnlineGameBetReqModel {
  Text UserId;
  Text Lobby;
  int Players = 0;
  Text AppType;  // the edition's name, "NORMAL" or "GOLD"

  LUDO_RECORD(OnlineGameBetReqModel, UserId, Lobby, Players, AppType)
  bool operator==(const OnlineGameBetReqModel&) const = default;
};

struct OnlineGameBetResModel {
  Text BetId;
  Text WinAmt;
  // A 64-bit whole number, so it cannot hold a fraction, whereas the winning amount beside it is
  // text.
  int64_t BetAmt = 0;
  Text OnlinePlayer;

  LUDO_RECORD(OnlineGameBetResModel, BetId, WinAmt, BetAmt, OnlinePlayer)
  bool operator==(const OnlineGameBetResModel&) const = default;
};

struct CreatePvtTblReqModel {
  Text UserId;
  // A double, unlike BetAmt in the bet list; converting this one to an integer would drop any
  // fraction.
  double BetAmount = 0;
  int Players = 0;

  LUDO_RECORD(CreatePvtTblReqModel, UserId, BetAmount, Players)
  bool operator==(const CreatePvtTblReqModel&) const = default;
};

struct CreatePvtTblResModel {
  Text TblId;

  LUDO_RECORD(CreatePvtTblResModel, TblId)
  bool operator==(const CreatePvtTblResModel&) const = default;
};

struct JoinPvtTblReqModel {
  Text UserId;
  Text TblId;

  LUDO_RECORD(JoinPvtTblReqModel, UserId, TblId)
  bool operator==(const JoinPvtTblReqModel&) const = default;
};

// Has no members, so the name and an empty field list are written out by hand, and two instances
// always compare equal.
struct JoinPvtTblResModel {
  static constexpr std::string_view kRecordName = "JoinPvtTblResModel";
  static constexpr auto Fields() { return std::tuple<>{}; }
  bool operator==(const JoinPvtTblResModel&) const = default;
};

// The unfinished game of the user, if any.
struct CurrentGameDataModel {
  Text RoomName;
  Text LobbyId;
  Text RoomId;
  bool IsSearchingEnable = false;
  int MaxPlayer = 0;
  double Bet = 0;

  LUDO_RECORD(CurrentGameDataModel, RoomName, LobbyId, RoomId, IsSearchingEnable, MaxPlayer, Bet)
  bool operator==(const CurrentGameDataModel&) const = default;
};

struct GameRulesModel {
  Text GameMode;
  Text GameRules;

  LUDO_RECORD(GameRulesModel, GameMode, GameRules)
  bool operator==(const GameRulesModel&) const = default;
};

// A notice, and the leaderboard rules.
struct NoticeModel {
  Text Msg;

  LUDO_RECORD(NoticeModel, Msg)
  bool operator==(const NoticeModel&) const = default;
};

struct UpdateAppModel {
  Text IOSAppLink;
  Text AndroidAppLink;
  // The version is a number, not dotted text, so 1.10 and 1.1 are the same value. Compare it with
  // another float: 1.1 as a double differs slightly from 1.1 as a float.
  float UpdatedAndroidAppVersion = 0;
  float UpdatedIOSAppVersion = 0;
  bool IsForcefulUpdate = false;

  LUDO_RECORD(UpdateAppModel, IOSAppLink, AndroidAppLink, UpdatedAndroidAppVersion, UpdatedIOSAppVersion,
              IsForcefulUpdate)
  bool operator==(const UpdateAppModel&) const = default;
};

// Every member is text, including amounts, rank and dates, so convert before calculating or
// sorting.
struct GameDetails {
  Text Game;
  Text UserId;
  Text Bet;
  Text WinRank;
  Text WinAmt;
  Text Date;
  Text WinDate;

  LUDO_RECORD(GameDetails, Game, UserId, Bet, WinRank, WinAmt, Date, WinDate)
  bool operator==(const GameDetails&) const = default;
};

struct LeaderboardModel {
  Text UserId;
  Text Name;
  // Rank and points are text in this row; sorted as text, "10" would come before "9".
  Text Rank;
  Text Points;
  Text Pic;
  Text MobNo;

  LUDO_RECORD(LeaderboardModel, UserId, Name, Rank, Points, Pic, MobNo)
  bool operator==(const LeaderboardModel&) const = default;
};

struct LeaderboardDataModel {
  Text Img;
  Text Rules;
  List<LeaderboardModel> LeaderBoardData;

  LUDO_RECORD(LeaderboardDataModel, Img, Rules, LeaderBoardData)
  bool operator==(const LeaderboardDataModel&) const = default;
};

// Unlike LeaderboardModel, this row has rank and points as integers, so the two row types cannot
// stand in for each other.
struct LeaderboardModelPrevious {
  Text Name;
  Text MonthYear;
  int64_t Rank = 0;
  int64_t Points = 0;
  Text Pic;
  Text MobNo;
  Text UserId;

  LUDO_RECORD(LeaderboardModelPrevious, Name, MonthYear, Rank, Points, Pic, MobNo, UserId)
  bool operator==(const LeaderboardModelPrevious&) const = default;
};

struct LeaderBoardPrevious {
  Text Img;
  // The rows carry a MonthYear of their own, and nothing here keeps the two in step.
  Text MonthYear;
  List<LeaderboardModelPrevious> Players;

  LUDO_RECORD(LeaderBoardPrevious, Img, MonthYear, Players)
  bool operator==(const LeaderBoardPrevious&) const = default;
};

struct HeadlinesDataModel {
  // One text for all headlines, not a list.
  Text Headlines;

  LUDO_RECORD(HeadlinesDataModel, Headlines)
  bool operator==(const HeadlinesDataModel&) const = default;
};

}  // namespace ludo::records
