// Content procedures: contact and configuration data, rules, notices, headlines, leaderboards,
// game details, banners, the advertisement, the push token and the update check.
#include "network/RpcFamily.h"

namespace ludo::network {

using records::BaseDataModel;

namespace {

// The answer's Data as the text a cache keeps; nothing when the server sent none.
std::optional<std::string> CacheText(const BaseDataModel& response) {
  // Null differs from empty: a null Data leaves the cache as it was, while an empty list is still
  // written as text and replaces what was kept.
  if (response.Data.is_null()) return std::nullopt;
  return records::WriteMessage(response.Data);
}

}  // namespace

// Answers take one of two paths here. Most go to the slot that the matching request method stored;
// contact data, banners and the advertisement go into the store instead, so whoever needs them
// reads them there and no caller waits on a callback.
void RpcController::AddContentProcedures() {
  AddProcedure(RPC::GET_CONTACT_US_DATA, "GET_CONTACT_US_DATA", Overlay::Loader,
               [this](const BaseDataModel& r) {
                 if (!r.Status || r.Data.is_null()) return;  // silent: start-up carries on with what it has
                 // Kept as a typed record, unlike the banners and the advertisement, which are
                 // cached as JSON text.
                 store_->SetContactUsData(Retype<records::ContactModel>(r.Data));
               });
  AddProcedure(RPC::GAME_RULES, "GAME_RULES", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetGameRules));
  AddProcedure(RPC::GET_GAME_WIN_DETAILS, "GET_GAME_WIN_DETAILS", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetGameWinDetails));
  AddProcedure(RPC::GET_NOTICE, "GET_NOTICE", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseNoticeData));
  AddProcedure(RPC::GET_HEADLINES, "GET_HEADLINES", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetHeadlines));
  AddProcedure(RPC::GET_LEADERBOARD_LIST, "GET_LEADERBOARD_LIST", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetLeaderboardList));
  // GetLeaderboardList fills this slot too, although the request it sends is GET_LEADERBOARD_LIST.
  AddProcedure(RPC::LEADER_BOARD_PREVIOUS, "LEADER_BOARD_PREVIOUS", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetLeaderboardPrevMonthData));
  AddProcedure(RPC::LEADER_BOARD_RULES, "LEADER_BOARD_RULES", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseGetLeaderboardRules));
  AddProcedure(RPC::BANNER_LIST, "BANNER_LIST", Overlay::None, [this](const BaseDataModel& r) {
    if (!r.Status) return;  // silent: the lobby keeps the banners it has
    if (auto text = CacheText(r)) store_->SetBannerData(*text);
  });
  AddProcedure(RPC::GET_ADVERTISEMENT, "GET_ADVERTISEMENT", Overlay::DataLoader,
               [this](const BaseDataModel& r) {
                 // A refusal is shown to the player here, unlike for the banners; either way the
                 // stored advertisement stays.
                 if (!r.Status) return Toast(r);
                 if (auto text = CacheText(r)) store_->SetAdData(*text);
               });
  AddProcedure(RPC::CHECK_FOR_UPDATE, "CHECK_FOR_UPDATE", Overlay::DataLoader,
               ToSlot(&RpcController::OnResponseUpdateApp));
}

// Takes no slot, because the answer ends up in the store; a caller that needs to know when it
// arrives gets no signal from here.
void RpcController::GetContactUsData(const std::string& app_version, const std::string& platform_name) {
  RequestRecord(RPC::GET_CONTACT_US_DATA,
                records::StringMap{{"AppVer", app_version}, {"Platform", platform_name}});
}

// The rules do not depend on the player, so the request carries a null value instead of the
// ForUser map.
void RpcController::GetGameRules(ListSlot<records::GameRulesModel> slot) {
  OnResponseGetGameRules = std::move(slot);
  Request(RPC::GAME_RULES, records::Any());
}

void RpcController::GetGameWinDetails(records::GameWinType type, ListSlot<records::GameDetails> slot) {
  OnResponseGetGameWinDetails = std::move(slot);
  records::StringMap request = ForUser();
  // The type travels as the enum's name, not its number, so renaming an enumerator changes the
  // request.
  request.Set("WinType", std::string(records::EnumName(type)));
  RequestRecord(RPC::GET_GAME_WIN_DETAILS, request, kShowsDataLoader);
}

// The caller supplies the whole request; nothing about the player is added here.
void RpcController::GetNoticeData(const records::StringMap& request, Slot<records::NoticeModel> slot) {
  OnResponseNoticeData = std::move(slot);
  RequestRecord(RPC::GET_NOTICE, request);
}

void RpcController::GetHeadlines(ListSlot<records::HeadlinesDataModel> slot) {
  OnResponseGetHeadlines = std::move(slot);
  RequestRecord(RPC::GET_HEADLINES, ForUser(), kShowsDataLoader);
}

void RpcController::GetLeaderboardList(records::LEADERBOARD_PERIOD period,
                                       Slot<records::LeaderboardDataModel> slot,
                                       ListSlot<records::LeaderBoardPrevious> previous) {
  // Both slots are set before the single request goes out, so the previous month's answer finds
  // its receiver whichever of the two arrives first. Passing an empty slot drops the one kept from
  // an earlier call.
  OnResponseGetLeaderboardList = std::move(slot);
  OnResponseGetLeaderboardPrevMonthData = std::move(previous);
  records::StringMap request = ForUser();
  // Sent by name, like WinType above.
  request.Set("Time", std::string(records::EnumName(period)));
  RequestRecord(RPC::GET_LEADERBOARD_LIST, request, kShowsDataLoader);
}

// The rules arrive in the same record type as a notice, but have their own slot, so the two
// requests can be under way together.
void RpcController::GetLeaderboardRules(Slot<records::NoticeModel> slot) {
  OnResponseGetLeaderboardRules = std::move(slot);
  Request(RPC::LEADER_BOARD_RULES, records::Any());
}

void RpcController::UpdateFcmToken(const std::string& token) {
  records::StringMap request = ForUser();
  // The same device id LoginUser sends, so the token and the login name the same device.
  request.Set("DeviceId", server_.device().Info().device_id);
  request.Set("DeviceToken", token);
  RequestRecord(RPC::UPDATE_FCM_TOKEN, request);
}

// No slot here either: a successful answer with data goes to the store through SetAdData.
void RpcController::GetAd() { RequestRecord(RPC::GET_ADVERTISEMENT, ForUser()); }

// The request goes out as the caller built it, and the answer, handled in AddContentProcedures,
// reaches the slot set here. A later check replaces the slot of one still unanswered.
void RpcController::CheckForUpdate(const records::StringMap& request, Slot<records::UpdateAppModel> slot) {
  OnResponseUpdateApp = std::move(slot);
  RequestRecord(RPC::CHECK_FOR_UPDATE, request);
}

}  // namespace ludo::network
