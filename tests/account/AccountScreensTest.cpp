// The account screens against the real server: what a player types, what is sent, what the
// server answers and what the game keeps.
#include "AccountFixture.h"

#include "account/ChangePasswordDialogController.h"
#include "records/Codec.h"

namespace ludo::account::testing {
namespace {

constexpr const char* kMobile = "9876500001";
// Six digits, the length the change-PIN form asks for. ChangingThePin relies on that: its first
// rows must fail for other reasons than the length of the current PIN.
constexpr const char* kPin = "135790";

using AccountScreensTest = AccountFixture;

// Runs a table of forms through the login screen. An empty field is refused first, then a number
// shorter than ten digits; the last row is long enough once the field has filtered it, so it takes
// the branch that waits for the server.
TEST_F(AccountScreensTest, LoginFormsThatAreRefusedBeforeAnythingIsSent) {
  OpenScreens();
  struct Case {
    const char* mobile;
    const char* pin;
    const char* toast;
  } cases[] = {
      {"", "", "Both fields are mandatory!"},
      {"9876500001", "", "Both fields are mandatory!"},
      {"", "1234", "Both fields are mandatory!"},
      {"98765", "1234", "Invalid Mobile No. or PIN!"},
      {"987650000", "1", "Invalid Mobile No. or PIN!"},
      {"+91-98765-00001", "1234", "Invalid Mobile No. or PIN!"},  // the field keeps digits, ten at most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mobile) + " / " + c.pin);
    Forget();
    Login(c.mobile, c.pin, true);
    if (std::string(c.mobile) == "+91-98765-00001") {
      // "9198765000" is ten digits: it goes to the server, which knows no such account.
      EXPECT_EQ(Screens().Login().InputFieldMobileNo->Value(), "9198765000");
      ASSERT_TRUE(WaitForToast("Invalid Mobile No. or PIN!"));
      continue;
    }
    // The loop has not run since the press, so this toast was raised inside the press itself. A
    // login that is sent shows a loader at once, which is why an empty loader list means that
    // nothing left the phone.
    EXPECT_EQ(ui->toasts, std::vector<std::string>{c.toast});
    EXPECT_TRUE(ui->loaders.empty());
    EXPECT_TRUE(Screens().Login().IsShown());
  }
}

// Follows one registration through its three stages: asking for a code, refusing wrong codes, and
// storing credentials and profile. The later checks depend on the state left by the earlier ones,
// so the order of the blocks matters.
TEST_F(AccountScreensTest, ANewPlayerRegistersAndKeepsThePinTheyChose) {
  OpenScreens();
  auto& registration = Screens().Registration();
  registration.InitDialog();
  registration.InputFieldUsername->SetText("Asha");
  // Name and PIN are valid from the start, which leaves the mobile number as the one reason for
  // the refusals in the loop below.
  registration.InputFieldPin->SetText(kPin);
  // Numbers that are not ten digits never ask for a code.
  for (const char* mobile : {"", "98765", "987650000"}) {
    Forget();
    registration.InputFieldMobileNo->SetText(mobile);
    registration.BtnGetOtp->Press();
    EXPECT_EQ(ui->toasts, std::vector<std::string>{"Invalid Mobile No.!"}) << mobile;
    EXPECT_TRUE(ui->loaders.empty());
    EXPECT_FALSE(Screens().Otp().IsShown());
  }
  Forget();
  registration.InputFieldMobileNo->SetText(kMobile);
  registration.BtnGetOtp->Press();
  EXPECT_EQ(ui->loaders, std::vector<std::string>{"Requesting OTP"});
  ASSERT_TRUE(RunUntil([&] { return Screens().Otp().IsShown(); })) << ::testing::PrintToString(ui->toasts);
  const auto& pending = Screens().Otp().registerReqModel;
  // The expected name is the first five digits of kMobile, 98765, followed by five X.
  EXPECT_EQ(pending.UName.value_or(""), "98765XXXXX");  // only "getotp" carried the typed name
  EXPECT_EQ(pending.MobNo.value_or(""), kMobile);
  EXPECT_EQ(pending.RegisterType, records::REGISTER_TYPE::MOBILE);
  const std::string code = LastCode(kMobile, "otp");
  // The length matters to the steps below: a wrong code must also have four digits, or the phone
  // would refuse it before the server saw it.
  ASSERT_EQ(code.size(), 4u);

  // Codes of the wrong length are refused on the phone; a wrong code by the server.
  auto& otp = Screens().Otp();
  for (const char* typed : {"", "1", "123"}) {
    Forget();
    otp.InputFieldOtp->SetText(typed);
    otp.BtnSignup->Press();
    EXPECT_EQ(ui->toasts, std::vector<std::string>{"Invalid OTP!"}) << typed;
    EXPECT_TRUE(answers.empty());
  }
  Forget();
  // The server picks the code, so a fixed wrong value could happen to be the right one. If the
  // code is "0000" the test types "1111", otherwise "0000".
  otp.InputFieldOtp->SetText(code == "0000" ? "1111" : "0000");
  otp.BtnSignup->Press();
  // Phone and server refuse with the same text. What sets this case apart is that the toast needs
  // the loop to run, while the short codes above were refused within the press.
  ASSERT_TRUE(WaitForToast("Invalid OTP!"));
  EXPECT_TRUE(otp.IsShown());
  EXPECT_FALSE(StoredCredentials().has_value());

  Forget();
  otp.InputFieldOtp->SetText(code);
  otp.BtnSignup->Press();
  EXPECT_EQ(ui->loaders, std::vector<std::string>{"Registering User"});
  ASSERT_TRUE(WaitForScene("_Lobby")) << ::testing::PrintToString(ui->toasts);
  // The credentials for the next start hold the PIN typed on the form, not the code.
  const auto credentials = StoredCredentials();
  ASSERT_TRUE(credentials.has_value());
  // The mobile number is stored twice, as the number and as the login id.
  EXPECT_EQ(credentials->MobNo.value_or(""), kMobile);
  EXPECT_EQ(credentials->LoginId.value_or(""), kMobile);
  EXPECT_EQ(credentials->Pin.value_or(""), kPin);
  EXPECT_EQ(credentials->RegisterType, records::REGISTER_TYPE::MOBILE);
  const auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && *profile);
  // The pending registration carried the masked name, so finding the typed one here shows that the
  // name sent with the code request reached the finished profile.
  EXPECT_EQ((*profile)->UName.value_or(""), "Asha");
  EXPECT_EQ((*profile)->userType, records::UserType::Registered);

  // Those credentials log in (as the next start does).
  Forget();
  // "logged in" is no real scene. The success callback records it as a marker, so that
  // WaitForScene can wait for the callback; a name of its own keeps it apart from "_Lobby".
  rpc.LoginUser(*credentials, [this](const records::UserProfileModel&) { ui->LoadScene("logged in"); }, nullptr);
  EXPECT_TRUE(WaitForScene("logged in")) << ::testing::PrintToString(ui->toasts);
}

// Drives the countdown with the test's scheduler instead of real time, so sixty seconds pass at
// once. It checks the label, the status text and the button together, then the restart after a
// resend and the stop when the screen is hidden.
TEST_F(AccountScreensTest, TheResendCountsDownSixtySecondsAndOpensOnlyThen) {
  OpenScreens();
  auto& registration = Screens().Registration();
  registration.InitDialog();
  registration.InputFieldUsername->SetText("Ravi");
  registration.InputFieldMobileNo->SetText(kMobile);
  registration.InputFieldPin->SetText(kPin);
  registration.BtnGetOtp->Press();
  ASSERT_TRUE(RunUntil([&] { return Screens().Otp().IsShown(); }));
  auto& otp = Screens().Otp();
  // Looks the label up anew and returns its current text, so the lambda can also serve as the
  // condition of a wait.
  auto label = [&] { return engine::Binder(*otp.BtnResendOtp).Bind<engine::Text>("TxtLabel")->Value(); };
  struct Step {
    double after;  // seconds since the screen opened
    const char* label;
    const char* status;
    // The rows at 59 and 60 enclose the moment the button opens; the row at 90 shows that nothing
    // changes after that.
    bool open;
  } steps[] = {
      {0, "Resend 60s", "OTP sent successfully!", false},
      {1, "Resend 59s", "OTP sent successfully!", false},
      {30, "Resend 30s", "OTP sent successfully!", false},
      {59, "Resend 1s", "OTP sent successfully!", false},
      {60, "Resend OTP", "Did not receive an OTP?", true},
      {90, "Resend OTP", "Did not receive an OTP?", true},
  };
  double now = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.after);
    // Time moves in half seconds, so a step from 1 to 30 takes 58 advances. The small tolerance
    // keeps a rounding error in now from adding one advance too many.
    while (now < step.after - 1e-9) {
      scheduler.Advance(0.5);
      now += 0.5;
    }
    EXPECT_EQ(label(), step.label);
    EXPECT_EQ(otp.TxtErrorMsg->Value(), step.status);
    EXPECT_EQ(otp.BtnResendOtp->Interactable(), step.open);
    if (!step.open) {
      // A press while it counts sends nothing.
      answers.clear();
      otp.BtnResendOtp->Click();
      EXPECT_TRUE(answers.empty());
    }
  }
  EXPECT_EQ(otp.TxtErrorMsg->Style().color, engine::Color::FromHex("#FFE500"));

  // A resend that the server accepts starts the countdown again; the typed code stays.
  otp.InputFieldOtp->SetText("12");
  Forget();
  otp.BtnResendOtp->Press();
  // The label still reads "Resend OTP" after the press and changes with the server's answer, so
  // waiting for "Resend 60s" is waiting for that answer.
  ASSERT_TRUE(RunUntil([&] { return label() == "Resend 60s"; })) << ::testing::PrintToString(ui->toasts);
  EXPECT_FALSE(otp.BtnResendOtp->Interactable());
  EXPECT_EQ(otp.InputFieldOtp->Value(), "12");
  EXPECT_EQ(otp.TxtErrorMsg->Value(), "OTP sent successfully!");

  // Hidden, it stops counting.
  otp.BtnBack->Press();
  EXPECT_FALSE(otp.IsShown());
  EXPECT_TRUE(registration.IsShown());  // the form below keeps its fields
  EXPECT_EQ(registration.InputFieldMobileNo->Value(), kMobile);
  // Ten seconds pass while the screen is hidden. A timer still running would have brought the
  // label to "Resend 50s".
  for (int i = 0; i < 10; ++i) scheduler.Advance(1);
  EXPECT_EQ(label(), "Resend 60s");
  EXPECT_EQ(otp.SecondsLeft(), 60);
}

TEST_F(AccountScreensTest, AWrongPinShowsTheServersAnswerAndRememberMeDecidesWhatIsKept) {
  OpenScreens();
  Register("Asha", kMobile, kPin);
  ui->scenes.clear();
  OpenScreens();  // a logout lands on the login screen: everything stored is forgotten
  EXPECT_FALSE(StoredCredentials().has_value());
  EXPECT_FALSE(Screens().Login().ToggleRememberMe->IsOn());

  Forget();
  // The wrong PIN has six digits like the real one and the number is registered, so the form
  // passes on the phone and the refusal has to come from the server.
  Login(kMobile, "999999", true);
  EXPECT_EQ(ui->loaders.front(), "Configuring your Lobby");
  ASSERT_TRUE(WaitForToast("Invalid Mobile No. or PIN!"));
  EXPECT_TRUE(Screens().Login().IsShown());
  EXPECT_EQ(Screens().Login().InputFieldPin->Value(), "999999");  // the fields are kept
  EXPECT_FALSE(StoredCredentials().has_value());
  EXPECT_TRUE(ui->scenes.empty());

  Forget();
  Login(kMobile, kPin, true);
  ASSERT_TRUE(WaitForScene("_Lobby")) << ::testing::PrintToString(ui->toasts);
  ASSERT_TRUE(StoredCredentials().has_value());
  EXPECT_EQ(StoredCredentials()->Pin.value_or(""), kPin);
  EXPECT_EQ(StoredCredentials()->MobNo.value_or(""), kMobile);

  // With remember-me off, a login removes credentials an earlier one kept.
  ASSERT_TRUE(shell::PreferenceManager::SaveLoginCred(StoredCredentials()).ok());
  Forget();
  Screens().Login().ToggleRememberMe->SetIsOn(false);
  // Number and PIN are still in the fields from the login above, so the toggle is the one thing
  // that differs between the two logins.
  Screens().Login().BtnLogin->Press();
  ASSERT_TRUE(WaitForScene("_Lobby"));
  EXPECT_FALSE(StoredCredentials().has_value());
}

// The reset code is typed into the PIN field of the ordinary login form. The test takes it from
// the server's outbox, where a player would read it from a message.
TEST_F(AccountScreensTest, PinRecoverySendsAResetCodeThatLogsInOnce) {
  OpenScreens();
  Register("Asha", kMobile, kPin);
  OpenScreens();
  auto& forgot = Screens().ForgotPin();
  Screens().Login().BtnForgotPin->Press();
  ASSERT_TRUE(forgot.IsShown());
  EXPECT_EQ(forgot.TxtAppVersion->Value(), "Version 9.9");
  for (const char* mobile : {"", "98765"}) {
    Forget();
    forgot.InputFieldMobileNo->SetText(mobile);
    forgot.BtnSend->Press();
    EXPECT_EQ(ui->toasts, std::vector<std::string>{"Invalid Mobile No.!"});
    EXPECT_TRUE(forgot.IsShown());
  }
  Forget();
  forgot.InputFieldMobileNo->SetText(kMobile);
  forgot.BtnSend->Press();
  EXPECT_FALSE(forgot.IsShown());  // closed before the answer
  EXPECT_EQ(ui->loaders, std::vector<std::string>{"data loader"});
  // Waits for any toast, as the next check looks for a part of the server's sentence and not for
  // its full wording.
  ASSERT_TRUE(RunUntil([&] { return !ui->toasts.empty(); }));
  EXPECT_NE(ui->toasts.front().find("reset code"), std::string::npos) << ui->toasts.front();
  // The outbox also holds the registration code sent to this number by Register, so the kind is
  // needed to pick the right one.
  const std::string code = LastCode(kMobile, "pin-reset");
  ASSERT_EQ(code.size(), 4u);

  Forget();
  // The code has four digits and the player's PIN six, so this login also shows that the login
  // form does not insist on a six-digit PIN.
  Login(kMobile, code, false);
  ASSERT_TRUE(WaitForScene("_Lobby")) << ::testing::PrintToString(ui->toasts);
}

// Changes the PIN of a registered player from a dialog in a second scene, then proves the change
// by logging in with the old and the new PIN.
TEST_F(AccountScreensTest, ChangingThePin) {
  OpenScreens();
  Register("Asha", kMobile, kPin);
  // A scene of its own on the fixture's stage. Being local to the test, it is destroyed before
  // TearDown resets the login screens and stops the server.
  engine::Scene settings("_Lobby", stage);
  auto& change = settings.Make<ChangePasswordDialogController>(
      LoadAccountLayout(layouts, "ChangePasswordDialog"), settings.Root(engine::Layer::Modal), Screens().Services());
  change.InitDialog(false);
  ASSERT_TRUE(change.IsShown());
  EXPECT_TRUE(change.BtnClose->ActiveSelf());
  struct Case {
    const char* current;
    const char* next;
    const char* again;
    const char* toast;
  } refused[] = {
      {"", "", "", "All fields are mandatory!"},
      {kPin, "246810", "", "All fields are mandatory!"},
      {kPin, "24681", "24681", "Pin must be of 6 characters.!"},
      {kPin, "246810", "246811", "Password didn't match!"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.toast);
    Forget();
    change.InputFieldCurrentPin->SetText(c.current);
    change.InputFieldNewPin->SetText(c.next);
    change.InputFieldReenterNewPin->SetText(c.again);
    change.BtnOk->Press();
    EXPECT_EQ(ui->toasts, std::vector<std::string>{c.toast});
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(change.IsShown());
  }
  Forget();
  // Six digits and a matching pair of new PINs pass the checks on the phone, so the server is the
  // one to find the current PIN wrong. The stored credentials must still hold the old PIN
  // afterwards.
  change.InputFieldCurrentPin->SetText("111111");
  change.InputFieldNewPin->SetText("246810");
  change.InputFieldReenterNewPin->SetText("246810");
  change.BtnOk->Press();
  ASSERT_TRUE(WaitForToast("The current PIN is not correct."));
  EXPECT_TRUE(change.IsShown());
  EXPECT_EQ(StoredCredentials()->Pin.value_or(""), kPin);

  Forget();
  change.InputFieldCurrentPin->SetText(kPin);
  // The new PIN was not typed again: the fields kept it after the refusal, and they are emptied
  // once the change succeeds.
  change.BtnOk->Press();
  ASSERT_TRUE(WaitForToast("Password changes successfully!"));
  // The stored PIN has to follow the change, or the next start would log in with the old one.
  EXPECT_EQ(StoredCredentials()->Pin.value_or(""), "246810");
  EXPECT_EQ(change.InputFieldNewPin->Value(), "");

  // The new PIN logs in; the old one no longer does.
  OpenScreens();
  Forget();
  Login(kMobile, kPin, false);
  ASSERT_TRUE(WaitForToast("Invalid Mobile No. or PIN!"));
  Forget();
  Login(kMobile, "246810", false);
  ASSERT_TRUE(WaitForScene("_Lobby")) << ::testing::PrintToString(ui->toasts);

  // A mandatory change cannot be dismissed.
  change.InitDialog(true);
  EXPECT_FALSE(change.BtnClose->ActiveSelf());
  EXPECT_FALSE(change.BtnOff->Interactable());
}

TEST_F(AccountScreensTest, WithoutInternetTheLoginOffersOfflinePlayAsAGuest) {
  // Set before the screens are made, because the login screen looks for a connection as it is
  // shown.
  device.internet = false;
  OpenScreens();
  ASSERT_EQ(questions.size(), 1u);  // asked as soon as the screen shows
  EXPECT_EQ(questions[0].title, "No Internet");
  EXPECT_EQ(questions[0].message, "Please proceed to play offline game!");
  EXPECT_EQ(questions[0].confirm, "Yes");
  EXPECT_EQ(questions[0].cancel, "No");
  // Every button asks again and does nothing else.
  Screens().Login().BtnRegister->Press();
  Screens().Login().BtnForgotPin->Press();
  Login(kMobile, kPin, true);
  // One question from opening the screen, then one each for register, forgotten PIN and login make
  // four. The login was given a valid number and PIN, so the missing connection is what held it
  // back.
  EXPECT_EQ(questions.size(), 4u);
  EXPECT_FALSE(Screens().Registration().IsShown());
  EXPECT_FALSE(Screens().ForgotPin().IsShown());
  EXPECT_TRUE(ui->loaders.empty());

  // The fixture records questions instead of showing them; calling on_confirm stands for the
  // player's "Yes".
  questions.back().on_confirm();
  EXPECT_TRUE(manager.IsOfflineMode());
  EXPECT_EQ(ui->scenes, std::vector<std::string>{"_Lobby"});
  const auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && *profile);
  EXPECT_EQ((*profile)->userType, records::UserType::Guest);
  EXPECT_EQ((*profile)->UName.value_or(""), "Guest");
  EXPECT_EQ((*profile)->UserId.value_or(""), "1");

  // Back online, a login switches offline mode off before it connects.
  device.internet = true;
  Forget();
  Login(kMobile, kPin, false);
  // Checked straight after the press, without running the loop, so the mode has to be switched off
  // within the press and not when the server answers.
  EXPECT_FALSE(manager.IsOfflineMode());
}

// Stores the contact record by hand and checks what the screens make of it: a phone number leads
// to a dialog, a web address is opened, and the bonus becomes the promotion text.
TEST_F(AccountScreensTest, TheSupportContactAndTheAgreementAddresses) {
  records::ContactModel contact;
  contact.SupportContact = "+91 80 4000 1234";
  contact.PrivacyPolicyUrl = "https://example.org/privacy";
  contact.TermsUrl = "https://example.org/terms";
  contact.Bonus = 50;
  ASSERT_TRUE(shell::PreferenceManager::SetContactUsData(records::WriteMessage(contact)).ok());
  OpenScreens();
  Screens().Login().BtnContactUs->Press();
  // The fixture's inform writes title and message into one string with a bar between them.
  EXPECT_EQ(ui->dialogs, std::vector<std::string>{"Contact Us|Call our support team at +91 80 4000 1234"});
  EXPECT_TRUE(opened.empty());  // a phone number is no address to open

  Screens().Login().BtnRegister->Press();
  auto& registration = Screens().Registration();
  ASSERT_TRUE(registration.IsShown());
  EXPECT_EQ(registration.TxtPromotionTxt->Value(), "SignUp to get Rs. 50 free");
  registration.BtnPrivacyPolicy->Press();
  registration.BtnUserAgreement->Press();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms"}));
  // No sign-in wired: the Google way is not offered.
  EXPECT_FALSE(registration.BtnGoogleLogin->ActiveInHierarchy());
  registration.BtnLoginNow->Press();
  EXPECT_FALSE(registration.IsShown());
  EXPECT_TRUE(Screens().Login().IsShown());

  contact.SupportContact = "https://example.org/help";
  contact.Bonus = 0;
  // The record is replaced while the same screens stay open. The checks below pass because the
  // contact is read at the press and the bonus when registration opens, not once when the screens
  // are made.
  ASSERT_TRUE(shell::PreferenceManager::SetContactUsData(records::WriteMessage(contact)).ok());
  Screens().Login().BtnContactUs->Press();
  EXPECT_EQ(opened.back(), "https://example.org/help");
  Screens().Login().BtnRegister->Press();
  EXPECT_EQ(registration.TxtPromotionTxt->Value(), "");
}

TEST_F(AccountScreensTest, AGoogleAccountRegistersThroughTheSignInSeam) {
  OpenScreens();
  std::vector<GoogleAccountDone> started;
  Screens().Services().google_sign_in = [&](GoogleAccountDone done) { started.push_back(std::move(done)); };
  auto& registration = Screens().Registration();
  registration.InitDialog();
  ASSERT_TRUE(registration.BtnGoogleLogin->ActiveInHierarchy());
  registration.BtnGoogleLogin->Press();
  ASSERT_EQ(started.size(), 1u);
  // This server offers no Google accounts: its refusal shows and the account is signed out.
  started[0]("Asha Verma", "asha@example.org");
  EXPECT_EQ(registration.registerReqModel.LoginId.value_or(""), "asha@example.org");
  // A Google account has no PIN to type, so the mail address fills both the login id and the PIN.
  EXPECT_EQ(registration.registerReqModel.PIN.value_or(""), "asha@example.org");
  EXPECT_EQ(registration.registerReqModel.RegisterType, records::REGISTER_TYPE::GOOGLE);
  ASSERT_TRUE(RunUntil([&] { return ui->google_sign_outs == 1; }));
  EXPECT_EQ(ui->toasts.size(), 1u);
  EXPECT_FALSE(StoredCredentials().has_value());
  EXPECT_TRUE(registration.IsShown());
}

// Stacks the code screen on registration on login, then presses back until no dialog is left. The
// fields must be valid, as the code screen opens after the server has accepted the request.
TEST_F(AccountScreensTest, TheBackKeyClosesTheScreenOnTopFirst) {
  // Returns whether a screen took the key: true while there is one to close, false on the login
  // screen.
  auto BackKey = [this] {
    engine::InputEvent back;
    back.kind = engine::InputKind::Back;
    return input.Handle(back);
  };
  OpenScreens();
  Screens().Login().BtnRegister->Press();
  Screens().Registration().InputFieldUsername->SetText("Ravi");
  Screens().Registration().InputFieldMobileNo->SetText(kMobile);
  Screens().Registration().InputFieldPin->SetText(kPin);
  Screens().Registration().BtnGetOtp->Press();
  ASSERT_TRUE(RunUntil([&] { return Screens().Otp().IsShown(); })) << ::testing::PrintToString(ui->toasts);
  EXPECT_TRUE(BackKey());
  EXPECT_FALSE(Screens().Otp().IsShown());
  EXPECT_TRUE(Screens().Registration().IsShown());
  EXPECT_TRUE(BackKey());
  EXPECT_FALSE(Screens().Registration().IsShown());
  Screens().Login().BtnForgotPin->Press();
  EXPECT_TRUE(BackKey());
  EXPECT_FALSE(Screens().ForgotPin().IsShown());
  EXPECT_TRUE(Screens().Login().IsShown());
  EXPECT_FALSE(BackKey());  // the login screen leaves it to the question whether to quit
}

class GoogleAccountScreensTest : public AccountFixture {
 protected:
  // SetUp calls this before it starts the server, which is why the option needs a fixture of its
  // own and cannot be set in a test body.
  void Configure(server::ServerOptions& options) override { options.settings.accounts.google_registration = true; }
};

TEST_F(GoogleAccountScreensTest, AGoogleAccountRegistersAndKeepsItsAddressAsCredentials) {
  OpenScreens();
  // Calls back at once, inside the press, so the registration loader is already there on the next
  // check without running the loop.
  Screens().Services().google_sign_in = [](GoogleAccountDone done) { done("Asha Verma", "asha@example.org"); };
  Screens().Registration().InitDialog();
  Screens().Registration().BtnGoogleLogin->Press();
  EXPECT_EQ(ui->loaders, std::vector<std::string>{"Registering User"});
  ASSERT_TRUE(WaitForScene("_Lobby")) << ::testing::PrintToString(ui->toasts);
  const auto credentials = StoredCredentials();
  ASSERT_TRUE(credentials.has_value());
  for (const auto& field : {credentials->LoginId, credentials->MobNo, credentials->Pin, credentials->Email})
    EXPECT_EQ(field.value_or(""), "asha@example.org");
  EXPECT_EQ(credentials->RegisterType, records::REGISTER_TYPE::GOOGLE);
  const auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && *profile);
  EXPECT_EQ((*profile)->UName.value_or(""), "Asha Verma");
  // The sign-out belongs to a refused registration, as in the test on the default server; a
  // successful one leaves the account signed in.
  EXPECT_EQ(ui->google_sign_outs, 0);
}

// Calls the two text functions directly, without server or screens. "Fake" stays, as matching
// heeds case; leading spaces go and a trailing one stays. In "fchorake", taking out "chor" leaves
// "fake", which must go as well, so a filter that tries "fake" once and then "chor" would fail
// this row.
TEST(NameFilterTest, BlockedWordsLeaveTheName) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"fakeplayer", "player"}, {"chorfake", ""},          {"Fake", "Fake"},
      {"  Ravi", "Ravi"},       {"Ravi ", "Ravi "},        {"vembaking", "king"},
      {"frauds", "s"},          {"cheaterchor", ""},       {"fchorake", ""},
      {"Asha Verma", "Asha Verma"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterName(c.typed), c.kept) << c.typed;
  // A bonus of zero or less gives an empty text, so no "Rs. 0 free" is promised.
  EXPECT_EQ(PromotionText(0), "");
  EXPECT_EQ(PromotionText(-5), "");
  EXPECT_EQ(PromotionText(50), "SignUp to get Rs. 50 free");
}

}  // namespace
}  // namespace ludo::account::testing
