// `--google-signin-helper PROGRAM`: the program that signs in with Google on this computer (see
// DesktopGoogleSignIn). Without one, sign-in stays off and reports so. At every start the shared
// GoogleLogin is given the platform's plug-in.
#include <CLI/CLI.hpp>

#include "account/google/GoogleLogin.h"
#include "base/Strings.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"

namespace ludo::account {
namespace {

std::string& Helper() {
  static std::string helper;
  return helper;
}

const app::OptionRegistration kGoogleSignIn{
    "google-signin-helper",
    [](CLI::App& cli) {
      Helper().clear();  // each parse starts from no helper
      cli.add_option("--google-signin-helper", Helper(),
                     "program that signs in with Google: run as 'PROGRAM login' or 'PROGRAM logout', it "
                     "prints the account as JSON");
    },
    [](app::AppContext& app) {
      if (!Helper().empty()) {
        engine::MainLoop* loop = app.main_loop;
        platform::desktop::Poster post;
        if (loop != nullptr) post = [loop](std::function<void()> task) { loop->queue().Post(std::move(task)); };
        app.platform.google = std::make_unique<platform::desktop::DesktopGoogleSignIn>(
            std::vector<std::string>{Helper()}, std::move(post));
      }
      GoogleLogin::UsePlugin(app.platform.google.get());
    }};

}  // namespace
}  // namespace ludo::account
