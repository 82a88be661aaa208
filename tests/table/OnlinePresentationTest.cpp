// The online table's presentation: the matchmaking screen's cards, reels, countdown, sound and
// bet collection; the message strip; the ready button; the online result dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "ingame/TablePresentation.h"
#include "shell/app/ApplicationManager.h"

namespace ludo::ingame {
namespace {

using table::AUDIO;

// Fixture for the online screens: a MainLoop on a hand-driven clock, and hooks that write what the
// presentation asks for into plain vectors and counters. Tests call the presentation, let time
// pass through run_, then read widgets and records, so no test waits in real time or needs an
// audio device.
class OnlinePresentation : public ::testing::Test {
 protected:
  // The initializers follow the declaration order of the members: loop_ takes clock_, run_ takes
  // both, and context_ takes the scheduler and tweens from loop_. Started cues go to `played`
  // through the context, while stopped cues arrive through a hook set in the body.
  OnlinePresentation()
      : loop_(clock_),
        run_(loop_, clock_),
        context_{loop_.scheduler(), loop_.tweens(), [this](AUDIO cue) { played.push_back(cue); }, {}} {
    PresentationHooks hooks;
    hooks.sound.stop = [this](AUDIO cue) { stopped.push_back(cue); };
    // Reads the same flag that `store` writes, so a click on the sound toggle is seen the next
    // time the presentation asks whether sound is on.
    hooks.sound.enabled = [this] { return audioOn; };
    hooks.sound.store = [this](bool on) { audioOn = on; };
    hooks.share = [this](const std::string& subject, const std::string& text, const std::string& link) {
      shared.push_back(subject + "|" + text + "|" + link);
    };
    // Stands in for the confirmation dialog and answers at once. With confirmYes false the leave
    // callback is dropped, which is the answer No; the count shows that the question was asked
    // either way.
    hooks.confirm_leave_room = [this](std::function<void()> leave) {
      ++confirmations;
      if (confirmYes) leave();
    };
    // "U" is the local user's id; the result tests give that id to the row they expect to be
    // treated as the player's own. The hooks are moved in, so they must be complete before this
    // call.
    presentation_ = std::make_unique<TablePresentation>(loop_.stage().LayerRoot(engine::Layer::Screen),
                                                        loop_.stage().LayerRoot(engine::Layer::Modal), context_, "U",
                                                        nullptr, nullptr, std::move(hooks));
  }

  // A quick table with a stake of 10, which the screen test expects back as "₹10". Passing false
  // for searching gives a table whose matchmaking screen stays hidden.
  static records::TableInfoModel Table(int players, bool searching = true) {
    records::TableInfoModel table;
    table.MaxPlayer = players;
    table.BetAmount = 10;
    table.gameMode = records::GameMode::QUICK;
    table.IsSearchingEnable = searching;
    return table;
  }

  SearchingPanelController& Panel() { return presentation_->Searching(); }
  int Count(AUDIO cue, const std::vector<AUDIO>& list) const {
    return static_cast<int>(std::count(list.begin(), list.end(), cue));
  }
  // Which cards show, as "name" for a seated or searching card and "-" for a hidden one.
  std::vector<std::string> Cards() {
    std::vector<std::string> shown;
    for (SearchingPlayer* card : Panel().Cards())
      shown.push_back(card->Root().ActiveSelf() ? card->TxtName().Value() : "-");
    return shown;
  }

  // The order of these members matters. Each object is built after the ones it refers to, and
  // presentation_ comes last so that it is destroyed first, while the loop, the context and the
  // record vectors its callbacks write to still exist.
  engine::ManualClock clock_;
  engine::MainLoop loop_;
  engine::FrameStepper run_;
  std::vector<AUDIO> played, stopped;
  std::vector<std::string> shared;
  bool audioOn = true;
  int confirmations = 0;
  // The answer the confirmation hook gives; a test sets it before it presses the button.
  bool confirmYes = false;
  table::TableContext context_;
  std::unique_ptr<TablePresentation> presentation_;
};

// One matchmaking scenario: the table size, the arrivals and departures in order, and what the
// cards must show at the end.
struct SeatingCase {
  // Becomes the suffix of the gtest name through the generator below, so it must be unique within
  // the suite and hold no spaces or punctuation.
  const char* name;
  int players;
  // Card 0 cannot be freed in this notation, because -0 is 0 and takes the join branch. An index
  // must also stay below 4, the size of the name array in the test.
  std::vector<int> joins;  // card indices as the flow hands them over; -k frees card k
  // Compared as a whole vector, so its length counts too: two entries for a two-seat table, four
  // for three or four seats, with "-" for the unused card.
  std::vector<std::string> cards;
};

class SeatingCases : public OnlinePresentation, public ::testing::WithParamInterface<SeatingCase> {};

TEST_P(SeatingCases, CardsFollowTheArrivals) {
  const SeatingCase& c = GetParam();
  Panel().InitDialog(Table(c.players));
  // Indexed by the join index, not by the card that gets filled. That is how the two-seat case can
  // show that index 2 ("Ravi") landed on card 1.
  const char* names[] = {"Me", "Asha", "Ravi", "Meena"};
  for (int join : c.joins) {
    if (join < 0) {
      Panel().OnLeftPlayer(-join);
    } else {
      Panel().OnJoinPlayer(join, "2", names[join]);
    }
  }
  EXPECT_EQ(Cards(), c.cards);
}

INSTANTIATE_TEST_SUITE_P(
    Searching, SeatingCases,
    ::testing::Values(
        SeatingCase{"TwoSeatsOpponentReelRunsFromTheStart", 2, {}, {"-", "???"}},
        SeatingCase{"TwoSeatsAnyOtherIndexFillsCardOne", 2, {0, 2}, {"Me", "Ravi"}},
        SeatingCase{"FourSeatsTheLocalArrivalStartsTheNextReel", 4, {0}, {"Me", "???", "-", "-"}},
        SeatingCase{"ThreeSeatsNeverOpenAFourthCard", 3, {0, 1, 2}, {"Me", "Asha", "Ravi", "-"}},
        SeatingCase{"FourSeatsFull", 4, {0, 1, 2, 3}, {"Me", "Asha", "Ravi", "Meena"}},
        SeatingCase{"ALeaverGetsTheReelBack", 4, {0, 1, 2, -1}, {"Me", "???", "Ravi", "???"}},
        // Someone taking a freed card does not wipe the player already on the next one.
        SeatingCase{"AFreedCardRefilledKeepsTheNextPlayer", 4, {0, 1, 2, -1, 1}, {"Me", "Asha", "Ravi", "???"}},
        SeatingCase{"AnIndexPastTheSeatsIsIgnored", 3, {0, 3}, {"Me", "???", "-", "-"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The same panel is initialised twice, so this also covers a hidden screen being opened by a later
// table that is searched for.
TEST_F(OnlinePresentation, ScreenShowsStakeModeAndStaysHiddenForATableNotSearchedFor) {
  Panel().InitDialog(Table(2, false));
  EXPECT_FALSE(Panel().IsActive());
  EXPECT_FALSE(Panel().Root().ActiveSelf());
  Panel().InitDialog(Table(2));
  EXPECT_TRUE(Panel().IsActive());
  EXPECT_EQ(Panel().TxtGameConfig().Value(), "₹10");
  EXPECT_EQ(Panel().TxtGameMode().Value(), "QUICK");
}

TEST_F(OnlinePresentation, ReelShowsANewFaceEveryStepAndStopsOnThePlayer) {
  Panel().InitDialog(Table(2));
  SearchingPlayer& card = *Panel().Cards()[1];
  std::vector<std::string> faces;
  // Each sample is taken after a full reel step, so the first face read is number 1 and four steps
  // give 1 to 4 with no repeat.
  for (int step = 0; step < 4; ++step) {
    run_.RunFor(SearchingPlayer::kReelStep, false);
    faces.push_back(card.CurrentPicture().Sprite());
  }
  EXPECT_EQ(faces, (std::vector<std::string>{"Default/User/default_Images/1", "Default/User/default_Images/2",
                                             "Default/User/default_Images/3", "Default/User/default_Images/4"}));
  // The name has blanks at both ends and is too long for the card. The blanks are dropped and the
  // first ten characters, "Priyanka S", are kept before the dots.
  Panel().OnJoinPlayer(1, "5", "  Priyanka Sharma ");
  EXPECT_EQ(card.TxtName().Value(), "Priyanka S...");
  EXPECT_FALSE(card.IsEnableSearching());
  // The small margin lets the stopping movement finish, so that the position and the absence of a
  // tween can be checked exactly.
  run_.RunFor(SearchingPlayer::kReelStop + 0.05, false);
  EXPECT_EQ(card.CurrentPicture().Sprite(), "Default/User/5");
  EXPECT_EQ(card.CurrentPicture().AnchoredPosition(), card.Stop(1)) << "settled in the window";
  EXPECT_FALSE(loop_.tweens().IsTweening(&card.CurrentPicture()));
  // A reel step still pending after the stop would replace the player's picture during this extra
  // second.
  run_.RunFor(1, false);
  EXPECT_EQ(card.CurrentPicture().Sprite(), "Default/User/5") << "the reel stays stopped";
}

// Card 0 is seated and card 1 is searching, so one foreground event meets both kinds of card. The
// second of running time beforehand moves the reel on from its opening state.
TEST_F(OnlinePresentation, ComingBackFromTheBackgroundRestartsOnlyRunningReels) {
  Panel().InitDialog(Table(4));
  Panel().OnJoinPlayer(0, "1", "Me");
  run_.RunFor(1.0, false);
  SearchingPlayer& seated = *Panel().Cards()[0];
  SearchingPlayer& searching = *Panel().Cards()[1];
  // A static event that is raised without naming the panel: the matchmaking screen reacts through
  // its own subscription. No time passes before the checks, so the restart must happen inside this
  // call.
  shell::ApplicationManager::OnApplicationForground.Invoke();
  EXPECT_EQ(searching.ReelPicture(0).AnchoredPosition(), searching.Stop(1)) << "back at its first face";
  EXPECT_EQ(searching.ReelPicture(1).AnchoredPosition(), searching.Stop(0));
  EXPECT_EQ(seated.TxtName().Value(), "Me");
}

struct CountdownCase {
  const char* name;
  int seconds;
  std::vector<std::string> shown;  // once a second from the call
};

class CountdownCases : public OnlinePresentation, public ::testing::WithParamInterface<CountdownCase> {};

// Samples the text once a second and keeps only changes. It takes two samples more than expected,
// so a count that ran on below zero or wrote something else after "00:00" would add an entry and
// fail.
TEST_P(CountdownCases, ShowsEverySecondWithATick) {
  const CountdownCase& c = GetParam();
  Panel().InitDialog(Table(2));
  Panel().SetRoomTimer(c.seconds);
  std::vector<std::string> shown;
  for (size_t k = 0; k < c.shown.size() + 2; ++k) {
    const std::string text = Panel().TxtTimer().Value();
    // The empty check protects back() and also records the first sample whatever it is. That is
    // why a negative time yields one empty entry rather than an empty list.
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    run_.RunFor(1.0, false);
  }
  EXPECT_EQ(shown, c.shown);
  // Zero ticks as well, so a count from 3 gives four ticks (3, 2, 1, 0) and a count from 0 gives
  // one. A negative time starts no count and makes no sound.
  EXPECT_EQ(Count(AUDIO::CLOCK_TICK, played), c.seconds < 0 ? 0 : c.seconds + 1);
}

INSTANTIATE_TEST_SUITE_P(Searching, CountdownCases,
                         ::testing::Values(CountdownCase{"ZeroShowsOnce", 0, {"00:00"}},
                                           CountdownCase{"ThreeCountsToZero", 3, {"00:03", "00:02", "00:01", "00:00"}},
                                           CountdownCase{"NegativeShowsNothing", -4, {""}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(OnlinePresentation, CountdownTextsAndReplacement) {
  // Only minutes and seconds are shown and whole hours drop out: 3675 seconds is 1 hour, 1 minute
  // and 15 seconds, and reads "01:15" just as 75 does.
  for (auto [seconds, text] : {std::pair{75, "01:15"}, {3675, "01:15"}, {59, "00:59"}, {600, "10:00"}})
    EXPECT_EQ(SearchingPanelController::TimerText(seconds), text) << seconds;
  Panel().InitDialog(Table(2));
  Panel().SetRoomTimer(30);
  // Stops halfway through a second of the old count. The new count must show its value at once and
  // take its first step a full second after its own start, not on the old rhythm.
  run_.RunFor(2.5, false);
  Panel().SetRoomTimer(5);
  EXPECT_EQ(Panel().TxtTimer().Value(), "00:05");
  run_.RunFor(1.0, false);
  EXPECT_EQ(Panel().TxtTimer().Value(), "00:04") << "the old count no longer runs";
}

TEST_F(OnlinePresentation, BetCollectionSendsCoinsFromCardsInUseOnly) {
  Panel().InitDialog(Table(4));
  Panel().OnJoinPlayer(0, "1", "Me");
  Panel().OnJoinPlayer(1, "2", "Asha");  // opens card 2, still searching; card 3 never shown
  Panel().OnLeftPlayer(1);               // a leaver's card stays in use
  int done = 0;
  // No time runs between this call and the checks up to `flying`, so the search sound must stop,
  // the box must appear at half size and the first coins must be out before OnGameStart returns.
  Panel().OnGameStart([&] { ++done; });
  EXPECT_EQ(Count(AUDIO::SEARCHING_PLAYER, stopped), 1);
  EXPECT_EQ(Count(AUDIO::COLLECT_BET, played), 1);
  EXPECT_TRUE(Panel().CoinBox().ActiveSelf());
  EXPECT_FLOAT_EQ(Panel().CoinBox().Scale().x, 0.5f);
  std::vector<bool> flying;
  for (SearchingPlayer* card : Panel().Cards()) flying.push_back(card->Coins().front()->ActiveSelf());
  // Cards 0, 1 and 2 have been opened and pay, including the one whose player left; card 3 was
  // never opened, so it sends nothing.
  EXPECT_EQ(flying, (std::vector<bool>{true, true, true, false}));
  run_.RunFor(SearchingPanelController::kCoinBoxPop + 0.02, false);
  EXPECT_FLOAT_EQ(Panel().CoinBox().Scale().x, 1.0f);
  // Coins leave one after another and land on the box.
  run_.RunFor(1.7, false);
  for (SearchingPlayer* card : Panel().Cards())
    for (engine::Image* coin : card->Coins()) EXPECT_FALSE(coin->ActiveSelf()) << "arrived and hidden";
  // The callback comes a moment after the last coin has landed. The run is split here to prove
  // that order: all coins hidden with the game not yet started, then the start and the closing of
  // the screen within the next 0.15 seconds.
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Panel().IsActive());
  run_.RunFor(0.15, false);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Panel().IsActive());
  for (SearchingPlayer* card : Panel().Cards())
    EXPECT_FALSE(loop_.tweens().IsTweening(&card->ReelPicture(0)) || loop_.tweens().IsTweening(&card->ReelPicture(1)))
        << "a hidden screen keeps no reel running";
}

// With no screen to animate on, the callback must run inside OnGameStart itself. The clock is
// never advanced here, so a delayed start would fail, and the bet sound must be skipped too.
TEST_F(OnlinePresentation, AHiddenScreenStartsTheGameAtOnce) {
  Panel().InitDialog(Table(4, false));
  int done = 0;
  Panel().OnGameStart([&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Count(AUDIO::COLLECT_BET, played), 0);
}

TEST_F(OnlinePresentation, CoinsFlyIntoTheBox) {
  Panel().InitDialog(Table(2));
  Panel().OnJoinPlayer(0, "1", "Me");
  Panel().OnGameStart({});
  SearchingPlayer& card = *Panel().Cards()[0];
  engine::Image& first = *card.Coins().front();
  // Stops just before the landing, because a coin is hidden once it arrives. At that moment it is
  // close to the box but not exactly on it, hence the tolerance of 15 on each axis.
  run_.RunFor(SearchingPlayer::kCoinFlight - 0.02, false);
  const engine::Vec2 at = first.CanvasCenter(), box = Panel().CoinBox().CanvasCenter();
  EXPECT_NEAR(at.x, box.x, 15);
  EXPECT_NEAR(at.y, box.y, 15);
}

// The setting is turned off before InitDialog, so the toggle must take its state from the hook and
// the search sound must not start. Switching on stores the setting and starts the sound; switching
// off stores it and stops the sound.
TEST_F(OnlinePresentation, SoundToggleFollowsAndStoresTheSetting) {
  audioOn = false;
  Panel().InitDialog(Table(2));
  EXPECT_FALSE(Panel().ToggleSound().IsOn());
  EXPECT_EQ(Count(AUDIO::SEARCHING_PLAYER, played), 0);
  Panel().ToggleSound().Click();
  EXPECT_TRUE(audioOn);
  EXPECT_EQ(Count(AUDIO::SEARCHING_PLAYER, played), 1);
  EXPECT_EQ(Count(AUDIO::BUTTON_CLICK, played), 1);
  Panel().ToggleSound().Click();
  EXPECT_FALSE(audioOn);
  EXPECT_EQ(Count(AUDIO::SEARCHING_PLAYER, stopped), 1);
  // The sound is already off here, yet hiding asks for a stop again, which brings the count to 2.
  // Hiding does not depend on the state of the toggle.
  Panel().SetActive(false);
  EXPECT_EQ(Count(AUDIO::SEARCHING_PLAYER, stopped), 2) << "hiding the screen silences it";
}

// Covers two kinds of message on one strip: a standing one that waits to be hidden, and a toast
// that either times out (true) or stays (false). Showing a toast removes the standing message.
TEST_F(OnlinePresentation, AShortMessageReplacesTheLastAndTheStandingOne) {
  GameMessage& strip = presentation_->Message();
  presentation_->ShowGameWaitingToast("Waiting for players", 0);
  EXPECT_TRUE(strip.IsWaitingShown());
  run_.RunFor(10, false);
  EXPECT_TRUE(strip.IsWaitingShown()) << "stays until hidden";
  presentation_->ShowToast("first", true);
  EXPECT_FALSE(strip.IsWaitingShown());
  run_.RunFor(1, false);
  presentation_->ShowToast("second", true);
  // One frame passes before the children are counted; by then only the newest copy may be left
  // under the strip.
  loop_.Tick(0.01);
  int copies = 0;
  for (const auto& child : strip.Root().Children()) copies += child->Name() == "ToastCopy" ? 1 : 0;
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(strip.CurrentToastText(), "second");
  run_.RunFor(GameMessage::kShowSeconds + GameMessage::kFade, false);
  EXPECT_EQ(strip.CurrentToast(), nullptr) << "hides by itself";
  // With false the toast has no time limit, so it is still there after ten seconds.
  presentation_->ShowToast("stays", false);
  run_.RunFor(10, false);
  EXPECT_EQ(strip.CurrentToastText(), "stays");
  presentation_->ShowGameWaitingToast("Waiting", 0);
  presentation_->HideWaitingMessage();
  EXPECT_FALSE(strip.IsWaitingShown());
}

// The button holds a state that only the presentation's setters change. A press is passed to the
// callback and nothing more, and the pulse runs only while the button is shown and not ready.
TEST_F(OnlinePresentation, ReadyButtonPulsesUntilReadyAndHandsOnThePress) {
  ButtonReady& ready = presentation_->Ready();
  int presses = 0;
  presentation_->SetReadyPressed([&] { ++presses; });
  EXPECT_FALSE(ready.IsActive());
  presentation_->SetReadyButtonActive(true);
  EXPECT_FALSE(ready.IsReady());
  EXPECT_EQ(ready.Button().Sprite(), ButtonReady::kImgReady);
  EXPECT_EQ(ready.Label().Value(), "Press To Play Game!");
  // One pulse is two halves: the first grows the button to kPulseScale, the second brings it back
  // to 1. Sampling at the end of each half catches both extremes.
  run_.RunFor(ButtonReady::kPulseHalf, false);
  EXPECT_NEAR(ready.Button().Scale().x, ButtonReady::kPulseScale, 0.01);
  run_.RunFor(ButtonReady::kPulseHalf, false);
  EXPECT_NEAR(ready.Button().Scale().x, 1.0, 0.01);
  ready.Button().Click();
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(ready.IsReady()) << "the state waits for the server";
  presentation_->SetReadyButtonIsReady(true);
  EXPECT_EQ(ready.Button().Sprite(), ButtonReady::kImgCancel);
  EXPECT_EQ(ready.Label().Value(), "Cancel To Play");
  EXPECT_FALSE(loop_.tweens().IsTweening(&ready.Button()));
  // Ending the tween alone could leave the button at whatever size the pulse had reached, so the
  // scale must also return to 1.
  EXPECT_FLOAT_EQ(ready.Button().Scale().x, 1.0f);
  presentation_->SetReadyButtonActive(true);
  EXPECT_FALSE(ready.IsReady()) << "shown again, it starts not ready";
  presentation_->SetReadyButtonActive(false);
  EXPECT_FALSE(loop_.tweens().IsTweening(&ready.Button()));
}

TEST_F(OnlinePresentation, HandIdAutoRollAndSyncIndicator) {
  presentation_->SetHandId("4821907");
  EXPECT_EQ(presentation_->TxtHandId().Value(), "Game ID: 4821907");
  EXPECT_TRUE(presentation_->TxtHandId().ActiveSelf());
  std::vector<bool> changes;
  // The handler receives the new state on each change, so two clicks must give true and then
  // false.
  presentation_->SetAutoRollChanged([&](bool on) { changes.push_back(on); });
  EXPECT_FALSE(presentation_->ToggleAutoRoll().ActiveSelf());
  presentation_->SetAutoRollToggleActive(true);
  presentation_->ToggleAutoRoll().Click();
  EXPECT_TRUE(presentation_->AutoRollOn());
  presentation_->ToggleAutoRoll().Click();
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  presentation_->SetSyncLoaderActive(true);
  EXPECT_TRUE(presentation_->SyncLoader().ActiveSelf());
  presentation_->SetSyncLoaderActive(false);
  EXPECT_FALSE(presentation_->SyncLoader().ActiveSelf());
  // Hiding the indicator must also end its animation, or a tween would go on running on an object
  // nobody sees.
  EXPECT_FALSE(loop_.tweens().IsTweening(&presentation_->SyncLoader()));
}

// Follows the panel from hidden to a buy, a toggle and a reset. The click count runs through the
// whole test: one for the buy button, one for the toggle, none for the reset.
TEST_F(OnlinePresentation, TheEvenOddPanelShowsTheUsesAndHandsOnItsToggles) {
  EvenOddPanel& panel = presentation_->EvenOdd();
  EXPECT_FALSE(panel.IsActive()) << "hidden until the table offers it";
  EXPECT_FALSE(presentation_->EvenOddTogglesInteractable());
  int buys = 0, changes = 0;
  presentation_->SetEvenOddHandlers([&] { ++buys; }, [&] { ++changes; });
  presentation_->SetEvenOddPanelActive(true);
  presentation_->SetEvenOddCount(5);
  EXPECT_EQ(panel.TxtEvenOddStatus().Value(), "5 Left");
  panel.BtnEvenOdd().Click();
  EXPECT_EQ(buys, 1);
  EXPECT_EQ(Count(AUDIO::BUTTON_CLICK, played), 1);
  presentation_->SetEvenOddTogglesInteractable(true);
  panel.ToggleEven().Click();
  EXPECT_TRUE(presentation_->EvenOn());
  EXPECT_FALSE(presentation_->OddOn());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Count(AUDIO::BUTTON_CLICK, played), 2);
  // The reset comes while the toggles are locked, which shows that locking holds back taps but not
  // a change made by the table. Only Even was on, so switching both off reports one change and the
  // total goes from 1 to 2.
  presentation_->SetEvenOddTogglesInteractable(false);
  presentation_->SwitchEvenOddTogglesOff();
  EXPECT_FALSE(presentation_->EvenOn());
  EXPECT_EQ(changes, 2) << "a reset is handed on like a tap (the table sends nothing for it)";
  EXPECT_EQ(Count(AUDIO::BUTTON_CLICK, played), 2) << "and makes no click";
}

TEST_F(OnlinePresentation, PrivateRoomCountsDownEverySecondAndLeavesOneSecondAfterZero) {
  int left = 0;
  presentation_->ShowPrivateRoom(5, "4417093822", [&] { ++left; });
  PrivateRoomInfoDialogController& room = presentation_->PrivateRoom();
  EXPECT_TRUE(room.IsActive());
  EXPECT_EQ(room.TxtRoomCode->Value(), "4417093822");
  std::vector<std::string> shown;
  // Six samples from a start of 5: the text reads 5 at 0 seconds and 0 at 5 seconds, and the room
  // is left at 6 seconds. Checking `left` before each run proves that showing "0" does not yet
  // leave.
  for (int k = 0; k < 6; ++k) {
    shown.push_back(room.TxtTimer->Value());
    EXPECT_EQ(left, 0) << "at " << shown.back();
    run_.RunFor(1.0, false);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(left, 1) << "one second after 0 the room is left";
  EXPECT_FALSE(room.IsActive());
  EXPECT_EQ(Count(AUDIO::CLOCK_TICK, played), 6);
  // Time goes on after the room has closed, to show that the callback fires once and is not
  // repeated.
  run_.RunFor(3.0, false);
  EXPECT_EQ(left, 1);

  // A time already over leaves at once; a new opening replaces the running count.
  presentation_->ShowPrivateRoom(-1, "4417093822", [&] { ++left; });
  // No time has run since the call, so the callback was made inside ShowPrivateRoom.
  EXPECT_EQ(left, 2);
  presentation_->ShowPrivateRoom(30, "4417093822", [&] { ++left; });
  run_.RunFor(2.0, false);
  presentation_->ShowPrivateRoom(10, "5550001112", [&] { ++left; });
  EXPECT_EQ(room.TxtTimer->Value(), "10");
  EXPECT_EQ(room.TxtRoomCode->Value(), "5550001112");
  // Hidden (the players' ready state came): the count stops, nobody leaves.
  presentation_->HidePrivateRoom();
  // Fifteen seconds is longer than the ten of the open room plus its final second, so a count that
  // survived the hiding would have raised `left` by now.
  run_.RunFor(15.0, false);
  EXPECT_FALSE(room.IsActive());
  EXPECT_EQ(left, 2);
}

// Leaving goes through the confirmation hook. The same button is pressed twice, first answered No
// and then Yes, so a refusal must leave the dialog open and usable.
TEST_F(OnlinePresentation, PrivateRoomsBackButtonAsksFirst) {
  int left = 0;
  presentation_->ShowPrivateRoom(60, "4417093822", [&] { ++left; });
  PrivateRoomInfoDialogController& room = presentation_->PrivateRoom();
  confirmYes = false;
  room.BtnBackToLobby->Press();
  EXPECT_EQ(confirmations, 1);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(room.IsActive()) << "No keeps the room";
  confirmYes = true;
  room.BtnBackToLobby->Press();
  EXPECT_EQ(confirmations, 2);
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(room.IsActive());
  EXPECT_EQ(Count(AUDIO::BUTTON_CLICK, played), 2);
  // Longer than the 60 seconds of the room. A countdown that outlived the dialog would call the
  // leave callback a second time.
  run_.RunFor(70.0, false);
  EXPECT_EQ(left, 1) << "the countdown went with the dialog";
}

// One finished two-player game seen from the local player's side, with everything the result
// dialog must show for it.
struct ResultCase {
  const char* name;
  int myRank;
  // For a winner the amount in the list is taken from firstWin, and myWin only decides whether the
  // colour is checked. The two must therefore be equal when myRank is 1.
  double myWin, firstWin;
  ResultBanner banner;
  const char* message;
  bool share, fireworks;
  const char* myAmount;
  // Seconds until the dialog returns by itself. The test checks half a second before and half a
  // second after this limit.
  int limit;
};

class OnlineResultCases : public OnlinePresentation, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(OnlineResultCases, BannerMessageAmountsAndReturn) {
  const ResultCase& c = GetParam();
  std::vector<records::LWinningDataModel> list(2);
  // The list is ordered by rank, and the local id "U" goes to the row given by myRank. The dialog
  // has to find the player by id, since the position differs between cases.
  list[0].UserId = c.myRank == 1 ? "U" : "V", list[0].Rank = 1, list[0].WinAmt = c.firstWin;
  list[1].UserId = c.myRank == 1 ? "V" : "U", list[1].Rank = 2, list[1].WinAmt = c.myRank == 1 ? 0 : c.myWin;
  int back = 0;
  presentation_->ShowResult(list, [&] { ++back; }, false, false);
  GameWinDialogController& dialog = presentation_->Result();
  EXPECT_EQ(dialog.ShownBanner(), &dialog.Banner(c.banner));
  EXPECT_EQ(dialog.TextResultMsg().Value(), c.message);
  EXPECT_EQ(dialog.BtnShare().ActiveSelf(), c.share);
  EXPECT_EQ(dialog.Firework(0).IsPlaying(), c.fireworks);
  EXPECT_EQ(dialog.Firework(1).IsPlaying(), c.fireworks);
  const WinnerItem& mine = dialog.Items()[c.myRank == 1 ? 0 : 1];
  EXPECT_EQ(mine.txtWinAmount->Value(), c.myAmount);
  // An amount of zero is drawn in red. This holds for the winner of a free table as well as for
  // the loser, so the colour depends on the amount and not on the rank.
  if (c.myWin <= 0) {
    EXPECT_EQ(mine.txtWinAmount->Style().color, (engine::Color{1, 0, 0, 1}));
  }
  EXPECT_EQ(dialog.AutoCloseLimit(), c.limit);
  run_.RunFor(c.limit - 0.5, true);
  EXPECT_EQ(back, 0);
  run_.RunFor(1.0, true);
  EXPECT_EQ(back, 1);
  EXPECT_FALSE(dialog.Firework(0).IsPlaying()) << "the return stops the fireworks";
}

// The three cases separate rank from money. Fireworks and the winning banner follow the rank,
// while the share button also needs a prize: the winner of a free table gets fireworks but no
// share button, another message and 40 seconds instead of 30.
INSTANTIATE_TEST_SUITE_P(
    Result, OnlineResultCases,
    ::testing::Values(
        ResultCase{"WinnerOfMoney", 1, 90, 90, ResultBanner::YouWin, "Share your success!", true, true, "+90", 30},
        ResultCase{"SecondBehindAPrize", 2, 0, 90, ResultBanner::YouLose, "Better luck next time!", false, false, "0", 30},
        ResultCase{"WinnerOfAFreeTable", 1, 0, 0, ResultBanner::YouWin, "Congratulations, you won!", false, true, "0",
                   40}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Sharing hands the message to the hook and keeps the dialog open, while closing returns at once.
// The clock is not advanced, so the return here cannot come from the automatic limit.
TEST_F(OnlinePresentation, ResultButtonsShareAndLeaveAtOnce) {
  std::vector<records::LWinningDataModel> list(2);
  list[0].UserId = "U", list[0].Rank = 1, list[0].WinAmt = 90;
  list[1].UserId = "V", list[1].Rank = 2;
  int back = 0;
  presentation_->ShowResult(list, [&] { ++back; }, false, false);
  GameWinDialogController& dialog = presentation_->Result();
  dialog.BtnShare().Click();
  ASSERT_EQ(shared.size(), 1u);
  // The fixture's share hook joins subject, text and link with bars, so this one string checks all
  // three parts and their order.
  EXPECT_EQ(shared[0],
            "Winner|It's too easy to win money on Ludo Vemba!. Use my referral code  to get started with free "
            "money.|");
  EXPECT_EQ(back, 0);
  dialog.BtnClose().Click();
  EXPECT_EQ(back, 1);
  EXPECT_FALSE(dialog.Firework(0).IsPlaying());
  EXPECT_FALSE(dialog.Firework(1).IsPlaying());
  // Calls the message builder directly with a referral code, to show where the code is placed in
  // the text.
  EXPECT_EQ(WinnerShareMessage("Ludo Vemba", "AB12CD", "https://example.org/i").text,
            "It's too easy to win money on Ludo Vemba!. Use my referral code AB12CD to get started with free money.");
}

}  // namespace
}  // namespace ludo::ingame
