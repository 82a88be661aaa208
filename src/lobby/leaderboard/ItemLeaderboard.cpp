/*
 * Writes one server entry into the nodes of one leaderboard row. The constructors look the row's
 * parts up once; SetData may then run again and again on the same nodes with different entries, so
 * it has to set or hide whatever an earlier entry may have left. Fields the server left out are
 * read as empty text. Both kinds of row choose the player's picture through ShowRowPicture.
 */
#include "lobby/leaderboard/ItemLeaderboard.h"

#include "base/Strings.h"
#include "engine/Binder.h"
#include "lobby/leaderboard/LeaderboardRows.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::leaderboard {

void ShowRowPicture(engine::Image& image, const std::string& pic, const InfoServices& services) {
  const RowPicture picture = RowPictureOf(pic, services.BaseUrl());
  // A picture that must be downloaded needs the show_picture service; without it the row falls
  // back to the first built-in one. A pic of "3" needs no service and gives "Default/User/3".
  if (picture.built_in || !services.show_picture) return image.SetSprite(picture.built_in ? picture.source : "Default/User/1");
  services.show_picture(picture.source, image, {});
}

// MyRank is looked up with TryBind because a row layout may lack it, so it has to be tested for
// null before use.
ItemLeaderboard::ItemLeaderboard(engine::Image& r)
    : row(r),
      ImgPic(engine::Binder(r).Bind<engine::Image>("ImgPic")),
      TxtName(engine::Binder(r).Bind<engine::Text>("TxtName")),
      TxtPoints(engine::Binder(r).Bind<engine::Text>("TxtPoints")),
      TxtRank(engine::Binder(r).Bind<engine::Text>("TxtRank")),
      ImgRank(engine::Binder(r).Bind<engine::Image>("ImgRank")),
      TxtMobileNo(engine::Binder(r).Bind<engine::Text>("TxtMobileNo")),
      MyRank(engine::Binder(r).TryBind<engine::Node>("MyRank")) {}

void ItemLeaderboard::SetData(const records::LeaderboardModel& entry, const InfoServices& services, bool own) {
  // The leaderboard hides its own-place row between answers, and this is what brings it back.
  row.SetActive(true);
  const std::string rank = strings::Trim(entry.Rank.value_or(""));
  const RankLook look = RankLookOf(rank);
  // Medal and number exclude each other, and both are switched each time: a node that showed rank
  // 2 may show rank 7 next.
  ImgRank->SetActive(look.medal);
  TxtRank->SetActive(!look.medal);
  if (look.medal) {
    ImgRank->SetSprite(look.medal_path);
  } else {
    TxtRank->SetText(rank);
  }
  row.SetSprite(look.background);
  ShowRowPicture(*ImgPic, entry.Pic.value_or(""), services);
  TxtName->SetText(strings::ToShortner(entry.Name.value_or(""), 18));
  TxtPoints->SetText(entry.Points.value_or(""));
  const std::string mobile = strings::Trim(entry.MobNo.value_or(""));
  TxtMobileNo->SetActive(!mobile.empty());
  TxtMobileNo->SetText(mobile.empty() ? std::string() : MaskedMobile(mobile));
  if (MyRank != nullptr) MyRank->SetActive(own);
}

ItemLeaderboardPrevious::ItemLeaderboardPrevious(engine::Node& r)
    : row(r),
      ImgPic(engine::Binder(r).Bind<engine::Image>("ImgPic")),
      ImgPrize(engine::Binder(r).Bind<engine::Image>("ImgPrize")),
      TxtName(engine::Binder(r).Bind<engine::Text>("TxtName")),
      TxtPoints(engine::Binder(r).Bind<engine::Text>("TxtPoints")),
      TxtMobileNo(engine::Binder(r).Bind<engine::Text>("TxtMobileNo")),
      TxtNote(engine::Binder(r).Bind<engine::Text>("TxtNote")) {}

void ItemLeaderboardPrevious::SetData(const records::LeaderBoardPrevious& month, const InfoServices& services) {
  row.SetActive(true);
  const std::string prize = strings::Trim(month.Img.value_or(""));
  // Without a prize picture, or without the service to load one, the built-in prize is set, which
  // also replaces the picture of an earlier entry.
  if (!prize.empty() && services.show_picture) {
    services.show_picture(prize, *ImgPrize, {});
  } else {
    ImgPrize->SetSprite("Leaderboard/prize");
  }
  const std::string month_year = month.MonthYear.value_or("");
  // A missing player list and an empty one are treated alike. Points and number are blanked so
  // that no earlier winner's remain, and the note still names the month.
  if (!month.Players || month.Players->empty()) {
    ShowRowPicture(*ImgPic, "", services);
    shell::SetTr(*TxtName, "leaderboard.no_winner");
    TxtPoints->SetText("");
    TxtMobileNo->SetText("");
    shell::SetTr(*TxtNote, "leaderboard.winner_note", month_year);
    return;
  }
  const records::LeaderboardModelPrevious& winner = month.Players->front();
  ShowRowPicture(*ImgPic, winner.Pic.value_or(""), services);
  TxtName->SetText(strings::ToShortner(winner.Name.value_or(""), 18));
  TxtPoints->SetText(std::to_string(winner.Points));
  const std::string mobile = strings::Trim(winner.MobNo.value_or(""));
  TxtMobileNo->SetText(mobile.empty() ? std::string() : MaskedMobile(mobile));
  shell::SetTr(*TxtNote, "leaderboard.winner_note", month_year);
}

}  // namespace ludo::lobby::leaderboard
