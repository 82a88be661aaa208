/*
 * Answers the game's questions about the desktop from system calls and hands the rest to outside
 * programs, given as argument vectors. Web addresses and packages are checked before the opener is
 * started detached, without waiting for a result. The file chooser and the sign-in helper are run
 * for their output, which becomes the answer. With a poster those two run on a detached thread and
 * the callback goes through the poster; without one they block the caller.
 */
#include "platform/desktop/DesktopServices.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sodium.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <algorithm>
#include <thread>

#include "base/Strings.h"
#include "platform/desktop/Spawn.h"

namespace ludo::platform::desktop {

namespace fs = std::filesystem;

bool IsWebAddress(const std::string& url) {
  if (url.size() > 8192) return false;
  std::string lower = strings::ToLower(url);
  size_t rest = 0;
  if (strings::StartsWith(lower, "https://")) rest = 8;
  else if (strings::StartsWith(lower, "http://")) rest = 7;
  else return false;
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;  // no host
  // Unsigned, because bytes above 0x7F would be negative in a signed char and count as control
  // characters.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;  // spaces and control characters
  }
  return true;
}

bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i != nullptr && !up; i = i->ifa_next) {
    // getifaddrs may list an interface without an address, so this test must come before the
    // family is read.
    if (i->ifa_addr == nullptr) continue;
    int family = i->ifa_addr->sa_family;
    bool running = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_RUNNING) != 0;
    // Entries that carry only a link-layer address do not count; it takes IPv4 or IPv6.
    up = running && (i->ifa_flags & IFF_LOOPBACK) == 0 && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return up;
}

// The scripted switch wins over the configured value, and both win over the real check. That check
// is cached: calls at 0.0, 0.5 and 1.0 seconds list the interfaces at 0.0 and 1.0. The steady
// clock keeps this working when the wall clock is changed.
bool DesktopDevice::InternetReachable() {
  if (switched_) return *switched_;
  if (settings_.internet) return *settings_.internet;
  const auto now = std::chrono::steady_clock::now();
  if (!interfaces_listed_ || now - *interfaces_listed_ >= std::chrono::seconds(1)) {
    interface_up_ = AnyInterfaceUp();
    interfaces_listed_ = now;
  }
  return interface_up_;
}

std::string HashedMachineId() {
  std::string id;
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    // An empty or unreadable first file leads on to the second; the host name is the last resort.
    if (in && std::getline(in, id) && !id.empty()) break;
  }
  if (id.empty()) {
    char host[256] = {};
    // The last byte stays zero, since a truncated host name need not come with a terminator.
    gethostname(host, sizeof host - 1);
    id = host;
  }
  // A negative result alone is failure; sodium_init returns 1 when the library is already set up.
  if (sodium_init() < 0) return "unknown-device";
  // Keyed, so the value cannot be matched against other programs' ids of the same machine.
  static const char kKey[] = "ludo-vemba device id v1";
  unsigned char hash[16];
  // The id depends on each byte of the key, so editing the key text gives every machine a new id.
  // The 16 hash bytes become 32 hex digits, plus the terminator.
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(id.data()), id.size(),
                     reinterpret_cast<const unsigned char*>(kKey), sizeof kKey - 1);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

// A fact that cannot be read keeps its default: empty text, or a screen size of 0 when no size
// callback is set.
DeviceInfo DesktopDevice::Info() {
  DeviceInfo info;
  info.device_id = HashedMachineId();
  utsname u{};
  if (uname(&u) == 0) {
    info.model = std::string("Desktop ") + u.machine;
    info.os = std::string(u.sysname) + " " + u.release;
  }
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) info.name = host;
  if (settings_.screen_size) settings_.screen_size(info.screen_width, info.screen_height);
  info.handheld = settings_.handheld;
  return info;
}

Result<void> DesktopBrowser::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) return Fail("not a web address: " + url);
  std::vector<std::string> argv = opener_;
  argv.push_back(url);
  return SpawnDetached(argv);
}

Result<void> DesktopWebView::Open(const std::string& url, const std::string& /*title*/, std::function<void()> on_closed) {
  // The callback is stored after the browser accepted the page, so a failed Open never reports a
  // close.
  if (auto opened = browser_.OpenUrl(url); !opened) return opened;
  on_closed_ = std::move(on_closed);
  open_ = true;
  return Ok();
}

void DesktopWebView::Close() {
  if (!open_) return;
  open_ = false;
  // The state is cleared before the call, so the callback may itself open another page without
  // having its new callback wiped afterwards.
  auto closed = std::move(on_closed_);
  on_closed_ = nullptr;
  if (closed) closed();
}

Result<std::string> DesktopShareSheet::Share(const std::string& text, const std::string& png_path) {
  std::error_code ec;
  // Checked before anything is written, so a missing picture leaves no lone text file behind.
  if (!png_path.empty() && !fs::is_regular_file(png_path, ec)) return Fail("no picture to share at " + png_path);
  fs::create_directories(folder_, ec);
  if (ec) return Fail("cannot create " + folder_.string() + ": " + ec.message());
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "share-%Y%m%d-%H%M%S", std::localtime(&now));
  fs::path base = folder_ / stamp;
  // Two shares within one second get the same stamp; the second takes the suffix "-2", the next
  // "-3". Testing both extensions keeps a text and its picture under one base name.
  for (int n = 2; fs::exists(base.string() + ".txt", ec) || fs::exists(base.string() + ".png", ec); ++n) {
    base = folder_ / (std::string(stamp) + "-" + std::to_string(n));
  }
  fs::path text_file = base.string() + ".txt";
  {
    std::ofstream out(text_file, std::ios::binary);
    out << text;
    if (!out) return Fail("cannot write " + text_file.string());
  }
  fs::path result = text_file;
  if (!png_path.empty()) {
    result = base.string() + ".png";
    fs::copy_file(png_path, result, ec);
    if (ec) return Fail("cannot copy the picture: " + ec.message());
  }
  if (clipboard_ != nullptr) clipboard_->SetText(text);
  if (!opener_.empty() && InPath(opener_[0])) {
    std::vector<std::string> argv = opener_;
    argv.push_back(folder_.string());
    (void)SpawnDetached(argv);  // the files are written either way; the folder view is a courtesy
  }
  return result.string();
}

void DesktopImagePicker::Pick(std::function<void(std::optional<std::string>)> done) {
  if (!done) return;
  if (chooser_.empty() || !InPath(chooser_[0])) {
    done(std::nullopt);
    return;
  }
  // The chooser is captured by copy, because the worker thread may outlive this object.
  auto run = [chooser = chooser_]() -> std::optional<std::string> {
    auto out = RunForOutput(chooser);
    if (!out) return std::nullopt;
    // The chooser's output ends in a newline that is not part of the path. Empty output, or a path
    // that is no regular file, counts as a cancelled pick.
    std::string path = strings::Trim(*out);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
    return path;
  };
  if (!post_) {
    done(run());
    return;
  }
  std::thread([run, done = std::move(done), post = post_]() mutable {
    auto picked = run();
    // The worker never calls `done` itself; it hands over the callback and the result, and the
    // poster decides where they run.
    post([done = std::move(done), picked = std::move(picked)] { done(picked); });
  }).detach();
}

namespace {

// An answer of our own in the plug-in's form, for failures the helper cannot report itself (the
// texts are fixed, nothing in them needs escaping).
std::string FailedAnswer(const std::string& operation, const std::string& error) {
  return R"({"status":false,"event_name":")" + operation + R"(","error":")" + error + R"("})";
}

}  // namespace

void DesktopGoogleSignIn::Run(const std::string& operation, Answer answer) {
  if (!answer) return;
  if (helper_.empty()) {
    // Without a helper nobody can be signed in, so a logout succeeds while a login fails with the
    // reason.
    answer(operation == "logout" ? std::string(R"({"status":true,"event_name":"logout"})")
                                 : FailedAnswer(operation, "Google sign-in is not set up on this computer"));
    return;
  }
  auto run = [argv = helper_, operation]() -> std::string {
    std::vector<std::string> args = argv;
    args.push_back(operation);
    auto out = RunForOutput(args);
    if (!out) return FailedAnswer(operation, "the sign-in helper did not finish");
    // An answer of exactly 65536 bytes still passes; one byte more is replaced by an error.
    if (out->size() > kAnswerLimit) return FailedAnswer(operation, "the sign-in helper's answer is too long");
    return *out;
  };
  if (!post_) {
    answer(run());
    return;
  }
  std::thread([run, answer = std::move(answer), post = post_]() mutable {
    std::string text = run();
    post([answer = std::move(answer), text = std::move(text)] { answer(text); });
  }).detach();
}

Result<void> DesktopInstaller::Install(const std::string& package_path) {
  std::error_code ec;
  // Canonical paths have links and ".." resolved, so a link inside the folder is judged by where
  // it points. Both paths must exist.
  fs::path dir = fs::canonical(download_dir_, ec);
  if (ec) return Fail("no download folder " + download_dir_.string());
  fs::path file = fs::canonical(package_path, ec);
  if (ec || !fs::is_regular_file(file, ec)) return Fail("no downloaded package at " + package_path);
  // Compares whole path components: for the folder /d/data, /d/data/a.pkg uses up the folder's
  // parts and is accepted, while /d/data2/a.pkg stops at "data2" and is refused. A plain text
  // prefix would accept both.
  auto [dir_end, file_it] = std::mismatch(dir.begin(), dir.end(), file.begin(), file.end());
  if (dir_end != dir.end() || file_it == file.end()) return Fail("the package is not in the download folder");
  std::vector<std::string> argv = opener_;
  // The opener gets the resolved path that was checked, not the one passed in.
  argv.push_back(file.string());
  return SpawnDetached(argv);
}

}  // namespace ludo::platform::desktop
