/*
 * Registers each table picture under its path with its natural size and one shared drawing
 * callback; a function-local static makes the loop run only once.
 */
#include "art/Art.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {

void RegisterTableArt() {
  static const bool done = [] {
    for (const std::string& path : TablePicturePaths()) {
      auto [width, height] = TablePictureSize(path);
      Register(path, RecipeInfo{[](cairo_t* cr, double w, double h, const std::string& p) {
                                  DrawTablePicture(cr, w, h, p);
                                },
                                width, height});
    }
    return true;
  }();
  (void)done;
}

}  // namespace ludo::art::table
