/*
 * Builds the login scene and decides which of its screens the back key closes. The constructor
 * loads four dialogs under one screen root, links them to one another, and only then opens the
 * login dialog. The dialogs share the scene's copy of the services by reference, and a file-wide
 * pointer lets other code find the live scene.
 */
#include "account/LoginScene.h"

#include <stdexcept>

#include "art/account/AccountRecipes.h"
#include "engine/Image.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"

namespace ludo::account {
namespace {

// Does not own the scene: the constructor sets it and the destructor clears it.
LoginScene* g_current = nullptr;

}  // namespace

// Turns a failed load into an exception, so callers always get a usable root. "LoginDialog" is
// loaded as "account/LoginDialog".
engine::NodePtr LoadAccountLayout(const engine::LayoutLoader& layouts, const std::string& name) {
  auto root = layouts.Load("account/" + name);
  if (!root) throw std::runtime_error("cannot load layout account/" + name + ": " + root.error().message);
  return std::move(root.value());
}

LoginScene::LoginScene(engine::Scene& scene, const engine::LayoutLoader& layouts, AccountServices services,
                       engine::InputRouter* input)
    : services_(std::move(services)), input_(input) {
  art::account::RegisterAccountRecipes();
  engine::Node& screen = scene.Root(engine::Layer::Screen);
  auto* background = screen.Add<engine::Image>("Background", "Common/Background/splash");
  // Anchors from corner to corner with no extra size stretch the picture over its whole parent.
  background->SetAnchors({0, 0}, {1, 1});
  background->SetSizeDelta({0, 0});
  // Passes the member `services_`, not the parameter, which has been moved from. The member is
  // declared ahead of the dialogs and so is destroyed after them, which keeps their references
  // valid.
  login_ = std::make_unique<LoginDialogController>(LoadAccountLayout(layouts, "LoginDialog"), screen, services_);
  registration_ = std::make_unique<RegistrationDialogController>(LoadAccountLayout(layouts, "RegistrationDialog"),
                                                                 screen, services_);
  otp_ = std::make_unique<OtpVerificationDialogController>(LoadAccountLayout(layouts, "OtpVerificationDialog"),
                                                           screen, services_);
  forgot_ = std::make_unique<ForgotPasswordDialogController>(LoadAccountLayout(layouts, "ForgotPasswordDialog"),
                                                             screen, services_);
  // Plain links without ownership, made once all four dialogs exist because login and registration
  // point at each other.
  login_->RegistrationDialog = registration_.get();
  login_->ForgotPasswordDialog = forgot_.get();
  registration_->LoginDialog = login_.get();
  registration_->OtpVerificationDialog = otp_.get();
  // Set after the layouts have loaded, so a load that throws does not leave the pointer on a
  // half-built scene.
  g_current = this;
  if (input_ != nullptr) back_handler_ = input_->PushBackHandler([this] { return OnBack(); });
  login_->InitDialog();
}

LoginScene::~LoginScene() {
  // The handler captures `this`, so it must be gone before the dialogs it asks are destroyed.
  if (input_ != nullptr) input_->RemoveBackHandler(back_handler_);
  // If a newer scene has already taken the pointer, it is left alone.
  if (g_current == this) g_current = nullptr;
}

// Closes one screen per press, asking the OTP screen first, then registration, then PIN recovery.
// True means the key was used up.
bool LoginScene::OnBack() {
  if (otp_->IsShown()) {
    otp_->HideDialog();
  } else if (registration_->IsShown()) {
    registration_->HideDialog();
  } else if (forgot_->IsShown()) {
    forgot_->HideDialog();
  } else {
    return false;  // the login screen itself: the question whether to leave the game
  }
  return true;
}

LoginScene* LoginScene::Current() { return g_current; }

namespace {

// Registered during static initialization, so the scene can be loaded by name. Without a main loop
// the input is null and the scene installs no back handler.
const app::SceneRegistration kLoginRegistration{kLoginScene, [](engine::Scene& scene, app::AppContext& app) {
                                                  if (app.layouts == nullptr)
                                                    throw std::logic_error("the login scene needs layouts");
                                                  scene.Make<LoginScene>(scene, *app.layouts, ForApp(app),
                                                                         app.main_loop ? &app.main_loop->input() : nullptr);
                                                }};

}  // namespace

}  // namespace ludo::account
