#include "art/common/CommonRecipes.h"

namespace ludo::art::common {

void RegisterCommonRecipes() {
  RegisterBrandRecipes();
  RegisterWidgetRecipes();
  RegisterAvatarRecipes();
  RegisterIconRecipes();
}

}  // namespace ludo::art::common
