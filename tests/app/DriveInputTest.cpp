// The driver's input commands on a small screen of their own inside the real game: typing goes
// through the field's filters and limit, clear and the keys work as a player's keyboard, toggles
// switch through taps (and say when a group keeps one on), a list scrolls by a drag, and a switched
// off button or a covered one refuses the tap.
#include <gtest/gtest.h>

#include <sstream>

#include "PlayerFolders.h"
#include "app/AppOptions.h"
#include "app/drive/DriveScript.h"
#include "app/drive/ScriptRunner.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/ListView.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "platform/AppExtensions.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app::drive {
namespace {

namespace fs = std::filesystem;
using engine::Node;
using engine::Vec2;

// Adds the child, places and sizes it, and hands it back with its own type, so a caller can go on
// with the setters of that type.
template <typename T>
T& Place(Node& parent, const std::string& name, Vec2 at, Vec2 size) {
  T* node = parent.Add<T>(name);
  node->SetAnchoredPosition(at);
  node->SetSizeDelta(size);
  return *node;
}

// Builds one target for each kind of command the tests send. Scripts find the nodes by these
// names, and the sizes and starting states below decide what the tests expect.
void BuildFixture(engine::Scene& scene, AppContext&) {
  Node& root = scene.Root(engine::Layer::Screen);
  auto& mobile = Place<engine::InputField>(root, "InputFieldMobileNo", {0, -700}, {800, 120});
  mobile.SetContentType(engine::ContentType::Integer);
  mobile.SetCharacterLimit(10);
  mobile.SetPlaceholder("Mobile number");
  Place<engine::InputField>(root, "InputFieldPin", {0, -560}, {800, 120}).SetContentType(engine::ContentType::Pin);

  auto& sound = Place<engine::Toggle>(root, "ToggleSound", {-300, -400}, {120, 120});
  Place<engine::Image>(sound, "Checkmark", {0, 0}, {80, 80});
  auto group = std::make_shared<engine::ToggleGroup>();
  auto& red = Place<engine::Toggle>(root, "ToggleRed", {0, -400}, {120, 120});
  auto& blue = Place<engine::Toggle>(root, "ToggleBlue", {300, -400}, {120, 120});
  red.SetGroup(group);
  blue.SetGroup(group);
  // The group starts with red on, so a script that switches red off finds no other toggle taking
  // over.
  red.SetIsOn(true);

  auto& save = Place<engine::Button>(root, "BtnSave", {-300, -200}, {300, 120});
  Place<engine::Text>(save, "TxtLabel", {0, 0}, {300, 120}).SetText("Save");
  save.OnClick.Add([] { shell::ApplicationDialogManager::Instance->ShowToast("Saved"); });
  Place<engine::Button>(root, "BtnOff", {0, -200}, {200, 120}).SetInteractable(false);
  Place<engine::Button>(root, "BtnUnder", {300, -200}, {200, 120});
  // Shares the centre of BtnUnder and is larger, 240 by 160 against 200 by 120. As a raycast
  // target it takes the tap aimed at the button.
  Place<engine::Image>(root, "Cover", {300, -200}, {240, 160}).SetRaycastTarget(true);

  auto& list = Place<engine::ListView>(root, "ListRows", {0, 400}, {800, 600});
  auto& row = Place<engine::Text>(list, "RowTemplate", {0, 0}, {800, 100});
  (void)row;
  list.SetRowHeight(100);
  // Naming each row after its index lets a script address Row9. The cast holds because the row
  // template is a Text.
  list.SetRowBinder([](Node& r, int index) {
    r.SetName("Row" + std::to_string(index));
    static_cast<engine::Text&>(r).SetText("Row " + std::to_string(index));
  });
  // 40 rows of 100 make 4000 units in a view of 600, so about six rows show at a time and the list
  // has room to scroll.
  list.SetRowCount(40);

  // A registration against the embedded server: the code goes to the outbox, the answer to a toast.
  Place<engine::InputField>(root, "InputFieldOtp", {0, -50}, {500, 120}).SetContentType(engine::ContentType::Integer);
  auto& get_otp = Place<engine::Button>(root, "BtnGetOtp", {-300, 80}, {300, 100});
  get_otp.OnClick.Add([] {
    records::OtpReqModel request;
    request.MobNo = "9876543210";
    request.UName = "Asha";
    request.PIN = "1234";
    // The answer is ignored: the script takes the code from the outbox, under the same mobile
    // number as this request.
    network::RpcController::Instance->GetOtp(request, [](const records::OtpResModel&) {});
  });
  auto& register_user = Place<engine::Button>(root, "BtnRegister", {300, 80}, {300, 100});
  // The field is looked up once, while the scene is built, so InputFieldOtp has to be added before
  // this line. Its value is read only at the press, after the script has typed the code.
  register_user.OnClick.Add([otp = root.FindAs<engine::InputField>("InputFieldOtp")] {
    records::RegisterReqModel request;
    request.MobNo = "9876543210";
    request.UName = "Asha";
    request.Otp = otp->Value();
    // The typed code doubles as the PIN, which spares the fixture another field.
    request.PIN = otp->Value();
    network::RpcController::Instance->RegisterUser(request, [](const records::UserProfileModel&) {
      shell::ApplicationDialogManager::Instance->ShowToast("Registered");
    });
  });
  // Connecting covers the screen with the loader; once connected it goes and a mark shows.
  auto& connected = Place<engine::Text>(root, "TxtConnected", {0, 900}, {400, 60});
  connected.SetText("Connected");
  // Hidden until the connection stands. Drive waits for this node before the first line of a
  // test's script, so no command meets the loader.
  connected.SetActive(false);
  if (auto* server = network::ServerManager::Instance) {
    server->Connect(
        [mark = connected.weak_from_this()] {
          shell::ApplicationDialogManager::Instance->HideLoader();
          // The scene may be gone by the time the connection answers; the weak pointer then locks
          // to null and nothing is touched.
          if (auto node = mark.lock()) node->SetActive(true);
        },
        [](const std::string&) {});
  }
}

// Registers the builder under its name during static construction, so `--scene _DriveFixture`
// finds it like a scene of the game.
const SceneRegistration kFixture{"_DriveFixture", BuildFixture};

// Runs short scripts in this process through ScriptRunner, without spawning the program. Each test
// checks the exit code Drive returns and, for failures, the message left in err.
class DriveInputTest : public testing_support::PlayerFoldersTest {
 protected:
  // Runs `text` on the fixture screen; returns the exit code, standard error in `err`.
  int Drive(const std::string& text) {
    auto script = ParseScript("wait-scene _DriveFixture\nwait-for TxtConnected\n" + text, (dir.path() / "input.drive").string());
    EXPECT_TRUE(script.ok()) << script.error().message;
    // 2 stands for a script that does not parse, apart from the 1 of a line that fails and the 0
    // of a full run.
    if (!script) return 2;
    // A test may call Drive several times; clearing keeps the messages of an earlier run out of
    // the next check.
    err.str("");
    // The runner takes a function, not a value, so every call parses the arguments afresh. A parse
    // that sets an exit code comes back as an error with its text.
    auto options = []() -> Result<AppOptions> {
      const char* argv[] = {"ludo", "--scene", "_DriveFixture"};
      std::ostringstream out, problem;
      ParsedOptions parsed = ParseCommandLine(3, argv, out, problem);
      if (parsed.exit_code) return Fail(problem.str());
      return parsed.options;
    };
    ScriptRunner runner(std::move(*script), options, dir.path() / "shots", err);
    return runner.Run();
  }

  std::ostringstream err;
};

TEST_F(DriveInputTest, TypingKeepsTheFieldsFiltersAndLimit) {
  // Integer content drops the 'a' and the '-', leaving 987654321099, and the limit of 10 cuts that
  // to 9876543210. An expect-text without text expects an empty field. The PIN field is compared
  // by what it shows, four bullets, and typing there must leave the 12 in the other field.
  EXPECT_EQ(Drive(R"(type InputFieldMobileNo 98a76-54321099
expect-text InputFieldMobileNo 9876543210
clear InputFieldMobileNo
expect-text InputFieldMobileNo
type InputFieldMobileNo 12
type InputFieldPin 4321
expect-text InputFieldPin ••••
expect-text InputFieldMobileNo 12
key enter
)"),
            0)
      << err.str();
}

TEST_F(DriveInputTest, TogglesSwitchThroughTapsAndAGroupKeepsOneOn) {
  // The second `toggle ToggleBlue on` asks for a state that already holds; it has to pass and
  // leave blue on.
  EXPECT_EQ(Drive("toggle ToggleSound on\nexpect-visible ToggleSound/Checkmark\ntoggle ToggleSound off\n"
                  "expect-hidden ToggleSound/Checkmark\ntoggle ToggleBlue on\ntoggle ToggleBlue on\n"),
            0)
      << err.str();
  // A fresh run, so red is on again, and the tap cannot switch off the only one on in its group.
  EXPECT_EQ(Drive("toggle ToggleRed off\n"), 1);
  EXPECT_NE(err.str().find(":3: toggle ToggleRed off: expected ToggleRed off, found it stayed on"), std::string::npos)
      << err.str();
}

TEST_F(DriveInputTest, AListScrollsByADrag) {
  // At the start rows 0 to 5 fill the view of 600. After a drag of -500 it covers 500 to 1100,
  // rows 5 to 10, so Row0 is gone and Row9 shows. The way back names a row instead of the list: a
  // drag that starts on a row scrolls the list around it.
  EXPECT_EQ(Drive("expect-visible Row0\nexpect-hidden Row9\nscroll ListRows -500\nexpect-hidden Row0\n"
                  "expect-visible Row9\nscroll Row9 500\nexpect-visible Row0\n"),
            0)
      << err.str();
  EXPECT_EQ(Drive("scroll BtnSave -100\n"), 1);
  EXPECT_NE(err.str().find("expected BtnSave to scroll, found a Button that does not"), std::string::npos) << err.str();
}

TEST_F(DriveInputTest, TapsReachWhatAPlayersFingerReaches) {
  // TxtLabel is only the text inside BtnSave; a tap on it must reach the button and raise the same
  // toast.
  EXPECT_EQ(Drive("tap BtnSave\nexpect-toast Saved\ntap TxtLabel\nexpect-toast Saved\n"), 0) << err.str();
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"tap BtnOff", "expected BtnOff to take a tap, found BtnOff switched off"},
      {"tap BtnUnder", "expected BtnUnder to take a tap, found it covered by Screen/#_DriveFixture/Cover"},
      {"type BtnSave 12", "expected an input field BtnSave, found a Button"},
      {"toggle BtnSave on", "expected a toggle BtnSave, found a Button"},
  };
  // Each line runs as a script of its own, since a failing line ends the run.
  for (const auto& c : cases) {
    EXPECT_EQ(Drive(c.line + "\n"), 1) << c.line;
    EXPECT_NE(err.str().find(":3: " + c.line + ": " + c.message), std::string::npos) << err.str();
  }
}

// The whole round trip in virtual time: the request, the code from the outbox typed in, the answer.
TEST_F(DriveInputTest, ACodeFromTheOutboxCompletesARegistration) {
  // The number after `code` must match the one in the fixture's requests. Waiting for goToast
  // gives the server's answer time to arrive before the toast's text is compared.
  EXPECT_EQ(Drive("tap BtnGetOtp\ncode 9876543210 InputFieldOtp\ntap BtnRegister\nwait-for goToast\n"
                  "expect-toast Registered\n"),
            0)
      << err.str();
}

}  // namespace
}  // namespace ludo::app::drive
