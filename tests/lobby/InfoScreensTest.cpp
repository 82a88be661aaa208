// The leaderboard, the notice, the banner carousel and the headline ticker on a plain canvas with
// their real layouts, fed the answers the server gives; time is the scheduler's, advanced by hand.
#include <gtest/gtest.h>

#include "art/Art.h"
#include "engine/Binder.h"
#include "engine/InputRouter.h"
#include "engine/LayoutLoader.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "lobby/announcements/BannerDialogController.h"
#include "lobby/announcements/News.h"
#include "lobby/announcements/NoticeDialogController.h"
#include "lobby/leaderboard/LeaderboardDialogController.h"
#include "lobby/leaderboard/LeaderboardRows.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"

namespace ludo::lobby {
namespace {

using announcements::BannerDialogController;
using announcements::InfoServices;
using announcements::News;
using announcements::NoticeDialogController;
using leaderboard::LeaderboardDialogController;

TEST(LeaderboardRows, MedalsAndBackgroundsByRank) {
  struct Case {
    const char* rank;
    bool medal;
    const char* medal_path;
    const char* background;
  };
  // Spaces around a rank don't count, as " 3 " shows. Ranks without a medal share the fourth
  // background, and so does an empty rank. The row with 11 makes sure that the whole number is
  // compared and not just its first digit.
  const Case cases[] = {
      {"1", true, "Leaderboard/rank_1", "Leaderboard/Leaderboard_Slide_1"},
      {"2", true, "Leaderboard/rank_2", "Leaderboard/Leaderboard_Slide_2"},
      {" 3 ", true, "Leaderboard/rank_3", "Leaderboard/Leaderboard_Slide_3"},
      {"5", false, "", "Leaderboard/Leaderboard_Slide_4"},
      {"11", false, "", "Leaderboard/Leaderboard_Slide_4"},
      {"", false, "", "Leaderboard/Leaderboard_Slide_4"},
  };
  for (const auto& c : cases) {
    const auto look = leaderboard::RankLookOf(c.rank);
    EXPECT_EQ(look.medal, c.medal) << c.rank;
    EXPECT_EQ(look.medal_path, c.medal_path) << c.rank;
    EXPECT_EQ(look.background, c.background) << c.rank;
  }
}

TEST(LeaderboardRows, PicturesAreBuiltInOrFromTheWebServerOnly) {
  struct Case {
    const char* pic;
    const char* base;
    bool built_in;
    const char* source;
  };
  // A bare file name is joined to the web server's upload folder, and the base may end in a slash
  // or not: both forms give the same address. A full web address needs no base at all. An empty
  // name gets the first built-in picture.
  const Case cases[] = {
      {"3", "http://127.0.0.1:5000/", true, "Default/User/3"},
      {"10", "http://127.0.0.1:5000/", true, "Default/User/10"},
      {"", "http://127.0.0.1:5000/", true, "Default/User/1"},
      {"a1b2.jpg", "http://127.0.0.1:5000/", false, "http://127.0.0.1:5000/uploads/profile/a1b2.jpg"},
      {"a1b2.jpg", "http://127.0.0.1:5000", false, "http://127.0.0.1:5000/uploads/profile/a1b2.jpg"},
      {"https://pics.example/p.jpg", "", false, "https://pics.example/p.jpg"},
      // A name that would leave the folder, or no web server to ask: the first picture.
      {"../../etc/passwd", "http://127.0.0.1:5000/", true, "Default/User/1"},
      {"a b.jpg", "http://127.0.0.1:5000/", true, "Default/User/1"},
      {"a1b2.jpg", "", true, "Default/User/1"},
      {"file:///etc/passwd", "http://127.0.0.1:5000/", true, "Default/User/1"},
  };
  for (const auto& c : cases) {
    const auto picture = leaderboard::RowPictureOf(c.pic, c.base);
    EXPECT_EQ(picture.built_in, c.built_in) << c.pic;
    EXPECT_EQ(picture.source, c.source) << c.pic;
  }
}

TEST(LeaderboardRows, MasksNumbersAndTellsWebAddresses) {
  // The last two characters become stars whatever they are, so a number already masked in the
  // middle keeps its X marks. A text as short as five characters is starred completely.
  EXPECT_EQ(leaderboard::MaskedMobile("9876543210"), "98765432**");
  EXPECT_EQ(leaderboard::MaskedMobile("98XXXXXX10"), "98XXXXXX**");
  EXPECT_EQ(leaderboard::MaskedMobile("98765"), "*****");
  const std::pair<const char*, bool> addresses[] = {
      {"https://example.org/offer", true}, {"HTTP://example.org", true},      {"http://", false},
      {"javascript:alert(1)", false},      {"file:///etc/passwd", false},     {"intent://x", false},
      {"ftp://example.org", false},        {"https://exa mple.org", false},   {"", false},
      {"https:///path", false},
  };
  for (const auto& [url, ok] : addresses) EXPECT_EQ(leaderboard::IsWebAddress(url), ok) << url;
}

// The screens over a canvas, with their services recorded.
class InfoScreensTest : public ::testing::Test {
 protected:
  // The preferences and the notice flag are static and outlive a test, so they are reset on both
  // sides of each one; otherwise the result would depend on the order of the tests.
  void SetUp() override {
    shell::PreferenceManager::Detach();
    shell::Constant::IsShowNotice = false;
  }
  void TearDown() override {
    // The screens are destroyed before the static state is reset, so nothing they do on the way
    // out can leak into the next test.
    screens.clear();
    shell::PreferenceManager::Detach();
    shell::Constant::IsShowNotice = false;
  }

  // The callbacks capture the fixture and the pointers lead to its members, so a screen given
  // these services must not outlive it.
  InfoServices Services() {
    InfoServices s;
    s.scheduler = &scheduler;
    s.input = &input;
    // Records the address and keeps the completion callback instead of calling it, so a picture
    // arrives only when a test says so. Requests without a callback appear in pictures but not in
    // pending, so the indexes of the two lists can differ.
    s.show_picture = [this](const std::string& url, engine::Image&, std::function<void()> done) {
      pictures.push_back(url);
      if (done) pending.push_back(std::move(done));
    };
    s.open_url = [this](const std::string& url) { opened.push_back(url); };
    s.user_id = [] { return std::string("1001"); };
    s.base_url = [] { return std::string("http://127.0.0.1:5000/"); };
    return s;
  }
  engine::NodePtr Layout(const std::string& path) {
    auto root = layouts.Load(path);
    // EXPECT is used because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    EXPECT_TRUE(root.ok()) << path;
    return std::move(root.value());
  }
  // Builds a controller from the layout it names itself, places it on the modal layer and hands
  // the fixture its ownership. The reference stays valid when more screens are made, because a
  // growing vector moves the pointers and not the controllers. Extra arguments follow the services
  // in the constructor.
  template <class Controller, class... Args>
  Controller& Make(Args&&... args) {
    auto screen = std::make_unique<Controller>(Layout(Controller::kLayout), stage.LayerRoot(engine::Layer::Modal),
                                               Services(), std::forward<Args>(args)...);
    Controller& ref = *screen;
    screens.push_back(std::move(screen));
    return ref;
  }
  // The leaderboard takes ownership of its notice page, which therefore is not in the fixture's
  // list of screens and is reached through NoticeDialog().
  LeaderboardDialogController& MakeLeaderboard() {
    auto notice = std::make_unique<NoticeDialogController>(Layout(NoticeDialogController::kLayout),
                                                           stage.LayerRoot(engine::Layer::Modal), Services());
    return Make<LeaderboardDialogController>(std::move(notice));
  }
  // `seconds` of frames of 1/60 s.
  void Run(double seconds) {
    // Each frame advances the timers first, then the stage, and last frees the nodes destroyed
    // along the way. Run(0.1) makes about six such frames.
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      scheduler.Advance(1.0 / 60);
      stage.Update(1.0 / 60);
      engine::Node::FlushDestroyed();
    }
  }

  // The order of these members matters. The router needs a finished stage, and as members are
  // destroyed in reverse, the scheduler and the router outlive the screens that hold pointers to
  // them.
  engine::Scheduler scheduler;
  engine::Stage stage;
  engine::InputRouter input{stage};
  engine::LayoutLoader layouts{art::LayoutsFolder()};
  std::vector<std::unique_ptr<announcements::SlideDialog>> screens;
  std::vector<std::string> pictures, opened;
  // Completion callbacks in the order of the requests; calling one plays the arrival of its
  // picture.
  std::vector<std::function<void()>> pending;
};

// Points fall as the rank number rises: rank 1 has 99 and rank 5 has 95. The default picture is a
// built-in one, so a row asks for a web picture only when a test passes another name.
records::LeaderboardModel Place(int rank, const char* user, const char* pic = "2") {
  records::LeaderboardModel m;
  m.UserId = user;
  m.Name = std::string("Player ") + user;
  m.Rank = std::to_string(rank);
  m.Points = std::to_string(100 - rank);
  m.Pic = pic;
  m.MobNo = "9876543210";
  return m;
}

TEST_F(InfoScreensTest, TheCurrentMonthShowsPlacesAndTheOwnRow) {
  auto& board = MakeLeaderboard();
  board.InitDialog();
  EXPECT_TRUE(board.IsShown());
  EXPECT_TRUE(board.Current->ActiveSelf());
  EXPECT_FALSE(board.Previous->ActiveSelf());
  EXPECT_FALSE(shell::PreferenceManager::GetLeaderboardCounter()) << "opening spends today's reminder";

  struct Case {
    const char* what;
    std::vector<records::LeaderboardModel> rows;
    bool own_row, not_ranked, empty;
  };
  // The id 1001 is the one the services report as the player's own. All three answers go to the
  // same board without reopening it, so each must also undo what the previous one showed. An empty
  // list shows both the not-ranked and the empty text.
  const Case cases[] = {
      {"the player fifth", {Place(1, "7"), Place(2, "8"), Place(3, "9"), Place(4, "10"), Place(5, "1001")}, true,
       false, false},
      {"the player absent", {Place(1, "7"), Place(2, "8")}, false, true, false},
      {"nobody yet", {}, false, true, true},
  };
  for (const auto& c : cases) {
    records::LeaderboardDataModel data;
    data.Img = "http://127.0.0.1:5000/prize.png";
    data.LeaderBoardData = c.rows;
    board.OnResponseGetLeaderboardList(data);
    Run(0.1);
    EXPECT_EQ(board.CurrentRows().size(), c.rows.size()) << c.what;
    EXPECT_EQ(board.OwnRow->ActiveSelf(), c.own_row) << c.what;
    EXPECT_EQ(board.TxtNotRanked->ActiveSelf(), c.not_ranked) << c.what;
    EXPECT_EQ(board.TxtEmptyCurrent->ActiveSelf(), c.empty) << c.what;
  }

  // Fifth place: the number in text, no medal, the fourth-place background, the masked number,
  // the own place marked; first place: a medal.
  records::LeaderboardDataModel data;
  // The last row gets a file name as its picture, which has to be fetched from the web server,
  // while the others keep the built-in one.
  data.LeaderBoardData = std::vector<records::LeaderboardModel>{Place(1, "7"), Place(2, "8"), Place(3, "9"), Place(4, "10"), Place(5, "1001", "a1b2.jpg")};
  board.OnResponseGetLeaderboardList(data);
  Run(0.1);
  // Rows count from 0, so index 4 is fifth place.
  auto* fifth = board.CurrentRow(4);
  ASSERT_NE(fifth, nullptr);
  EXPECT_TRUE(fifth->TxtRank->ActiveSelf());
  EXPECT_EQ(fifth->TxtRank->Value(), "5");
  EXPECT_FALSE(fifth->ImgRank->ActiveSelf());
  EXPECT_EQ(fifth->row.Sprite(), "Leaderboard/Leaderboard_Slide_4");
  EXPECT_EQ(fifth->TxtMobileNo->Value(), "98765432**");
  EXPECT_TRUE(fifth->MyRank->ActiveSelf());
  // The list has collected requests since the start of the test, so it is searched and not
  // compared as a whole.
  EXPECT_NE(std::find(pictures.begin(), pictures.end(), "http://127.0.0.1:5000/uploads/profile/a1b2.jpg"),
            pictures.end());
  auto* first = board.CurrentRow(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ImgRank->ActiveSelf());
  EXPECT_FALSE(first->TxtRank->ActiveSelf());
  EXPECT_FALSE(first->MyRank->ActiveSelf());
  // A built-in picture is set directly as a sprite.
  EXPECT_EQ(first->ImgPic->Sprite(), "Default/User/2");
}

TEST_F(InfoScreensTest, SwitchingMonthsKeepsTheShownTabsRowsOnly) {
  auto& board = MakeLeaderboard();
  board.InitDialog();
  Run(1);
  records::LeaderboardDataModel data;
  data.LeaderBoardData = std::vector<records::LeaderboardModel>{Place(1, "7")};
  board.OnResponseGetLeaderboardList(data);

  // The toggle alone swaps the two panels, before any answer for last month is there.
  board.ToggleLastMonth->SetIsOn(true);
  EXPECT_TRUE(board.Previous->ActiveSelf());
  EXPECT_FALSE(board.Current->ActiveSelf());
  records::LeaderBoardPrevious month;
  month.MonthYear = "November 2026";
  records::LeaderboardModelPrevious winner;
  winner.Name = "Rohan";
  // Last month's points are a number and are turned into text for the row, whereas this month's
  // records carry them as text.
  winner.Points = 212;
  winner.MobNo = "9876500001";
  month.Players = std::vector<records::LeaderboardModelPrevious>{winner};
  board.OnResponseGetLeaderboardPrevMonthData({month});
  Run(0.1);
  ASSERT_EQ(board.PreviousRows().size(), 1u);
  EXPECT_TRUE(board.CurrentRows().empty()) << "both tabs' rows go before either is filled";
  auto* row = board.PreviousRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->TxtPoints->Value(), "212");
  EXPECT_EQ(row->TxtMobileNo->Value(), "98765000**");
  // The month's name comes from the record around the player, not from the player's own.
  EXPECT_EQ(row->TxtNote->Value(), "Winner of the Month (November 2026)");

  // A late answer of this month, for the tab the player left, leaves last month's rows alone.
  board.OnResponseGetLeaderboardList(data);
  EXPECT_EQ(board.PreviousRows().size(), 1u);
  EXPECT_TRUE(board.CurrentRows().empty());

  // A month nobody played is said so; a month with no players is no crash.
  board.OnResponseGetLeaderboardPrevMonthData({});
  EXPECT_TRUE(board.TxtEmptyPrevious->ActiveSelf());
  // Empties the list but leaves it present. Such a month still gets a row, which names no winner,
  // unlike the empty answer above it that shows only the empty text.
  month.Players->clear();
  board.OnResponseGetLeaderboardPrevMonthData({month});
  Run(0.1);
  ASSERT_NE(board.PreviousRow(0), nullptr);
  EXPECT_EQ(board.PreviousRow(0)->TxtName->Value(), "No winner");

  // Back to this month.
  board.ToggleCurrentMonth->SetIsOn(true);
  // The same answer that was ignored while the other tab was shown is now accepted, and filling
  // this tab removes last month's rows.
  board.OnResponseGetLeaderboardList(data);
  EXPECT_EQ(board.CurrentRows().size(), 1u);
  EXPECT_TRUE(board.PreviousRows().empty());
}

TEST_F(InfoScreensTest, TheRulesOpenInTheNoticePage) {
  auto& board = MakeLeaderboard();
  board.InitDialog();
  Run(1);
  // The text is set on the board directly, so the test depends only on the button handing it to
  // the notice page.
  board.leaderboardRules = "Win at public tables to earn points.";
  board.BtnLeaderboardRules->Press();
  Run(1);
  EXPECT_TRUE(board.NoticeDialog().IsShown());
  EXPECT_EQ(board.NoticeDialog().TxtTitle->Value(), "Rules");
  EXPECT_EQ(board.NoticeDialog().TxtNotice->Value(), "Win at public tables to earn points.");
}

TEST_F(InfoScreensTest, TheNoticeSpendsTheFlagAndClosesByEitherButton) {
  auto& notice = Make<NoticeDialogController>();
  for (const char* close : {"BtnClose", "BtnOff"}) {
    // Opening the notice clears the flag, so it is raised again in each round; otherwise the
    // second button's round would prove nothing about it.
    shell::Constant::IsShowNotice = true;
    notice.InitDialog("Notice", "Double prizes this weekend");
    EXPECT_FALSE(shell::Constant::IsShowNotice);
    EXPECT_EQ(notice.TxtNotice->Value(), "Double prizes this weekend");
    Run(1);
    engine::Binder(notice.Root()).Bind<engine::Button>(close)->Press();
    Run(1);
    EXPECT_FALSE(notice.IsShown()) << close;
  }
  // A text of nothing but spaces counts as no notice and gets the standard sentence.
  notice.InitDialog("Notice", "  ");
  EXPECT_EQ(notice.TxtNotice->Value(), "There is no notice at the moment.");
}

// Ids and addresses count from 1 while pages count from 0, so page 0 leads to offer/1.
std::vector<records::BannerDataModel> Banners(int count) {
  std::vector<records::BannerDataModel> list(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    list[static_cast<size_t>(i)].Id = std::to_string(i + 1);
    list[static_cast<size_t>(i)].Url = "https://example.org/offer/" + std::to_string(i + 1);
    list[static_cast<size_t>(i)].Img = "https://pics.example/" + std::to_string(i + 1) + ".png";
  }
  return list;
}

TEST_F(InfoScreensTest, BannerPagesTurnByThemselvesOnlyWhenThereAreSeveral) {
  auto& banner = Make<BannerDialogController>();
  banner.OnInit(Banners(1));
  EXPECT_TRUE(banner.IsShown());
  EXPECT_FALSE(banner.AutoAdvance());
  EXPECT_FALSE(banner.Dots->ActiveSelf());
  Run(BannerDialogController::kPageSeconds * 2 + 1);
  EXPECT_EQ(banner.pagedRect->CurrentPage(), 0);

  // Filling the same dialog again replaces its pages: the count is 3 and not 4.
  banner.OnInit(Banners(3));
  EXPECT_TRUE(banner.AutoAdvance());
  ASSERT_EQ(banner.pagedRect->PageCount(), 3);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(banner.PageAt(i)->Name(), "Page " + std::to_string(i + 1));
  // The index ends one past the last page's number: the pages are named 1 to 3, so it stands at 4.
  EXPECT_EQ(banner.index, 4);
  // Stops half a second before the first turn, and the next run ends half a second after it, which
  // leaves room for the rounding of frames.
  Run(BannerDialogController::kPageSeconds - 0.5);
  EXPECT_EQ(banner.pagedRect->CurrentPage(), 0);
  Run(1);
  EXPECT_EQ(banner.pagedRect->CurrentPage(), 1);
  // Two more page times make two turns, from page 1 to page 2 and round to page 0.
  Run(BannerDialogController::kPageSeconds * 2);
  EXPECT_EQ(banner.pagedRect->CurrentPage(), 0) << "after the last page comes the first";

  // Hidden, it stands still.
  banner.BtnClose->Press();
  Run(1);
  EXPECT_FALSE(banner.IsShown());
  // Two page times are chosen with care: two turns from page 0 would end on page 2, while three
  // would come back to 0 and hide a timer that still runs.
  Run(BannerDialogController::kPageSeconds * 2);
  EXPECT_EQ(banner.pagedRect->CurrentPage(), 0);

  banner.OnInit({});
  EXPECT_FALSE(banner.IsShown()) << "an empty list shows nothing";
}

TEST_F(InfoScreensTest, ABannerOpensOnlyWebAddressesAndBeforeItsPictureArrives) {
  auto& banner = Make<BannerDialogController>();
  // Only the second and third addresses are replaced, so the first banner stays the one that may
  // open.
  auto list = Banners(3);
  list[1].Url = "javascript:alert(1)";
  list[2].Url = "file:///etc/passwd";
  banner.OnInit(list);
  Run(1);
  // Looks the node up by name inside the given page.
  auto loading = [&](size_t i) { return engine::Binder(*banner.PageAt(i)).Bind<engine::Node>("Loading"); };
  EXPECT_TRUE(loading(0)->ActiveSelf()) << "the picture has not arrived yet";
  banner.PageAt(0)->Press();
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/offer/1"});
  banner.PageAt(1)->Press();
  banner.PageAt(2)->Press();
  EXPECT_EQ(opened.size(), 1u) << "other kinds of address are not handed to the browser";
  // Each banner has asked for one picture, and the requests are in page order.
  ASSERT_EQ(pending.size(), 3u);
  // Finishing the first picture must hide the loading sign of its own page only, which the check
  // on page 1 confirms.
  pending[0]();
  EXPECT_FALSE(loading(0)->ActiveSelf());
  EXPECT_TRUE(loading(1)->ActiveSelf());
}

TEST_F(InfoScreensTest, TheTickerRunsHeadlinesEndlesslyOneItemLengthApart) {
  auto strip = Layout(News::kLayout);
  stage.LayerRoot(engine::Layer::Screen).AddChild(strip);
  InfoServices services = Services();
  // A made-up measure of 20 pixels for each byte makes the widths exact: "Weekend cup | " has 14
  // characters and is 280 wide.
  services.measure = [](const std::string& text, const engine::TextStyle&) {
    return 20.0f * static_cast<float>(text.size());
  };
  News news(*strip, services);
  // Always picks the first entry, so the headline shown is known in advance.
  news.pick = [](size_t) { return size_t{0}; };

  news.OnHeadlines({});
  EXPECT_FALSE(strip->ActiveSelf()) << "no headlines, no strip";
  Run(2);
  EXPECT_TRUE(news.Items().empty());

  records::HeadlinesDataModel one;
  one.Headlines = "Weekend cup";
  news.OnHeadlines({one});
  EXPECT_TRUE(strip->ActiveSelf());
  // The speed is set so that an item travels one strip width in itemDuration.
  EXPECT_FLOAT_EQ(news.pixelsPerSecond, news.width / static_cast<float>(news.itemDuration));
  // Runs of 0.9 and then 0.2 seconds put the checks on either side of the first second.
  Run(0.9);
  EXPECT_TRUE(news.Items().empty()) << "the first item comes after a second";
  Run(0.2);
  ASSERT_EQ(news.Items().size(), 1u);
  EXPECT_EQ(news.Items()[0]->rt.Value(), "Weekend cup | ");
  const float item = news.Items()[0]->GetWidth();
  EXPECT_FLOAT_EQ(item, 20.0f * 14);

  // Long enough for many copies: each follows the previous by one item length, none piles up, and
  // one that has left the strip is gone.
  for (int second = 0; second < 60; ++second) {
    Run(1);
    const auto& items = news.Items();
    ASSERT_FALSE(items.empty());
    for (size_t i = 1; i < items.size(); ++i) {
      const float gap = items[i]->GetXPosition() - items[i - 1]->GetXPosition();
      // At 60 frames a second, a thirtieth of the speed is two frames of travel. The gap may be
      // off by that much because items start on whole frames.
      EXPECT_NEAR(gap, item, news.pixelsPerSecond / 30) << "second " << second;
    }
    // The front item is the oldest and furthest left, so checking it alone covers the removal of
    // items that have left.
    EXPECT_GT(items.front()->GetXPosition(), -(news.width + item));
    // The quotient is the number of whole items that fit, and three more are allowed for those
    // partly in view or waiting at the ends. A strip 1000 wide with items of 280 would allow 3 + 3
    // = 6.
    EXPECT_LE(items.size(), static_cast<size_t>(news.width / item) + 3);
  }

  // The headline bar's message starts afresh.
  news.ShowMessage("Server restarts at midnight");
  // No frame runs in between, so the old items have to be gone as soon as ShowMessage returns.
  EXPECT_TRUE(news.Items().empty());
  EXPECT_EQ(news.FillerItems(), std::vector<std::string>{"Server restarts at midnight"});
}

}  // namespace
}  // namespace ludo::lobby
