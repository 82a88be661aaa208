/*
 * Builds a single table of record codecs and searches it by name. An entry joins the name stored
 * in a record type with two plain function pointers made by CodecOf, one that re-encodes JSON text
 * and one that writes a default record. Callers that hold only a name at run time look it up with
 * FindRecord and then work through those pointers, so they need no knowledge of the C++ type.
 */
#include "records/Registry.h"

#include "records/AccountRecords.h"
#include "records/CacheRecords.h"
#include "records/ContactRecords.h"
#include "records/GameEventRecords.h"
#include "records/HubRecords.h"
#include "records/LobbyRecords.h"
#include "records/PlayerRecords.h"
#include "records/TableRecords.h"
#include "records/UserRecords.h"
#include "records/WalletRecords.h"

namespace ludo::records {

const std::vector<RecordCodec>& AllRecords() {
  // Built on the first call, and the language makes that initialization thread-safe, so code
  // running during static start-up can call it too. A record type left out of this list still
  // reads and writes through the templates, but FindRecord cannot find it.
  static const std::vector<RecordCodec> all{
      CodecOf<UserProfileModel>(), CodecOf<HudDataModel>(), CodecOf<LoginReqModel>(),
      CodecOf<TableInfoModel>(), CodecOf<ContactModel>(),
      CodecOf<BaseDataModel>(), CodecOf<BroadcastDataModel>(), CodecOf<RoomInfo>(), CodecOf<RoomOptions>(),
      CodecOf<Actor>(), CodecOf<LobbyInfo>(), CodecOf<RpcRequestModel>(), CodecOf<RpcResponseModel>(),
      CodecOf<LPawnDataModel>(), CodecOf<DiceRollData>(), CodecOf<LTurnModel>(), CodecOf<DiceInfoData>(),
      CodecOf<PawnClickData>(), CodecOf<PlayerRankModel>(), CodecOf<LPlayerData>(),
      CodecOf<PlayerPositionModel>(), CodecOf<MsgModel>(), CodecOf<PlayerInfoModel>(),
      CodecOf<TurnSkipDataModel>(), CodecOf<LWinningDataModel>(), CodecOf<PawnSelectenTimeDataModel>(),
      CodecOf<PrivateGameDataModel>(), CodecOf<EvenOddDataModel>(), CodecOf<ReadyDataModel>(),
      CodecOf<HandIdDataModel>(), CodecOf<SyncGameDataModel>(), CodecOf<ChatModel>(), CodecOf<EmojiDataModel>(),
      CodecOf<GiftModel>(), CodecOf<BannerDataModel>(), CodecOf<AdModel>(),
      // remote procedures: account
      CodecOf<RegisterReqModel>(), CodecOf<OtpReqModel>(), CodecOf<OtpResModel>(), CodecOf<RetrievePinReqModel>(),
      CodecOf<RetrievePinResModel>(), CodecOf<ChangePinReqModel>(), CodecOf<ChangePinResModel>(),
      CodecOf<EditProfileReqModel>(), CodecOf<EditProfileResModel>(), CodecOf<UpdateProfileModel>(),
      // lobby
      CodecOf<OnlinePlayers>(), CodecOf<OnlineGameBetReqModel>(), CodecOf<OnlineGameBetResModel>(),
      CodecOf<CreatePvtTblReqModel>(), CodecOf<CreatePvtTblResModel>(), CodecOf<JoinPvtTblReqModel>(),
      CodecOf<JoinPvtTblResModel>(), CodecOf<CurrentGameDataModel>(), CodecOf<GameRulesModel>(),
      CodecOf<NoticeModel>(), CodecOf<UpdateAppModel>(), CodecOf<GameDetails>(), CodecOf<LeaderboardModel>(),
      CodecOf<LeaderboardDataModel>(), CodecOf<LeaderboardModelPrevious>(), CodecOf<LeaderBoardPrevious>(),
      CodecOf<HeadlinesDataModel>(),
      // wallet
      CodecOf<UserAccountDetail>(), CodecOf<UserCoinBalanceResModel>(), CodecOf<WithdrawAmountReqModel>(),
      CodecOf<WithdrawAmountResModel>(), CodecOf<WithdrawHistoryModel>(), CodecOf<KycModel>(), CodecOf<PlanModel>(),
      CodecOf<TransHistoryReq>(), CodecOf<TransHistoryDataModel>(), CodecOf<TransHistoryListDataModel>(),
  };
  return all;
}

// Matches the whole name with case: "TableInfoModel" is found, "tableinfomodel" gives null. The
// result points into the static table, so callers must test it for null and must not free it.
const RecordCodec* FindRecord(std::string_view name) {
  for (const auto& codec : AllRecords()) {
    // The loop variable has to stay a reference, because the address of a per-iteration copy would
    // dangle after the return.
    if (codec.name == name) return &codec;
  }
  return nullptr;
}

}  // namespace ludo::records
