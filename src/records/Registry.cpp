#include "records/Registry.h"

#include "records/CacheRecords.h"
#include "records/ContactRecords.h"
#include "records/GameEventRecords.h"
#include "records/HubRecords.h"
#include "records/PlayerRecords.h"
#include "records/TableRecords.h"
#include "records/UserRecords.h"

namespace ludo::records {

const std::vector<RecordCodec>& AllRecords() {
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
  };
  return all;
}

const RecordCodec* FindRecord(std::string_view name) {
  for (const auto& codec : AllRecords()) {
    if (codec.name == name) return &codec;
  }
  return nullptr;
}

}  // namespace ludo::records
