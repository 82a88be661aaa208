/*
 * Holds the text that identifies each procedure on the wire. The same constant serves as the key a
 * family registers its handler under and as the name its request is sent with, so changing a value
 * moves both together, but the server must know the new text too. Answers are matched after
 * lower-casing, which is why a name that expects a handler has to be written in lower case.
 */
#pragma once
// Wire names of the remote procedures (and of the two table broadcast kinds).
#include <string_view>

namespace ludo::network {

struct RPC {
  static constexpr std::string_view GAME_RULES = "gamerules";
  static constexpr std::string_view LEADER_BOARD_RULES = "leaderboardrules";
  static constexpr std::string_view CHECK_FOR_UPDATE = "checkforupdate";
  static constexpr std::string_view PIN_CHANGE = "pinchange";
  static constexpr std::string_view GET_SHOP_PLAN = "shopplanlist";
  static constexpr std::string_view GET_CONTACT_US_DATA = "getcontactusdata";
  static constexpr std::string_view GET_ONLINE_PLAYERS = "getonlineplayers";
  static constexpr std::string_view GET_OTP = "getotp";
  static constexpr std::string_view REGISTER_USER = "registeruser";
  static constexpr std::string_view LOGIN_USER = "loginuser";
  static constexpr std::string_view RETRIEVE_PIN = "retrievepin";
  static constexpr std::string_view EDIT_PROFILE = "editprofile";
  static constexpr std::string_view UPDATE_PROFILE = "updateprofile";
  static constexpr std::string_view GET_USER_COIN_BALANCE = "getusercoinbalance";
  static constexpr std::string_view GET_ONLINE_GAME_BETLIST = "getonlinegamebetlist";
  static constexpr std::string_view CREATE_PVT_TABLE = "createpvttable";
  static constexpr std::string_view JOIN_PVT_TABLE = "joinpvttable";
  static constexpr std::string_view GET_GAME_INFO = "getgameinfo";
  static constexpr std::string_view UPDATE_USER_PEER = "updateuserpeer";
  static constexpr std::string_view GET_PROFILE = "getprofile";
  static constexpr std::string_view GIFT_LIST = "giftlist";
  // Sent by WithdrawGift to claim a gift; taking out coins goes through WITHDRAW_AMOUNT, and
  // WITHDRAWAL_LIST fetches the history of withdrawals.
  static constexpr std::string_view WITHDRAWAL_REQUEST = "withdrawalrequest";
  static constexpr std::string_view WITHDRAWAL_LIST = "withdrawallist";
  static constexpr std::string_view GET_KYC_DATA = "getkycdata";
  static constexpr std::string_view CURRENT_GAME = "currentgame";
  static constexpr std::string_view GET_GAME_WIN_DETAILS = "getgamewindetails";
  static constexpr std::string_view GET_NOTICE = "notice";
  static constexpr std::string_view UPDATE_FCM_TOKEN = "updatefcmtoken";
  static constexpr std::string_view GET_WITHDRAW_OTP = "getwithdrawotp";
  static constexpr std::string_view WITHDRAW_AMOUNT = "withdrawamount";
  static constexpr std::string_view WITHDRAW_CANCEL = "withdrawcancel";
  static constexpr std::string_view GET_LEADERBOARD_LIST = "getleaderboardlist";
  // Names a separate answer for the previous month's board, so it needs its own entry beside
  // GET_LEADERBOARD_LIST.
  static constexpr std::string_view LEADER_BOARD_PREVIOUS = "getleaderboardlistprevious";
  static constexpr std::string_view N_LOGOUT = "n_logout";
  static constexpr std::string_view BANNER_LIST = "banner_list";
  static constexpr std::string_view GET_HEADLINES = "getheadlines";
  static constexpr std::string_view GET_ADVERTISEMENT = "getadv";
  static constexpr std::string_view GET_TRANS_HISTORY = "gettranshistory";
  // This name and the next are in mixed case, so they could not serve as keys of the procedure
  // table: RpcResponse would search for "chatmessage" and miss "ChatMessage".
  static constexpr std::string_view SEND_CHAT_MESSAGE = "ChatMessage";
  static constexpr std::string_view SEND_EMOJI = "SendEmoji";
};

}  // namespace ludo::network
