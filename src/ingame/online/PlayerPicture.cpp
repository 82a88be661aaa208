/*
 * Settles a picture in one of three ways: a built-in avatar at once, a fetch that is handed
 * `done`, or no change without an application; in the first and last, `done` runs before
 * returning.
 */
#include "ingame/online/PlayerPicture.h"

#include "shell/app/ApplicationManager.h"
#include "table/LPlayerBaseController.h"

namespace ludo::ingame {

void ShowPlayerPicture(engine::Image& image, const std::string& value, std::function<void()> done) {
  if (shell::BuiltInPictures::IsBuiltInPicture(value)) {
    image.SetSprite(table::PicturePath(value));
    if (done) done();
    return;
  }
  if (auto* app = shell::ApplicationManager::Instance) {
    if (done) {
      app->Pictures().GetImageFromURL(value, &image, std::move(done));
    } else {
      app->Pictures().GetImageFromURL(value, &image);
    }
    return;
  }
  if (done) done();
}

}  // namespace ludo::ingame
