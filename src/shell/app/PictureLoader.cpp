/*
 * Puts a picture on an image node from the built-in set, the disk cache or a download, tried in
 * that order. Load answers the first two at once; otherwise it queues a Waiter under the address
 * in `pending_` and starts one fetch, whose callback leads to Finish and then Show. Waiters hold
 * nodes weakly, so an image may disappear during a download.
 */
#include "shell/app/PictureLoader.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "shell/app/BuiltInPictures.h"
#include "shell/app/WebPictures.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

// Only web addresses are fetched: nothing that names a local file or another scheme.
bool IsWebAddress(const std::string& path) {
  const std::string lower = strings::ToLower(path);
  // The length of the scheme prefix, 0 for any other scheme.
  const size_t rest = strings::StartsWith(lower, "https://")  ? 8
                      : strings::StartsWith(lower, "http://") ? 7
                                                              : 0;
  if (rest == 0 || rest >= path.size() || path[rest] == '/') return false;
  for (unsigned char c : path) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

void SetSprite(const std::weak_ptr<engine::Node>& node, const std::string& sprite) {
  // Does nothing when the node is gone, destroyed or not an Image, so callers need no check of
  // their own.
  if (auto locked = node.lock()) {
    if (auto* image = dynamic_cast<engine::Image*>(locked.get()); image && !locked->IsDestroyed())
      image->SetSprite(sprite);
  }
}

std::weak_ptr<engine::Node> WeakOf(engine::Image* image) {
  return image != nullptr ? image->weak_from_this() : std::weak_ptr<engine::Node>{};
}

}  // namespace

// The folder is made with the first download, so a run that shows no web picture leaves none.
PictureLoader::PictureLoader(PictureCache cache, PictureFetch fetch)
    : cache_(std::move(cache)), fetch_(std::move(fetch)) {}

PictureLoader::~PictureLoader() { *alive_ = false; }

// `with_callback` is true here even for an empty `on_done`: it also selects the "not found" banner
// for an empty address or an unreadable picture. The other overload leaves the image as it was.
void PictureLoader::GetImageFromURL(const std::string& path, engine::Image* image,
                                    std::function<void()> on_done) {
  Load(path, image, std::move(on_done), true);
}

void PictureLoader::GetImageFromURL(const std::string& path, engine::Image* image) {
  Load(path, image, nullptr, false);
}

void PictureLoader::Load(const std::string& path, engine::Image* image, std::function<void()> on_done,
                         bool with_callback) {
  Waiter waiter{WeakOf(image), std::move(on_done), with_callback};
  if (BuiltInPictures::Exists(path)) {
    SetSprite(waiter.image, BuiltInPictures::GetDefaultImage(path));
    if (waiter.on_done) waiter.on_done();
    return;
  }
  if (path.empty()) {
    if (!with_callback) return;
    SetSprite(waiter.image, BuiltInPictures::GetBannerNotFound());
    if (waiter.on_done) waiter.on_done();
    return;
  }
  if (!IsWebAddress(path)) {
    log::Warn("WWW ERROR not a web address: {}", path);
    return;
  }
  const std::string key = PictureCache::Key(path);
  if (fs::path kept = cache_.Lookup(path); !kept.empty()) {
    Show(key, kept, waiter);
    return;
  }
  if (!fetch_) {
    log::Warn("WWW ERROR no downloads in this run: {}", path);
    return;
  }
  if (!cache_.EnsureFolder()) {
    log::Warn("WWW ERROR no picture cache folder at {}", cache_.Folder().string());
    return;
  }
  // Queued before the fetch starts, so a fetch that finishes immediately still finds its waiter.
  auto [it, first] = pending_.try_emplace(path);
  it->second.push_back(std::move(waiter));
  if (!first) return;  // the download under way serves this image too
  std::weak_ptr<bool> alive = alive_;
  fetch_(path, cache_.FileFor(path), [this, alive, path](Result<void> fetched) {
    // The weak pointer expires with the loader's `alive_`, so this must be tested before `this` is
    // touched.
    if (alive.expired()) return;
    Finish(path, std::move(fetched));
  });
}

void PictureLoader::Finish(const std::string& path, Result<void> fetched) {
  // Taken out before callbacks run: an `on_done` that requests pictures can change `pending_`
  // without disturbing the loop below, and a failed address can be tried again.
  auto node = pending_.extract(path);
  if (node.empty()) return;
  // On a failed download the images stay unchanged and no `on_done` is called.
  if (!fetched) {
    log::Warn("WWW ERROR {}", fetched.error().message);
    return;
  }
  const fs::path file = cache_.FileFor(path);
  // Naming the new file protects it from being trimmed before it is registered.
  cache_.Trim(file);
  // New pixels get a new resource path, so no renderer keeps a texture of an older download.
  Result<std::string> sprite = WebPictures::Register(PictureCache::Key(path), file);
  for (const Waiter& waiter : node.mapped()) Show(sprite, file, waiter);
}

// For files already on disk: an existing registration is reused, and the picture is registered
// only when there is none.
void PictureLoader::Show(const std::string& key, const fs::path& file, const Waiter& waiter) {
  std::string known = WebPictures::Registered(key, file);
  Show(known.empty() ? WebPictures::Register(key, file) : Result<std::string>(known), file, waiter);
}

void PictureLoader::Show(const Result<std::string>& sprite, const fs::path& file, const Waiter& waiter) {
  if (!sprite) {
    log::Warn("WWW ERROR {}", sprite.error().message);
    // A kept file that is no picture is dropped, so the next request downloads it afresh.
    std::error_code ec;
    fs::remove(file, ec);
    if (waiter.with_callback) {
      SetSprite(waiter.image, BuiltInPictures::GetBannerNotFound());
      if (waiter.on_done) waiter.on_done();
    }
    return;
  }
  SetSprite(waiter.image, *sprite);
  if (waiter.on_done) waiter.on_done();
}

// Clears the disk folder only; downloads under way and their waiters remain.
void PictureLoader::DeleteCache() { cache_.Clear(); }

}  // namespace ludo::shell
