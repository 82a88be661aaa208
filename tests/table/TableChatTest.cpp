// Chat, emoji and the player card at an online table: the real table controller and the real
// presentation against a scripted room connection. What the player sends goes out as the room's
// broadcasts; what the room broadcasts is shown beside the seats, as plain text.
#include <gtest/gtest.h>

#include "OnlineTableFixture.h"
#include "engine/Binder.h"
#include "ingame/TablePresentation.h"
#include "ingame/chat/ChatText.h"
#include "shell/PreferenceManager.h"

namespace ludo::table::testing {
namespace {

using shell::PreferenceManager;

// The real presentation, with the questions answered by the test and the card's choice kept.
class ChatPresentation : public ingame::TablePresentation {
 public:
  using TablePresentation::TablePresentation;
  // Answers within the call: the title is kept, then `yes` runs before this returns, so a tap on
  // the faded button has already changed the setting when the next line checks it. With
  // `answerYes` false the callback is dropped, which is how a test says "No".
  void ConfirmSetting(const std::string& title, const std::string&, std::function<void()> yes) override {
    questions.push_back(title);
    if (answerYes && yes) yes();
  }
  // The callback is copied into `cardChoice` before it is moved on to the base class. The other
  // way round would copy from a moved-from function. Keeping it lets a test make a choice at a
  // price of its own without pressing a button.
  void OpenPlayerHud(const PlayerHudInfo& player, std::function<void(records::Emoji, int)> chosen) override {
    cardChoice = chosen;
    TablePresentation::OpenPlayerHud(player, std::move(chosen));
  }
  std::vector<std::string> questions;
  bool answerYes = true;
  std::function<void(records::Emoji, int)> cardChoice;
};

// Adds chat, emoji and player card helpers to the online table fixture, whose scripted
// `connection` carries both directions: tests call its `broadcasts` handler to play the room, and
// read `raised` to see what the table sent.
class TableChatTest : public OnlineTableTest {
 protected:
  // Both settings are switched on here because they are reached through static functions, so a
  // test that turns one off could otherwise influence the next.
  TableChatTest() {
    screen_ = loop_.stage().LayerRoot(engine::Layer::Screen).Add<engine::Node>("Screen");
    modal_ = loop_.stage().LayerRoot(engine::Layer::Modal).Add<engine::Node>("Modal");
    // Anchors from corner to corner with no size delta make both nodes fill their layers, so
    // positions inside them are worked out against the whole stage.
    for (engine::Node* node : {screen_, modal_}) {
      node->SetAnchors({0, 0}, {1, 1});
      node->SetSizeDelta({0, 0});
    }
    chat_ = std::make_unique<ChatPresentation>(*screen_, *modal_, context_, "U", [] {});
    PreferenceManager::SetChatStatus(records::EnableStatus::ENABLE);
    PreferenceManager::SetEmojiStatus(records::EnableStatus::ENABLE);
  }
  ~TableChatTest() override { PreferenceManager::Detach(); }

  // Opens the table with nobody seated: the input has no players, so a test must then call
  // `JoinAndSeat` or send the seat events itself. The controller borrows `chat_` and `connection`
  // as plain pointers.
  LGameController& OpenChatTable(records::GameType type = records::GameType::ONLINE) {
    LocalGameInput input;
    input.userId = "U";
    input.table = OnlineTable(type);
    OnlineTableServices services;
    services.connection = &connection;
    services.toast = [this](const std::string& message) { toasts.push_back(message); };
    controller_ = std::make_unique<LGameController>(BuildTableView(*root_, context_, rng_), context_, chat_.get(),
                                                    input, services);
    controller_->OnSceneShown();
    controller_->StartGame();
    return *controller_;
  }
  // Goes through the JSON parser and the handler set on the connection, so the table has to be
  // open first. The ASSERT leaves only this helper when no handler is set; the calling test runs
  // on.
  void Broadcast(const std::string& method, const std::string& json) {
    records::BroadcastDataModel model;
    model.Method = method;
    model.Data = records::ParseJson(json).value();
    ASSERT_TRUE(connection.broadcasts);
    connection.broadcasts(model);
  }
  void Chat(const std::string& from, const std::string& message) {
    Broadcast("ChatMessage", records::WriteMessage(records::ChatModel{from, message}));
  }
  // `ToUserId` stays "U" whatever `position` says, so a call with position 1 names a seated player
  // but an unoccupied seat, and shows that the position decides where an emoji may fly.
  void Emoji(const std::string& from, int position, records::Emoji type = records::Emoji::Kiss) {
    records::EmojiDataModel emoji;
    emoji.FromUserId = from;
    emoji.ToUserId = "U";
    emoji.ToUserPosition = position;
    emoji.emojiType = type;
    Broadcast("SendEmoji", records::WriteMessage(emoji));
  }
  ingame::TableChat& View() { return chat_->Chat(); }
  std::string BubbleText(const std::string& user) {
    const ingame::ChatPanelItem* bubble = View().BubbleAt(Seat(user).HomePosition());
    return bubble ? bubble->TxtMessage().Value() : "<none>";
  }
  // Keeps the order of sending but leaves out what else the table raises, so a test can compare
  // the whole list without knowing the rest of the traffic.
  std::vector<std::string> Sent() {
    std::vector<std::string> sent;
    for (const auto& r : connection.raised)
      if (r.name == "ChatMessage" || r.name == "SendEmoji") sent.push_back(r.name + " " + records::WriteMessage(r.data));
    return sent;
  }
  // The extra frame lets work that waits for the loop finish before the test looks at the result.
  void Tap(engine::Button& button) {
    button.Press();
    run_.Frame();
  }

  // Borrowed pointers: the nodes hang under the stage's layer roots.
  engine::Node* screen_ = nullptr;
  engine::Node* modal_ = nullptr;
  std::unique_ptr<ChatPresentation> chat_;
};

// Chat is switched off before the seats arrive, so the button must pick up the setting when it
// first appears, and not only when the setting changes.
TEST_F(TableChatTest, TheChatButtonComesWithTheSeatAndIsFadedWhileChatIsOff) {
  OpenChatTable();
  EXPECT_FALSE(View().BtnChat().ActiveSelf());
  PreferenceManager::SetChatStatus(records::EnableStatus::DISABLE);
  JoinAndSeat();
  run_.Advance(0.2);
  EXPECT_TRUE(View().BtnChat().ActiveSelf());
  EXPECT_FLOAT_EQ(View().BtnChat().Opacity(), 0.4f);

  // Off: the button asks first; "No" changes nothing, "Yes" switches chat on and the button lights up.
  chat_->answerYes = false;
  Tap(View().BtnChat());
  EXPECT_FALSE(View().Dialog().IsShown());
  EXPECT_FALSE(PreferenceManager::GetChatStatus());
  chat_->answerYes = true;
  Tap(View().BtnChat());
  // Two titles, one for the refused tap and one for the accepted tap.
  EXPECT_EQ(chat_->questions, (std::vector<std::string>{"Chat Setting", "Chat Setting"}));
  EXPECT_TRUE(PreferenceManager::GetChatStatus());
  // Agreeing only switches the setting. The dialog needs a further tap, made below once the button
  // has lit up.
  EXPECT_FALSE(View().Dialog().IsShown());
  run_.Advance(0.2);
  EXPECT_FLOAT_EQ(View().BtnChat().Opacity(), 1.0f);
  Tap(View().BtnChat());
  EXPECT_TRUE(View().Dialog().IsShown());
}

TEST_F(TableChatTest, TheDialogSendsPhrasesAndTypedTextWithDigitsStarredAndNeverBlanks) {
  OpenChatTable();
  JoinAndSeat();
  Tap(View().BtnChat());
  ingame::ChatDialogController& dialog = View().Dialog();
  ASSERT_TRUE(dialog.IsShown());

  // Ordinary spaces around a no-break space: trimming ASCII blanks alone would leave something to
  // send.
  dialog.inputChat().SetText("   \u00A0 ");
  Tap(dialog.BtnSend());
  EXPECT_TRUE(dialog.IsShown());  // blanks only: nothing sent, the dialog stays
  EXPECT_TRUE(Sent().empty());

  // Digits of both scripts are starred one for one: "42" and "४२" each become "**", although a
  // Devanagari digit takes three bytes in UTF-8.
  dialog.inputChat().SetText("room 42, or कमरा ४२");
  Tap(dialog.BtnSend());
  EXPECT_FALSE(dialog.IsShown());
  Tap(View().BtnChat());
  // Sending emptied the field, so the reopened dialog does not offer the old text again.
  EXPECT_EQ(dialog.inputChat().Value(), "");
  // A ready phrase goes out on its own tap, without the send button.
  Tap(*dialog.chatItems().front());
  EXPECT_EQ(Sent(), (std::vector<std::string>{R"(ChatMessage {"UserId":"U","Message":"room **, or कमरा **"})",
                                               R"(ChatMessage {"UserId":"U","Message":"Hello!"})"}));
  // Messages are cut at 200: 250 letters leave 200. The letters are ASCII, so this case does not
  // tell bytes from characters.
  EXPECT_EQ(ingame::ChatMessageText(std::string(250, 'a')).size(), 200u);
}

TEST_F(TableChatTest, ABubbleShowsThePlainWordsBesideTheSenderForFourRealSeconds) {
  OpenChatTable();
  JoinAndSeat();
  Chat("V", "<b>bold</b> &amp; 7 up");
  EXPECT_EQ(BubbleText("V"), "<b>bold</b> &amp; * up");  // never markup; digits starred here too
  EXPECT_EQ(BubbleText("U"), "<none>");

  // A second message from the same seat replaces the first at once.
  run_.Advance(2.0);
  // Sent two seconds into the first bubble's life. Had the first timer stayed in force, "again"
  // would vanish about two seconds into the long wait below instead of lasting its own four.
  Chat("V", "again");
  EXPECT_EQ(BubbleText("V"), "again");
  run_.Frame();  // the replaced bubble's node goes at the frame's end
  for (const auto& child : View().BtnChat().Parent()->Children())
    if (child->Name() == "ChatBubbles") {
      EXPECT_EQ(child->Children().size(), 1u);
    }

  // A paused game does not hold a bubble up: its four seconds are real ones.
  context_.scheduler.SetTimeScale(0);
  // With the one frame already run this is just under four seconds; the further 0.2 s goes past
  // them. The time scale of 0 stops game time, so only a timer on real time can end the bubble.
  run_.Advance(3.9);
  EXPECT_EQ(BubbleText("V"), "again");
  run_.Advance(0.2);
  EXPECT_EQ(BubbleText("V"), "<none>");
  context_.scheduler.SetTimeScale(1);

  // Chat off, or a sender without a seat: nothing is shown.
  Chat("W", "who am I");
  PreferenceManager::SetChatStatus(records::EnableStatus::DISABLE);
  Chat("V", "you cannot see this");
  EXPECT_EQ(BubbleText("V"), "<none>");
}

TEST_F(TableChatTest, AnEmojiFliesFromTheSenderToAnOccupiedSeatAndIsGoneAfterItsPasses) {
  OpenChatTable();
  JoinAndSeat();
  // Neither a free target seat nor an unknown sender may leave a flying node behind, which the
  // count after both calls shows.
  Emoji("V", 1);  // nobody sits at position 1
  Emoji("W", 0);  // nobody by that id
  EXPECT_EQ(View().FlyingEmoji(), 0u);

  Emoji("V", 0, records::Emoji::Tea);
  ASSERT_EQ(View().FlyingEmoji(), 1u);
  // The newest child is the emoji just launched. The reference is good only while it flies, since
  // its node is gone by the end of the wait below.
  const engine::Node& flying = *View().EmojiParent().Children().back();
  // By now the flight is over and the frames are playing on the spot: 0.35 s to arrive, still
  // there at 0.85 s, gone at 2.85 s.
  run_.Advance(0.35);
  const engine::Vec2 at = flying.AnchoredPosition();
  const LPlayerController& me = Seat("U");
  EXPECT_NEAR(at.y, me.Parts().profilePanel->AnchoredPosition().y, 1.0f);  // arrived at my picture
  run_.Advance(0.5);
  EXPECT_EQ(View().FlyingEmoji(), 1u);  // still playing its frames
  run_.Advance(2.0);
  EXPECT_EQ(View().FlyingEmoji(), 0u);
  EXPECT_TRUE(View().EmojiParent().Children().empty());

  PreferenceManager::SetEmojiStatus(records::EnableStatus::DISABLE);
  Emoji("V", 0);
  EXPECT_EQ(View().FlyingEmoji(), 0u);
}

// Seats the players by hand instead of through `JoinAndSeat`, because the card needs names, coins
// and a game record of the test's choosing.
TEST_F(TableChatTest, TheCardShowsTheSeatAndItsEmojiGoesToThatPlayer) {
  OpenChatTable();
  ASSERT_FALSE(connection.joins.empty());
  connection.joins.back().joined(records::RoomInfo{std::nullopt, "l1", "r1"});
  connection.Send(LEventCode::SEAT_POSITION, R"([{"Pos":0},{"Pos":2}])");
  // `HudData` is a string that itself holds JSON, hence the escaped quotes. The second message
  // carries only `WinR`, so the card later shows an empty earning: the newer record replaces the
  // older one and is not merged into it.
  connection.Send(LEventCode::SET_PLAYER_DATA,
                  R"([{"UserId":"U","Pos":0,"Name":"Me","Coins":40},)"
                  R"({"UserId":"V","Pos":2,"Name":"Vikram","Coins":1250,"PicUrl":"4",)"
                  R"("HudData":"{\"Earnings\":\"310\",\"WinR\":\"55\",\"TwoPWin\":\"7\"}"}])");
  // Player data sent again binds the card once: one tap, one card, one emoji.
  connection.Send(LEventCode::SET_PLAYER_DATA, R"([{"UserId":"U","Pos":0,"Name":"Me"},{"UserId":"V","Pos":2,"Name":"Vikram","Coins":1250,"HudData":"{\"WinR\":\"55\"}"}])");
  // Drops the sounds made while seating, so the list can show exactly one click. A card bound
  // twice by the repeated player data would click twice.
  sounds.clear();
  Seat("V").Parts().profileButton->Press();
  EXPECT_EQ(sounds, std::vector<AUDIO>{AUDIO::BUTTON_CLICK});
  ingame::PlayerHudDialogController& card = View().Hud();
  ASSERT_TRUE(card.IsShown());
  EXPECT_EQ(card.txtName().Value(), "Vikram (V)");
  EXPECT_EQ(card.txtCoin().Value(), "1250");
  EXPECT_EQ(card.txtWinRateValue().Value(), "55%");
  EXPECT_EQ(card.txtTotalEarningValue().Value(), "");  // a field the record lacks

  // One tap both closes the card and sends. The emoji travels by its name, spelled "Claping" in
  // the message, and the target by its position in the room, 2.
  Tap(card.EmojiButton(3));
  EXPECT_FALSE(card.IsShown());
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(SendEmoji {"FromUserId":"U","ToUserId":"V","ToUserPosition":2,"emojiType":"Claping"})"}));

  // A price the stored coins do not cover is refused with the toast.
  ASSERT_TRUE(chat_->cardChoice);
  chat_->cardChoice(records::Emoji::Like, 5);
  EXPECT_EQ(toasts, (std::vector<std::string>{"insufficient coin to send emoji"}));
  // Still the one emoji from the tap above: the refused one raised the toast and nothing else.
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(TableChatTest, WithEmojiOffTheCardAsksFirstAndTheNextTapSends) {
  table::TableContext& context = context_;
  // The card is built directly with its own question callback, which only stores the answer. That
  // holds the question open, so the state between asking and "yes" can be checked;
  // `ChatPresentation` answers too early for that.
  std::function<void()> pendingYes;
  ingame::PlayerHudDialogController card(*modal_, context, nullptr,
                                         [&](std::function<void()> yes) { pendingYes = std::move(yes); });
  std::vector<records::Emoji> chosen;
  PreferenceManager::SetEmojiStatus(records::EnableStatus::DISABLE);
  card.InitDialog(PlayerHudInfo{"1", "Asha", "A", 0, std::nullopt}, [&](records::Emoji e, int) { chosen.push_back(e); });
  // A missing record shows "-", unlike a record that merely lacks a field, which shows empty text.
  EXPECT_EQ(card.txtWinRateValue().Value(), "-");  // no record at all
  Tap(card.EmojiButton(0));
  ASSERT_TRUE(pendingYes);
  EXPECT_TRUE(card.IsShown());
  EXPECT_TRUE(chosen.empty());
  // "Yes" turns the setting on but does not replay the first tap, so after the second tap the list
  // holds a single Like.
  pendingYes();
  EXPECT_TRUE(PreferenceManager::GetEmojiStatus());
  Tap(card.EmojiButton(0));
  EXPECT_EQ(chosen, std::vector<records::Emoji>{records::Emoji::Like});
  // A rate that already ends in a percent sign does not get a second one.
  EXPECT_EQ(ingame::WinRateText("55%"), "55%");
}

TEST_F(TableChatTest, AGameOnThePhoneOffersNoChatAndNoCard) {
  LocalGameInput input;
  input.userId = "U";
  input.table.gameType = records::GameType::COMPUTER;
  input.table.MaxPlayer = 2;
  records::LPlayerData me, cpu;
  me.UserId = "U";
  me.Pos = 0;
  cpu.UserId = "C";
  cpu.Pos = 2;
  cpu.IsBot = true;
  input.players = {me, cpu};
  // The same presentation as online, but no services and so no connection: the lack of chat and
  // card must come from the kind of game.
  controller_ = std::make_unique<LGameController>(BuildTableView(*root_, context_, rng_), context_, chat_.get(), input);
  controller_->OnSceneShown();
  controller_->StartGame();
  run_.Advance(1.0);
  Seat("C").Parts().profileButton->Press();
  EXPECT_FALSE(View().Hud().IsShown());
  EXPECT_FALSE(View().BtnChat().ActiveSelf());
}

}  // namespace
}  // namespace ludo::table::testing
