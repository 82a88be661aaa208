#pragma once
// The outside world on a desktop: device facts from the machine, pages in the system browser,
// shares as files, pictures from the desktop's file chooser, and the phone-only services
// (Google sign-in, push messages) present but quiet.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace ludo::platform::desktop {

// Hands work to the main thread (the app passes its main-thread queue); empty: run at once.
using Poster = std::function<void(std::function<void()>)>;

struct DesktopSettings {
  // The desktop shell presents itself as a phone (handheld, unrooted, sandboxed) by default so
  // that online play works; a config file may say otherwise.
  bool handheld = true;
  bool sandboxed = true;
  bool rooted = false;
  std::optional<bool> internet;  // overrides the interface check
  // Never a store's id: a desktop installation updates itself from the game server.
  std::string installer_id = "org.ludovemba.desktop";
  std::vector<std::string> opener{"xdg-open"};  // the desktop's opener, argument vector prefix
  std::vector<std::string> file_chooser{"zenity", "--file-selection", "--title=Choose a picture",
                                        "--file-filter=Pictures | *.png *.jpg *.jpeg *.webp"};
  std::filesystem::path data_dir;  // shares go to data_dir/shared, update packages come from data_dir/data
  std::function<void(int& width, int& height)> screen_size;  // the window's size, when there is one
};

// Only complete http and https addresses go to the opener: nothing the opener could take for a
// file, an option or another scheme.
bool IsWebAddress(const std::string& url);

// Whether a network interface other than loopback is up and has an address.
bool AnyInterfaceUp();

// A stable, anonymous id: a keyed hash of the machine id (the raw id never leaves the machine).
std::string HashedMachineId();

class DesktopDevice : public Device {
 public:
  explicit DesktopDevice(const DesktopSettings& settings) : settings_(settings) {}
  DeviceInfo Info() override;
  bool IsRooted() override { return settings_.rooted; }
  bool IsSandboxed() override { return settings_.sandboxed; }
  // The connection asks every frame; the interfaces are listed at most once a second.
  bool InternetReachable() override;
  std::string InstallerId() override { return settings_.installer_id; }
  // A scripted run switches the internet off and on while the game runs (nullopt: as configured).
  void SwitchInternet(std::optional<bool> up) { switched_ = up; }

 private:
  const DesktopSettings& settings_;
  std::optional<bool> switched_;
  std::optional<std::chrono::steady_clock::time_point> interfaces_listed_;
  bool interface_up_ = false;
};

class DesktopBrowser : public Browser {
 public:
  explicit DesktopBrowser(std::vector<std::string> opener) : opener_(std::move(opener)) {}
  Result<void> OpenUrl(const std::string& url) override;

 private:
  std::vector<std::string> opener_;
};

// The page opens in the system browser; the game's browser screen calls Close when the player
// closes it, which reports the page closed (once).
class DesktopWebView : public WebView {
 public:
  explicit DesktopWebView(Browser& browser) : browser_(browser) {}
  Result<void> Open(const std::string& url, const std::string& title, std::function<void()> on_closed) override;
  void Close() override;
  bool IsOpen() const { return open_; }

 private:
  Browser& browser_;
  std::function<void()> on_closed_;
  bool open_ = false;
};

class DesktopShareSheet : public ShareSheet {
 public:
  // With an `opener` (the desktop's), the folder is shown after each share, so the player can
  // drag the picture wherever it should go; without one nothing is started.
  DesktopShareSheet(std::filesystem::path folder, Clipboard* clipboard, std::vector<std::string> opener = {})
      : folder_(std::move(folder)), clipboard_(clipboard), opener_(std::move(opener)) {}
  // Writes "<folder>/share-<time>.txt" (and the picture beside it), copies the text to the
  // clipboard, and returns the picture's path (the text file's without a picture).
  Result<std::string> Share(const std::string& text, const std::string& png_path) override;

 private:
  std::filesystem::path folder_;
  Clipboard* clipboard_;
  std::vector<std::string> opener_;
};

class DesktopImagePicker : public ImagePicker {
 public:
  DesktopImagePicker(std::vector<std::string> chooser, Poster post) : chooser_(std::move(chooser)), post_(std::move(post)) {}
  // Without a chooser program the pick is cancelled. With a poster the chooser runs on a worker
  // thread and the answer arrives through the poster; without one it runs to its end here.
  void Pick(std::function<void(std::optional<std::string>)> done) override;

 private:
  std::vector<std::string> chooser_;
  Poster post_;
};

// Google sign-in through a helper program of the player's choosing (`--google-signin-helper`):
// it runs as `<helper> login` or `<helper> logout` and writes the plug-in's JSON answer to its
// standard output. Off until one is configured: Available() is false and Login answers with an
// error that says so. The helper runs on a worker thread when there is a poster.
class DesktopGoogleSignIn : public GoogleSignIn {
 public:
  DesktopGoogleSignIn() = default;
  DesktopGoogleSignIn(std::vector<std::string> helper, Poster post) : helper_(std::move(helper)), post_(std::move(post)) {}
  bool Available() override { return !helper_.empty(); }
  void Login(Answer answer) override { Run("login", std::move(answer)); }
  void Logout(Answer answer) override { Run("logout", std::move(answer)); }

  // The most a helper's answer may hold.
  static constexpr size_t kAnswerLimit = 64 * 1024;

 private:
  void Run(const std::string& operation, Answer answer);
  std::vector<std::string> helper_;
  Poster post_;
};

class QuietPush : public PushMessages {
 public:
  std::optional<std::string> Token() override { return std::nullopt; }
  void OnMessage(std::function<void(const std::string&, const std::string&)> handler) override {
    handler_ = std::move(handler);
  }

 private:
  std::function<void(const std::string&, const std::string&)> handler_;
};

// Hands a package from the app's download folder to the desktop's opener; anything outside
// that folder is refused, and nothing is ever executed by the game.
class DesktopInstaller : public PackageInstaller {
 public:
  DesktopInstaller(std::filesystem::path download_dir, std::vector<std::string> opener)
      : download_dir_(std::move(download_dir)), opener_(std::move(opener)) {}
  Result<void> Install(const std::string& package_path) override;

 private:
  std::filesystem::path download_dir_;
  std::vector<std::string> opener_;
};

}  // namespace ludo::platform::desktop
