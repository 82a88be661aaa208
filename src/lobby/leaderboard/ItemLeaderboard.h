#pragma once
// The leaderboard's rows: a place of this month (medal or number, picture, name, points, masked
// number; the player's own place marked), and last month's winner with the prize picture.
#include <string>

#include "engine/Image.h"
#include "engine/Text.h"
#include "lobby/announcements/InfoServices.h"
#include "records/LobbyRecords.h"

namespace ludo::lobby::leaderboard {

using announcements::InfoServices;

// Shows a player's picture by the rows' rule (built in, or from the web server).
void ShowRowPicture(engine::Image& image, const std::string& pic, const InfoServices& services);

class ItemLeaderboard {
 public:
  // `row` is the row's own background picture; its parts are found below it.
  explicit ItemLeaderboard(engine::Image& row);
  void SetData(const records::LeaderboardModel& entry, const InfoServices& services, bool own);

  engine::Image& row;
  engine::Image* ImgPic;
  engine::Text* TxtName;
  engine::Text* TxtPoints;
  engine::Text* TxtRank;
  engine::Image* ImgRank;
  engine::Text* TxtMobileNo;
  engine::Node* MyRank;  // the frame of the player's own place
};

class ItemLeaderboardPrevious {
 public:
  explicit ItemLeaderboardPrevious(engine::Node& row);
  // The month's winner is its first player; a month without players says so.
  void SetData(const records::LeaderBoardPrevious& month, const InfoServices& services);

  engine::Node& row;
  engine::Image* ImgPic;
  engine::Image* ImgPrize;
  engine::Text* TxtName;
  engine::Text* TxtPoints;
  engine::Text* TxtMobileNo;
  engine::Text* TxtNote;
};

}  // namespace ludo::lobby::leaderboard
