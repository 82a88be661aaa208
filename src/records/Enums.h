#pragma once
// Enumerations shared by the client, the server and the stored preferences. The numbers are the
// wire and storage values; message JSON carries the names.
#include "records/Describe.h"

namespace ludo::records {

LUDO_ENUM(GameType, (ONLINE, 0), (COMPUTER, 1), (LOCAL, 2), (PRIVATE, 3))
LUDO_ENUM(GameMode, (CLASSIC, 0), (QUICK, 1), (TWOGOTI, 2))
LUDO_ENUM(PinColor, (red, 0), (green, 1), (yellow, 2), (blue, 3))
LUDO_ENUM(CellType, (None, 0), (Door, 1), (Star, 2), (Arrow, 3), (WinBox, 4))
LUDO_ENUM(PlayerState, (ACTIVE, 0), (INACTIVE, 1), (WIN, 2))
LUDO_ENUM(PlayersCount, (TWO, 2), (THREE, 3), (FOUR, 4))
LUDO_ENUM(NumberChoice, (ALL, 0), (EVEN, 1), (ODD, 2))
LUDO_ENUM(MessageType, (Flash, 0), (Wait, 1))
LUDO_ENUM(Emoji, (Like, 0), (Kiss, 1), (Angry, 2), (Claping, 3), (Cry, 4), (Music, 5), (Smile, 6), (Oops, 7),
          (Smoking, 8), (Tea, 9))
LUDO_ENUM(UserType, (Guest, 0), (Registered, 1))
LUDO_ENUM(REGISTER_TYPE, (MOBILE, 0), (GOOGLE, 1))
LUDO_ENUM(EnableStatus, (DISABLE, 0), (ENABLE, 1))
LUDO_ENUM(AppType, (NORMAL, 0), (GOLD, 1))
LUDO_ENUM(RequestType, (RPC, 0), (EVENT, 1))
LUDO_ENUM(AnimationStyle, (Pop, 0), (LeftSlide, 1), (RightSlide, 2))
// How the table enters a room (client side only).
LUDO_ENUM(GameJoinMode, (RandomJoin, 0), (Join, 1), (CreateAndJoin, 2))
// Leaderboard and win-detail selectors sent by name in remote procedure requests.
LUDO_ENUM(GameWinType, (TWO_PLAYER, 0), (FOUR_PLAYER, 1), (PRIVATE, 2))
LUDO_ENUM(LEADERBOARD_PERIOD, (CurrentMonth, 0), (LastMonth, 1))

}  // namespace ludo::records
