#pragma once
// Pictures into images by name or address: a built-in picture at once, a downloaded one from the
// cache folder, or else downloaded once (several images waiting for one address share the
// download). A picture that cannot be had leaves the image as it was and logs "WWW ERROR ".
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/Image.h"
#include "shell/app/PictureCache.h"

namespace ludo::shell {

// Fetches `url` into the file `target` (written whole or not at all) and calls `done` on the
// main thread. The application backs it with the network layer's HTTP client and its limits.
using PictureFetch = std::function<void(const std::string& url, const std::filesystem::path& target,
                                        std::function<void(Result<void>)> done)>;

class PictureLoader {
 public:
  PictureLoader(PictureCache cache, PictureFetch fetch);
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // Shows the picture of `path` in `image` and then calls `on_done`. An empty path shows
  // "banner_notfound" (and calls `on_done`); so does a downloaded file that is no picture.
  void GetImageFromURL(const std::string& path, engine::Image* image, std::function<void()> on_done);
  // The same without a completion: an empty path or a broken picture changes nothing.
  void GetImageFromURL(const std::string& path, engine::Image* image);

  PictureCache& Cache() { return cache_; }
  // Every file of the cache folder goes.
  void DeleteCache();
  // Downloads under way.
  std::size_t Pending() const { return pending_.size(); }

 private:
  struct Waiter {
    std::weak_ptr<engine::Node> image;
    std::function<void()> on_done;
    bool with_callback = false;
  };
  void Load(const std::string& path, engine::Image* image, std::function<void()> on_done, bool with_callback);
  void Show(const std::string& key, const std::filesystem::path& file, const Waiter& waiter);
  void Show(const Result<std::string>& sprite, const std::filesystem::path& file, const Waiter& waiter);
  void Finish(const std::string& path, Result<void> fetched);

  PictureCache cache_;
  PictureFetch fetch_;
  std::map<std::string, std::vector<Waiter>> pending_;  // by address
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::shell
