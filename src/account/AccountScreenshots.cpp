// `ludo --screenshot FILE --scene _Login --dialog NAME [--language hi]`: the account screens with
// sample entries, their animations settled.
#include <functional>
#include <string>

#include "account/ChangePasswordDialogController.h"
#include "account/LoginScene.h"
#include "art/Art.h"
#include "base/Log.h"
#include "engine/MainLoop.h"
#include "engine/Text.h"
#include "platform/AppExtensions.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"

namespace ludo::account {
namespace {

// Reuses the login scene if one is up; otherwise asks for it and works off the scene manager's
// pending change at once, so the constructor has set Current() before it is read again. Null comes
// back when the hook or the manager is missing or the load is refused.
LoginScene* EnsureLoginScene(app::AppContext& app) {
  if (LoginScene::Current() == nullptr && app.load_scene && app.load_scene(kLoginScene) && app.scene_manager)
    app.scene_manager->ProcessPending();
  return LoginScene::Current();
}

void SampleContact() {
  records::ContactModel contact;
  contact.Bonus = 50;
  contact.SupportContact = "+91 80 4000 1234";
  (void)shell::PreferenceManager::SetContactUsData(records::WriteMessage(contact));
}

using Open = std::function<void(app::AppContext&, LoginScene&)>;

// Wraps an opener into a hook with a fixed order: sample contact, scene, opener, then time moved
// on by `settle` so that the animations end before the picture. Without a login scene it stops
// before the opener, which can therefore take a reference.
app::ScreenshotHook Screen(Open open, double settle = 0.6) {
  return [open = std::move(open), settle](app::AppContext& app) {
    SampleContact();
    LoginScene* scene = EnsureLoginScene(app);
    if (scene == nullptr) return;
    open(app, *scene);
    if (app.advance) app.advance(settle);
  };
}

// The scene's constructor has already opened this dialog, so filling its fields is enough.
void OpenLogin(app::AppContext&, LoginScene& scene) {
  scene.Login().InputFieldMobileNo->SetText("9876543210");
  scene.Login().InputFieldPin->SetText("135790");
}

void OpenRegistration(app::AppContext&, LoginScene& scene) {
  auto& registration = scene.Registration();
  registration.InitDialog();
  registration.InputFieldUsername->SetText("Asha Verma");
  registration.InputFieldMobileNo->SetText("9876543210");
  registration.InputFieldPin->SetText("135790");
}

void OpenOtp(app::AppContext& app, LoginScene& scene) {
  records::RegisterReqModel pending;
  pending.MobNo = "9876543210";
  pending.UName = "98765XXXXX";
  scene.Otp().InitDialog(pending);
  scene.Otp().InputFieldOtp->SetText("48");
  // The default settle of 0.6 follows in Screen, so the OTP picture is taken 13.6 after opening.
  if (app.advance) app.advance(13);  // the countdown on its way
}

void OpenForgotPin(app::AppContext&, LoginScene& scene) {
  scene.ForgotPin().InitDialog();
  // The number goes in after InitDialog because the dialog's AttachHandlers empties this field.
  scene.ForgotPin().InputFieldMobileNo->SetText("9876543210");
}

// The settings screen owns the change screen in the game; the picture borrows the login scene.
void OpenChangePin(app::AppContext& app, LoginScene& scene) {
  if (app.layouts == nullptr || app.scene_manager == nullptr || app.scene_manager->Current() == nullptr) return;
  engine::Scene& current = *app.scene_manager->Current();
  // The dialog belongs to the current scene and keeps a reference to the login scene's services,
  // so it relies on that scene staying alive.
  auto& dialog = current.Make<ChangePasswordDialogController>(
      LoadAccountLayout(*app.layouts, "ChangePasswordDialog"), current.Root(engine::Layer::Modal), scene.Services());
  // Not mandatory, so the picture includes the close button.
  dialog.InitDialog(false);
  dialog.InputFieldCurrentPin->SetText("1357");
  dialog.InputFieldNewPin->SetText("246810");
}

const app::ScreenshotHookRegistration kLogin{"Login", Screen(OpenLogin)};
const app::ScreenshotHookRegistration kRegistration{"Registration", Screen(OpenRegistration)};
const app::ScreenshotHookRegistration kOtp{"OtpVerification", Screen(OpenOtp)};
const app::ScreenshotHookRegistration kForgotPin{"ForgotPin", Screen(OpenForgotPin)};
const app::ScreenshotHookRegistration kChangePin{"ChangePin", Screen(OpenChangePin)};

}  // namespace
}  // namespace ludo::account
