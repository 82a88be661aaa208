/*
 * Sends pointer, text and back-key events through the game loop and checks which node reacts. The
 * pointer cases build a small tree in the screen or modal layer, then send events either raw
 * through loop.HandleInput or with the Tap, TapAt and Drag helpers of loop.input(), and read back
 * counters and state. The two InputFieldTest cases need no loop: they call a bare InputField to
 * pin down which characters it keeps and what counts as one character. Tree order matters
 * throughout, since later siblings and the modal layer get a pointer first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Button.h"
#include "engine/InputField.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

class InputTest : public EngineTest {
 protected:
  // The handler keeps the raw counter pointer, so the counter must outlive any click on the
  // button. Buttons made under the same parent share one place and size until moved, which the
  // overlap test relies on.
  Button* MakeButton(Node& parent, const std::string& name, int* clicks) {
    auto* button = parent.Add<Button>(name, "ui/button");
    button->SetSizeDelta({400, 150});
    button->OnClick.Add([clicks] { ++*clicks; });
    return button;
  }
  // Fills in only the kind and the position; the blank slots include the wheel movement and the
  // typed text, which other tests spell out.
  InputEvent At(InputKind kind, Vec2 p) { return InputEvent{kind, p, {}, {}, 0}; }
};

TEST_F(InputTest, ModalGetsInputBeforeTheScreenBehindIt) {
  int screen_clicks = 0, modal_clicks = 0;
  Button* play = MakeButton(Screen(), "BtnPlay", &screen_clicks);
  auto* dialog = Modal().Add<Node>("ExitGameDialog");
  // Anchors from corner to corner with no extra size stretch the dialog over its whole parent, so
  // it lies over the screen's button as well.
  dialog->SetAnchors({0, 0}, {1, 1});
  dialog->SetSizeDelta({0, 0});
  Button* confirm = MakeButton(*dialog, "BtnConfirm", &modal_clicks);
  // Both buttons are 150 high, so 400 between their centres keeps them apart.
  confirm->SetAnchoredPosition({0, 400});

  EXPECT_TRUE(loop.input().Tap(*confirm));
  EXPECT_EQ(modal_clicks, 1);
  // The screen's button is not covered by the dialog's button, but the open modal blocks it.
  EXPECT_FALSE(loop.input().Tap(*play));
  loop.input().TapAt(play->CanvasCenter());
  EXPECT_EQ(screen_clicks, 0);

  dialog->SetActive(false);
  EXPECT_TRUE(loop.input().Tap(*play));
  EXPECT_EQ(screen_clicks, 1);
}

// The manager node stays active throughout, so the outcome turns on the info dialog alone: hidden,
// it lets the tap through; shown, it stops the tap although it is an image and no button.
TEST_F(InputTest, HiddenDialogsInTheModalLayerDoNotBlock) {
  int clicks = 0;
  Button* play = MakeButton(Screen(), "BtnPlay", &clicks);
  Node* manager = loop.scenes().Persistent(Layer::Modal).Add<Node>("ApplicationDialogManager");
  auto* info = manager->Add<Image>("InfoDialog", "ui/dim");
  info->SetRaycastTarget(true);
  info->SetActive(false);
  EXPECT_TRUE(loop.input().Tap(*play));
  info->SetActive(true);
  EXPECT_FALSE(loop.input().Tap(*play));
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, TapNeedsReleaseInsideTheSameButton) {
  int clicks = 0;
  Button* button = MakeButton(Screen(), "BtnRoll", &clicks);
  Vec2 c = button->CanvasCenter();
  loop.HandleInput(At(InputKind::PointerDown, c));
  EXPECT_TRUE(button->IsPressed());
  // The button reaches 75 above and below its centre, so 500 is far outside. The release must
  // still clear the pressed state, only without a click.
  loop.HandleInput(At(InputKind::PointerUp, c + Vec2{0, 500}));  // slid off
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsPressed());

  button->SetInteractable(false);
  loop.input().TapAt(c);
  EXPECT_EQ(clicks, 0);
  button->SetInteractable(true);
  // Half the button is 200 by 75, so an offset of 190 by 70 just falls inside. This is the first
  // tap to count, after a slide-off and a tap while not interactable.
  loop.input().TapAt(c + Vec2{190, 70});  // near a corner, still inside
  EXPECT_EQ(clicks, 1);
}

// Both buttons lie on the same spot, so each tap shows which one receives it: Front takes the
// first, Back the second while Front does not block raycasts, and Back the third while Front is
// inactive.
TEST_F(InputTest, HiddenAndNonBlockingNodesLetPointersThrough) {
  int back_clicks = 0, front_clicks = 0;
  MakeButton(Screen(), "Back", &back_clicks);
  Button* front = MakeButton(Screen(), "Front", &front_clicks);
  Vec2 c = front->CanvasCenter();
  loop.input().TapAt(c);
  EXPECT_EQ(front_clicks, 1) << "the last sibling is on top";
  front->SetBlocksRaycasts(false);
  loop.input().TapAt(c);
  // Blocking goes back on first, so that the third tap tests the inactive state alone.
  front->SetBlocksRaycasts(true);
  front->SetActive(false);
  loop.input().TapAt(c);
  EXPECT_EQ(back_clicks, 2);
  EXPECT_EQ(front_clicks, 1);
}

TEST_F(InputTest, TextGoesToTheFocusedFieldThroughItsContentFilter) {
  auto* pin = Screen().Add<InputField>("InputPin");
  pin->SetSizeDelta({600, 100});
  pin->SetContentType(ContentType::Pin);
  pin->SetCharacterLimit(4);
  std::vector<bool> text_input;
  // Recording every call, not just the last state, shows a missing or repeated switch: gaining
  // focus adds true, losing it adds false.
  loop.input().SetTextInputHook([&](bool on) { text_input.push_back(on); });
  std::string ended;
  pin->OnEndEdit.Add([&](const std::string& v) { ended = v; });

  loop.HandleInput(InputEvent{InputKind::TextInput, {}, {}, "12", 0});
  EXPECT_EQ(pin->Value(), "") << "not focused yet";
  ASSERT_TRUE(loop.input().Tap(*pin));
  EXPECT_TRUE(pin->IsFocused());
  loop.HandleInput(InputEvent{InputKind::TextInput, {}, {}, "12a3", 0});
  // The field holds 123 by now, the letter having been dropped, so only the 4 of this text fits
  // under the limit.
  loop.HandleInput(InputEvent{InputKind::TextInput, {}, {}, "456", 0});
  EXPECT_EQ(pin->Value(), "1234") << "digits only, four at most";
  EXPECT_EQ(pin->DisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2") << "masked";
  loop.HandleInput(InputEvent{InputKind::Backspace, {}, {}, "", 0});
  loop.HandleInput(InputEvent{InputKind::Enter, {}, {}, "", 0});
  EXPECT_EQ(ended, "123");
  EXPECT_FALSE(pin->IsFocused());
  EXPECT_EQ(text_input, (std::vector<bool>{true, false}));

  ASSERT_TRUE(loop.input().Tap(*pin));
  pin->SetActive(false);  // the screen closed while typing
  // The hook is checked after a frame, so the switch-off need not happen inside SetActive itself.
  run.Frame();
  EXPECT_EQ(text_input, (std::vector<bool>{true, false, true, false})) << "text input stops with it";
  EXPECT_EQ(ended, "123");
}

TEST(InputFieldTest, ContentTypesAcceptTheirCharacters) {
  struct Case {
    ContentType type;
    const char* typed;
    const char* kept;
  };
  // Rejected characters drop out singly and the rest stays: in "-12-3.5" the second minus and the
  // dot go, leaving -1235. Some rules depend on what came before: Decimal keeps one dot, Email one
  // @, and Name drops a leading or doubled space but keeps a trailing one, since another word may
  // follow.
  const Case cases[] = {
      {ContentType::Standard, "Hi there!", "Hi there!"},
      {ContentType::Integer, "-12-3.5", "-1235"},
      {ContentType::Decimal, "-1.2.5x", "-1.25"},
      {ContentType::Alphanumeric, "ab_12 C", "ab12C"},
      {ContentType::Name, " Ravi  Kumar", "Ravi Kumar"},
      {ContentType::Name, "राम 2", "राम "},
      {ContentType::Name, "Ravi😀\u202eKumar", "RaviKumar"},
      {ContentType::Name, "श्रीमती क्\u200dष", "श्रीमती क्\u200dष"},
      {ContentType::Email, "a.b+c@x@y.in ", "a.b+c@xy.in"},
      {ContentType::Pin, "9a8b7", "987"},
      {ContentType::Phone, "+91 98-7", "91987"},
      {ContentType::Password, "p@ss word", "p@ss word"},
      {ContentType::Standard, "a\x7f\u0085\u009b\u2028b😀", "ab😀"},  // controls and line breaks
      {ContentType::Standard,
       "a\xff\x80"
       "b\xe0\xa4",
       "ab"},  // malformed UTF-8
  };
  for (const Case& c : cases) {
    InputField field;
    field.SetContentType(c.type);
    field.SetText(c.typed);
    EXPECT_EQ(field.Value(), c.kept) << c.typed;
  }
}

// A limit counts what a reader sees as one character, so a Devanagari conjunct with its vowel
// sign, an accent typed after its letter or an emoji with its skin tone is never split; Backspace
// and the password dots go by the same characters.
TEST(InputFieldTest, LimitBackspaceAndMaskCountCharactersAsAReaderSeesThem) {
  struct Case {
    const char* what;
    size_t limit;
    std::vector<const char*> typed;  // one text input each
    const char* kept;
    const char* after_backspace;
  } cases[] = {
      {"Devanagari conjunct with its vowel sign", 3, {"नमस्ते"}, "नमस्ते", "नम"},
      {"cut at two characters", 2, {"नमस्ते"}, "नम", "न"},
      {"vowel sign typed after the limit's last letter", 2, {"न", "म", "\u093f", "क"}, "नमि", "न"},
      {"virama and consonant typed one by one", 1, {"क", "\u094d", "ष"}, "क्ष", ""},
      {"accent typed after its letter", 4, {"Zoe", "\u0308", "y"}, "Zoe\u0308y", "Zoe\u0308"},
      {"skin tone typed after its emoji", 2, {"😀", "👍", "🏽", "😀"}, "😀👍🏽", "😀"},
      {"family joined one person at a time", 1, {"👨", "\u200d", "👩", "\u200d", "👧"}, "👨\u200d👩\u200d👧", ""},
      {"flags", 1, {"🇮🇳🇮🇳"}, "🇮🇳", ""},
      {"Latin with accents", 13, {"José María Núñez"}, "José María Nú", "José María N"},
  };
  for (const Case& c : cases) {
    InputField field;
    field.SetCharacterLimit(c.limit);
    // Typing piece by piece matters: a mark arriving in a later call must join the character
    // before it, even at the limit. With limit 2, न and म fill the field, the vowel sign still
    // joins म, and क is refused.
    for (const char* text : c.typed) field.Type(text);
    EXPECT_EQ(field.Value(), c.kept) << c.what;
    field.Backspace();
    EXPECT_EQ(field.Value(), c.after_backspace) << c.what;
  }

  InputField limited;
  limited.SetCharacterLimit(3);
  limited.SetText("नमस्ते");
  EXPECT_EQ(limited.Value(), "नमस्ते") << "three characters in six code points";

  InputField stacked;
  stacked.SetCharacterLimit(2);
  std::string marks;
  // Each accent takes two bytes, so a letter with its 200 marks is over 400 bytes yet still one
  // character. A character limit alone would let that through.
  for (int i = 0; i < 200; ++i) marks += "\u0301";
  stacked.SetText("e" + marks + "a" + marks);
  EXPECT_LE(stacked.Value().size(), 96u) << "accents stacked on one letter count against a byte budget";
  EXPECT_EQ(stacked.Value().substr(0, 3), "e\u0301");
  for (int i = 0; i < 100; ++i) stacked.Type("\u0301");
  EXPECT_LE(stacked.Value().size(), 96u);

  InputField password;
  password.SetContentType(ContentType::Password);
  // Three characters made of eight code points: two for the accented letter, two for the emoji
  // with its skin tone and four for the conjunct.
  password.SetText("e\u0301👍🏽स्ते");
  EXPECT_EQ(password.DisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2") << "one dot a character";
}

TEST_F(InputTest, BackKeyGoesToTheNewestHandlerThatTakesIt) {
  std::vector<std::string> calls;
  // Handlers are asked from the newest back until one returns true. The dialog handler, pushed
  // last, declines, so exit takes the key and HandleInput returns true; with both removed it
  // returns false.
  HandlerId exit = loop.input().PushBackHandler([&] {
    calls.push_back("exit");
    return true;
  });
  HandlerId dialog = loop.input().PushBackHandler([&] {
    calls.push_back("dialog");
    return false;  // not open: pass it on
  });
  EXPECT_TRUE(loop.HandleInput(InputEvent{InputKind::Back, {}, {}, "", 0}));
  EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "exit"}));
  loop.input().RemoveBackHandler(exit);
  loop.input().RemoveBackHandler(dialog);
  EXPECT_FALSE(loop.HandleInput(InputEvent{InputKind::Back, {}, {}, "", 0}));
}

TEST_F(InputTest, DragOnAButtonInsideAListScrollsInsteadOfClicking) {
  // Covered with a real list in ListViewTest; here the press is handed over.
  int clicks = 0;
  Button* button = MakeButton(Screen(), "BtnRow", &clicks);
  // Takes the place of a list: it is draggable and adds up the vertical movement handed to it.
  struct Scroller : Node {
    Scroller() : Node("Scroller") { SetRaycastTarget(true); }
    bool IsDraggable() const override { return true; }
    void Drag(Vec2 d) override { moved += d.y; }
    float moved = 0;
  };
  auto scroller = std::make_shared<Scroller>();
  Scroller* raw = scroller.get();
  raw->SetSizeDelta({1000, 1000});
  Screen().AddChild(scroller);
  // The button has to be a descendant of the scroller for its press to pass to a draggable
  // ancestor.
  button->SetParent(raw);
  Vec2 c = button->CanvasCenter();
  loop.input().Drag(c, c + Vec2{0, 100}, 5);
  EXPECT_EQ(clicks, 0);
  // The full 100 must arrive, so movement made before the hand-over is not lost.
  EXPECT_NEAR(raw->moved, 100, 1e-3);
  EXPECT_FALSE(button->IsPressed());
}

}  // namespace
}  // namespace ludo::engine
